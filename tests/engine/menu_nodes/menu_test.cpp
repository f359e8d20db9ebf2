// Menus and menu items without drawing: touches arrive as raw view touches through the GL view and
// the touch dispatcher, as the platform hands them over.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "actions/CCActionTransform.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCInteger.h"
#include "support/scene_test_support.h"
#include "layers_scenes/CCScene.h"
#include "menu_nodes/CCMenu.h"
#include "menu_nodes/CCMenuItem.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDelegateProtocol.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

namespace engine {
// Lives in the engine namespace so that EXPECT_EQ finds it by argument lookup. It compares floats
// exactly, so expected positions have to be values the layout arithmetic reaches without rounding.
inline bool operator==(const CCPoint& a, const CCPoint& b) {
    return a.x == b.x && a.y == b.y;
}
// Found by the test library through the same lookup, so a failed comparison prints the coordinates
// instead of raw bytes.
inline void PrintTo(const CCPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
} // namespace engine

using namespace engine;
using scene_test::Log;

namespace {

// An item that logs "<name> selected|unselected|activate" and is size x size points.
class LoggingItem : public CCMenuItem {
public:
    // Returns an autoreleased item, so it needs a menu or another owner before the pool is
    // drained. The log is borrowed and must outlive the item, as must any test that still reads
    // the entries.
    static LoggingItem* make(const char* name, Log* log, float w = 40, float h = 20) {
        auto* item = new LoggingItem(name, log);
        item->initWithTarget(nullptr, nullptr);
        item->setContentSize(CCSize(w, h));
        item->autorelease();
        return item;
    }
    // The entry is written before the base class runs. The log therefore shows that the call was
    // made, and whatever the base call triggers, such as a target, is logged after it.
    void selected() override {
        m_log->push_back(m_name + " selected");
        CCMenuItem::selected();
    }
    void unselected() override {
        m_log->push_back(m_name + " unselected");
        CCMenuItem::unselected();
    }
    void activate() override {
        m_log->push_back(m_name + " activate");
        CCMenuItem::activate();
    }

private:
    // Private, so that items come from make(), which also initialises, sizes and autoreleases
    // them.
    LoggingItem(const char* name, Log* log) : m_name(name), m_log(log) {}
    std::string m_name;
    Log* m_log;
};

// A native target of menu items.
class Target : public CCObject {
public:
    explicit Target(Log* log) : m_log(log) {}
    // The sender is cast without a check, so this suits only senders that are nodes. The tag is
    // read before the callback runs, because the callback may remove the sender from its parent;
    // do not use the sender after it.
    void onTap(CCObject* sender) {
        m_log->push_back("target tag" + std::to_string(static_cast<CCNode*>(sender)->getTag()));
        if (then) {
            then(sender);
        }
    }
    // Optional extra step for a single test. It is empty by default, and calling an empty
    // std::function would throw, hence the test in onTap.
    std::function<void(CCObject*)> then;

private:
    Log* m_log;
};

// A claiming, non-swallowing receiver behind the menu.
class Watcher : public CCObject, public CCTouchDelegate {
public:
    explicit Watcher(Log* log) : m_log(log) {}
    // Returning true claims the touch. The log line shows that the touch got past the menu, which
    // stands in front and swallows what it claims.
    bool ccTouchBegan(CCTouch*, CCEvent*) override {
        m_log->push_back("watcher began");
        return true;
    }

private:
    Log* m_log;
};

// Fixture shared by all tests here. A test builds a menu, starts it with run(), sends touches
// through the helpers and compares the log, in which items, targets and the watcher all write in
// call order. Checking the whole log also catches calls that should not have happened.
class MenuTest : public scene_test::SceneTest {
protected:
    // A running scene holding the menu.
    CCScene* run(CCMenu* menu) {
        // The menu is added before the scene starts, and one frame is drawn so that the scene is
        // running and the menu has registered for touches. The log is cleared last, so a test
        // begins with an empty one.
        CCScene* scene = CCScene::create();
        scene->addChild(menu);
        director->runWithScene(scene);
        frame();
        log.clear();
        return scene;
    }
    // Raw view touch; (x, y) in view points measured from the top left of the 320 x 480 window.
    void touch(void (CCEGLViewProtocol::*phase)(int, intptr_t[], float[], float[]), float x, float y) {
        // One finger with the fixed id 1. Begin, move and end must carry the same id, or the view
        // could not tell that they belong to one touch.
        intptr_t ids[1] = {1};
        float xs[1] = {x};
        float ys[1] = {y};
        (view.*phase)(1, ids, xs, ys);
    }
    // The same in GL points relative to the window centre, where menu items are placed.
    void begin(float x, float y) { touch(&CCEGLViewProtocol::handleTouchesBegin, 160 + x, 240 - y); }
    // View y grows downwards and GL y upwards, hence the minus. With the 320 x 480 window, (-50,
    // 0) becomes view (110, 240) and (0, 100) becomes (160, 140).
    void move(float x, float y) { touch(&CCEGLViewProtocol::handleTouchesMove, 160 + x, 240 - y); }
    void end(float x, float y) { touch(&CCEGLViewProtocol::handleTouchesEnd, 160 + x, 240 - y); }
    void cancel(float x, float y) { touch(&CCEGLViewProtocol::handleTouchesCancel, 160 + x, 240 - y); }
    void tap(float x, float y) {
        begin(x, y);
        end(x, y);
    }
    // Item a at (-50, 0) and item b at (50, 0), each 40 x 20.
    CCMenu* twoItems() {
        // Each call replaces the two fields, so they refer to the latest menu's items. Item a
        // spans x -70 to -30 and b spans 30 to 70, which leaves a gap around the centre where a
        // tap hits neither.
        a = LoggingItem::make("a", &log);
        b = LoggingItem::make("b", &log);
        a->setPosition(ccp(-50, 0));
        b->setPosition(ccp(50, 0));
        return CCMenu::create(a, b, nullptr);
    }
    Watcher* watchBehind() {
        // keep() holds its own reference, so the one from new is given back at once. Without
        // keep() the release would destroy the watcher before it is registered.
        Watcher* watcher = keep(new Watcher(&log));
        watcher->release();
        // Priority 0 comes after the menu's -128, as lower numbers are served first. The false
        // means that a claimed touch is not swallowed.
        director->getTouchDispatcher()->addTargetedDelegate(watcher, 0, false);
        return watcher;
    }

    // Plain pointers without ownership. They are valid only while a menu or the pool still holds
    // the items, so do not use them after a removal that destroys the item.
    LoggingItem* a = nullptr;
    LoggingItem* b = nullptr;
};

TEST_F(MenuTest, InitialisationCentresTheMenuAndAddsItemsInOrder) {
    CCMenu* menu = twoItems();
    EXPECT_EQ(menu->getContentSize().width, 320.0f);
    EXPECT_EQ(menu->getPosition().x, 160.0f);
    EXPECT_EQ(menu->getPosition().y, 240.0f);
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(menu->isTouchEnabled());
    EXPECT_EQ(menu->getTouchPriority(), kCCMenuHandlerPriority);
    EXPECT_TRUE(menu->isCascadeColorEnabled());
    EXPECT_EQ(a->getZOrder(), 0);
    EXPECT_EQ(b->getZOrder(), 1);
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
    EXPECT_EQ(CCMenu::create(nullptr)->getChildrenCount(), 0u);
    EXPECT_EQ(CCMenu::createWithItem(a)->getChildrenCount(), 0u) << "a already has a parent";
    EXPECT_EQ(CCMenu::createWithItem(LoggingItem::make("c", &log))->getChildrenCount(), 1u);

    // Registered while running as one swallowing targeted handler; the priority can be moved.
    run(menu);
    // The handler exists only because run() has brought the menu on stage; registration follows
    // the running state, not creation.
    CCTouchHandler* handler = director->getTouchDispatcher()->findHandler(menu);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -128);
    // This moves the registered handler only. The menu's own touch priority keeps its value of
    // -128, as the last check shows.
    menu->setHandlerPriority(-5);
    EXPECT_EQ(director->getTouchDispatcher()->findHandler(menu)->getPriority(), -5);
    EXPECT_EQ(menu->getTouchPriority(), -128);
}

TEST_F(MenuTest, TapSelectsThenActivatesTheItemAndSwallowsTheTouch) {
    // The watcher is present during the first tap too, so its missing entry there is the proof
    // that the menu swallowed the touch.
    watchBehind();
    run(twoItems());
    tap(-50, 0);
    EXPECT_EQ(log, (Log{"a selected", "a unselected", "a activate"}));

    // Near the corner of a (x -70..-30, y -10..10), then just outside it.
    log.clear();
    // Both probes lie one point from an edge: -69 and 9 are inside the limits -70 and 10, and -71
    // is outside.
    tap(-69, 9);
    EXPECT_EQ(log, (Log{"a selected", "a unselected", "a activate"}));
    log.clear();
    tap(-71, 0);
    EXPECT_EQ(log, (Log{"watcher began"}));

    // Off every item: not claimed, so the handler behind gets it.
    log.clear();
    tap(0, 0);
    EXPECT_EQ(log, (Log{"watcher began"}));
}

TEST_F(MenuTest, MovesChangeTheSelectionAndOnlyTheItemUnderTheEndIsActivated) {
    CCMenu* menu = twoItems();
    run(menu);
    begin(-50, 0);
    move(-45, 5); // still on a: nothing
    // Moving straight from a to b unselects the old item before it selects the new one. The touch
    // began on a, but the end activates b, the item then selected.
    move(50, 0);
    end(50, 0);
    EXPECT_EQ(log, (Log{"a selected", "a unselected", "b selected", "b unselected", "b activate"}));

    log.clear();
    begin(-50, 0);
    // Leaving the items unselects a during the move already, so the end has nothing selected and
    // activates nothing.
    move(0, 100);
    end(0, 100);
    EXPECT_EQ(log, (Log{"a selected", "a unselected"}));
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);

    log.clear();
    begin(50, 0);
    // A cancel clears the selection like an end does, but without activating the item.
    cancel(50, 0);
    EXPECT_EQ(log, (Log{"b selected", "b unselected"}));
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
}

TEST_F(MenuTest, OverlappingItemsGoToTheEarlierChild) {
    CCMenu* menu = twoItems();
    // With its centre at -40, b spans x -60 to -20, so the tap at -45 lies inside both items and
    // only child order can decide.
    b->setPosition(ccp(-40, 0)); // overlaps a on x -60..-30
    run(menu);
    tap(-45, 0);
    EXPECT_EQ(log, (Log{"a selected", "a unselected", "a activate"}));

    log.clear();
    // Order -1 puts b before a, which has order 0. Hit testing follows the child array, so the
    // change shows only once that array has been sorted.
    menu->reorderChild(b, -1);
    frame(); // the children are sorted when the menu is drawn
    log.clear();
    tap(-45, 0);
    EXPECT_EQ(log, (Log{"b selected", "b unselected", "b activate"}));
}

TEST_F(MenuTest, RefusedTouches) {
    struct Case {
        const char* name;
        std::function<void(CCMenu*, CCScene*)> apply;
    };
    // The rows for items capture the fixture and read a when they are applied, because each round
    // creates new items. A pointer captured here would be null.
    const std::vector<Case> cases = {
        {"menu disabled", [](CCMenu* m, CCScene*) { m->setEnabled(false); }},
        {"menu invisible", [](CCMenu* m, CCScene*) { m->setVisible(false); }},
        {"parent invisible", [](CCMenu*, CCScene* s) { s->setVisible(false); }},
        {"item disabled", [this](CCMenu*, CCScene*) { a->setEnabled(false); }},
        {"item invisible", [this](CCMenu*, CCScene*) { a->setVisible(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCMenu* menu = twoItems();
        CCScene* scene = run(menu);
        Watcher* watcher = watchBehind();
        c.apply(menu, scene);
        tap(-50, 0);
        EXPECT_EQ(log, (Log{"watcher began"}));
        // Each round adds its own watcher. If the earlier one stayed registered, the next round
        // would log "watcher began" twice.
        director->getTouchDispatcher()->removeDelegate(watcher);
        log.clear();
    }
}

TEST_F(MenuTest, DisablingDuringATouchOnlyRefusesTheNextOneAndASecondTouchIsRefused) {
    CCMenu* menu = twoItems();
    run(menu);
    begin(-50, 0);
    EXPECT_EQ(menu->getState(), kCCMenuStateTrackingTouch);
    // A second finger while tracking: not claimed.
    intptr_t ids[1] = {2};
    // View point (110, 240) is the centre of item a, so the second finger is refused because of
    // the tracking state and not for missing an item. If it were accepted, the log would hold a
    // second "a selected".
    float xs[1] = {110};
    float ys[1] = {240};
    view.handleTouchesBegin(1, ids, xs, ys);
    view.handleTouchesEnd(1, ids, xs, ys);
    // Enabled is looked at when a touch begins. The touch already tracked still runs to its end
    // and activates a.
    menu->setEnabled(false);
    end(-50, 0);
    EXPECT_EQ(log, (Log{"a selected", "a unselected", "a activate"}));
    log.clear();
    tap(-50, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, LeavingTheStageWhileTrackingUnselects) {
    // The scene would otherwise hold the last reference, and removing the menu would destroy it
    // before its state can be checked.
    CCMenu* menu = keep(twoItems());
    CCScene* scene = run(menu);
    begin(-50, 0);
    log.clear();
    scene->removeChild(menu, false);
    EXPECT_EQ(log, (Log{"a unselected"}));
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    end(-50, 0); // the view's touch slots outlive the test
}

TEST_F(MenuTest, RemovedSelectedItemIsForgotten) {
    CCMenu* menu = twoItems();
    run(menu);
    begin(-50, 0);
    EXPECT_EQ(log, (Log{"a selected"}));
    // Unlike leaving the stage, removing the selected item just drops the selection: no "a
    // unselected" is logged. The end that follows must cope with having no selected item. From
    // here on a is no longer usable.
    menu->removeChild(a, true);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    end(-50, 0);
    EXPECT_EQ(log, (Log{"a selected"}));

    log.clear();
    begin(50, 0);
    menu->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    end(50, 0);
    EXPECT_EQ(log, (Log{"b selected"}));
}

TEST_F(MenuTest, TapHandlerMayRemoveTheMenuAndItsItem) {
    CCMenu* menu = twoItems();
    CCScene* scene = run(menu);
    Target* target = keep(new Target(&log));
    target->release();
    a->setTag(4);
    a->setTarget(target, menu_selector(Target::onTap));
    // The removal happens while the item's activation and the menu's touch handling are still on
    // the call stack, so both objects have to stay alive until those calls return.
    target->then = [scene](CCObject*) { scene->removeAllChildrenWithCleanup(true); };
    // Only the scene holds the menu now, and only the menu the item.
    tap(-50, 0);
    EXPECT_EQ(log, (Log{"a selected", "a unselected", "a activate", "target tag4"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(MenuTest, ActivationCallsTheTargetThenTheScriptEngine) {
    // The script engine writes to the same log as the target, which is what makes the order of the
    // two calls visible.
    installEngine();
    Target* target = keep(new Target(&log));
    target->release();
    CCMenuItem* item = CCMenuItem::create(target, menu_selector(Target::onTap));
    item->setTag(7);
    log.clear();
    item->activate();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "target tag7");
    EXPECT_NE(log[1].find("menu"), std::string::npos) << log[1];

    log.clear();
    item->setEnabled(false);
    item->activate();
    EXPECT_TRUE(log.empty());

    // A new handler releases the old one; so do unregistering and destruction.
    item->registerScriptTapHandler(11);
    // Registering 12 releases 11 first. The two unregister calls below add one release between
    // them, since the second finds no handler, so with the destruction of the other item the log
    // holds exactly three entries.
    item->registerScriptTapHandler(12);
    EXPECT_EQ(item->getScriptTapHandler(), 12);
    item->unregisterScriptTapHandler();
    item->unregisterScriptTapHandler();
    // Made with new instead of create() so that release() destroys it at once. An autoreleased
    // item would live until the pool is drained, and its entry would come after the checks.
    auto* other = new CCMenuItem();
    other->initWithTarget(nullptr, nullptr);
    other->registerScriptTapHandler(13);
    other->release();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find("releaseHandler 11"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("releaseHandler 12"), std::string::npos) << log[1];
    EXPECT_NE(log[2].find("releaseHandler 13"), std::string::npos) << log[2];
}

TEST_F(MenuTest, ItemRectIsInItsParentsSpace) {
    CCMenuItem* item = CCMenuItem::create();
    item->setContentSize(CCSize(40, 20));
    item->setPosition(ccp(100, 50));
    // The anchor shifts the origin by its share of the size: x is 100 - 0.25 * 40 = 90 and y is 50
    // - 1 * 20 = 30.
    item->setAnchorPoint(ccp(0.25f, 1));
    const CCRect r = item->rect();
    EXPECT_EQ(r.origin.x, 90.0f);
    EXPECT_EQ(r.origin.y, 30.0f);
    EXPECT_EQ(r.size.width, 40.0f);
    EXPECT_EQ(r.size.height, 20.0f);
}

// ---------------------------------------------------------------------------------------------------
// Alignment

class MenuAlignTest : public MenuTest {
protected:
    // Items are added in the order of the heights, so child i has heights[i]. The menu is not put
    // in a scene, as alignment needs only the window size and the children.
    CCMenu* withHeights(std::vector<float> heights, float width = 10) {
        CCMenu* menu = CCMenu::create();
        for (float h : heights) {
            menu->addChild(LoggingItem::make("i", &log, width, h));
        }
        return menu;
    }
    static CCPoint at(CCMenu* menu, unsigned int i) {
        return static_cast<CCNode*>(menu->getChildren()->objectAtIndex(i))->getPosition();
    }
    static CCArray* counts(std::vector<int> values) {
        CCArray* array = CCArray::create();
        for (int v : values) {
            array->addObject(CCInteger::create(v));
        }
        return array;
    }
};

TEST_F(MenuAlignTest, VerticalAndHorizontalStacksAreCentred) {
    CCMenu* menu = withHeights({20, 30, 40});
    menu->alignItemsVertically();
    // The heights sum to 90 and two default gaps of 5 make 100, so the stack starts at y 50. Going
    // down, the centres are 50 - 10 = 40, then 25 - 15 = 10, then -10 - 20 = -30.
    EXPECT_EQ(at(menu, 0), ccp(0, 40));
    EXPECT_EQ(at(menu, 1), ccp(0, 10));
    EXPECT_EQ(at(menu, 2), ccp(0, -30));

    // Scaled sizes count; the padding goes between items only.
    static_cast<CCNode*>(menu->getChildren()->objectAtIndex(1))->setScaleX(2);
    menu->alignItemsHorizontallyWithPadding(10); // widths 10, 20, 10: total 60
    // Half of the total 60 gives the left edge -30. The centres follow at -30 + 5, then -10 + 10,
    // then 20 + 5.
    EXPECT_EQ(at(menu, 0), ccp(-25, 0));
    EXPECT_EQ(at(menu, 1), ccp(0, 0));
    EXPECT_EQ(at(menu, 2), ccp(25, 0));
}

TEST_F(MenuAlignTest, GridByRowsSpreadsEachRowOverTheWindow) {
    // The window is widened before the menu is created, because the menu takes its size and
    // position from it.
    view.setFrameSize(480, 320);
    view.setDesignResolutionSize(480, 320, kResolutionExactFit);
    CCMenu* menu = withHeights({10, 10, 10});
    // Each count is the number of items in one row, despite the word columns in the call. A row of
    // n splits the width into n + 1 parts: two items sit at 160 and 320, less half the width 240,
    // giving -80 and 80.
    menu->alignItemsInColumnsWithArray(counts({2, 1}));
    // Two rows of 10 with a gap of 5 are 25 high, halved to the whole number 12. The first row is
    // centred at 12 - 5 = 7 and the second, 15 lower, at -8.
    EXPECT_EQ(at(menu, 0), ccp(-80, 7));
    EXPECT_EQ(at(menu, 1), ccp(80, 7));
    EXPECT_EQ(at(menu, 2), ccp(0, -8));
}

TEST_F(MenuAlignTest, GridByColumnsStacksEachColumnFromItsHeight) {
    // Widths 10, heights 10: columns of 2 and 1.
    CCMenu* menu = withHeights({10, 10, 10});
    menu->alignItemsInRowsWithArray(counts({2, 1}));
    // Measured: column heights 25 and 10, width -10 + 20 + 20 = 30. Placed from x -15, moving 5 between
    // columns and 10 between items.
    EXPECT_EQ(at(menu, 0), ccp(-10, 25 - 240));
    // Within a column y drops by the item height 10 plus 10, from 25 to 5. The next column starts
    // at x -15 + 10 + 5 = 0, and half a width puts its item at 5.
    EXPECT_EQ(at(menu, 1), ccp(-10, 5 - 240));
    EXPECT_EQ(at(menu, 2), ccp(5, 10 - 240));
}

TEST_F(MenuAlignTest, GridCountsThatDoNotCoverTheItemsLeaveTheRestInPlace) {
    const CCPoint home(3, 4);
    struct Case {
        const char* name;
        // A function rather than an array, so that each autoreleased array is created in the round
        // that uses it.
        std::function<CCArray*()> counts;
        bool rows;
    };
    const std::vector<Case> cases = {
        {"too few rows", [] { return counts({1}); }, true},
        {"too few columns", [] { return counts({1}); }, false},
        {"not integers", [] { return CCArray::create(CCInteger::create(1), CCArray::create(), nullptr); },
         true},
        {"not integers, columns",
         [] { return CCArray::create(CCInteger::create(1), CCArray::create(), nullptr); }, false},
        {"incomplete last column",
         [] {
             return counts({1, 5});
         },
         false},
        {"no counts", [] { return static_cast<CCArray*>(nullptr); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCMenu* menu = withHeights({10, 10, 10});
        // Item 0 is left out because the first count of 1 covers it. Only the last item is checked
        // afterwards.
        for (unsigned int i = 1; i < 3; ++i) {
            static_cast<CCNode*>(menu->getChildren()->objectAtIndex(i))->setPosition(home);
        }
        if (c.rows) {
            menu->alignItemsInColumnsWithArray(c.counts());
        } else {
            menu->alignItemsInRowsWithArray(c.counts());
        }
        EXPECT_EQ(at(menu, 2), home);
    }
}

// ---------------------------------------------------------------------------------------------------
// Items

class MenuItemTest : public MenuTest {
protected:
    // A coloured label node in a running scene.
    CCMenuItemLabel* labelItem(CCNodeRGBA** labelOut = nullptr) {
        // The item owns the label, the scene the item and the director the scene, so the returned
        // pointers stay valid while that scene runs. The scene must be running, or the zoom
        // actions would not advance.
        CCNodeRGBA* label = CCNodeRGBA::create();
        label->setContentSize(CCSize(30, 12));
        CCMenuItemLabel* item = CCMenuItemLabel::create(label);
        CCScene* scene = CCScene::create();
        scene->addChild(item);
        director->runWithScene(scene);
        frame();
        if (labelOut) {
            *labelOut = label;
        }
        return item;
    }
    void seconds(float s) {
        // Counts 60 frames to the second. The cast rounds down, so one more frame is added: 0.2
        // seconds gives 13 frames.
        for (int i = 0; i < static_cast<int>(s * 60) + 1; ++i) {
            frame();
        }
    }
};

TEST_F(MenuItemTest, TextItemZoomsWhilePressedAndSnapsBackOnActivation) {
    CCNodeRGBA* label = nullptr;
    CCMenuItemLabel* item = labelItem(&label);
    EXPECT_EQ(item->getContentSize().width, 30.0f);
    EXPECT_EQ(label->getAnchorPoint(), ccp(0, 0));
    // A resting scale other than 1 shows that the zoom is relative: pressed is 2 * 1.2 = 2.4, and
    // release returns to 2.
    item->setScale(2);
    item->selected();
    seconds(0.2f);
    EXPECT_FLOAT_EQ(item->getScale(), 2.4f);
    item->unselected();
    seconds(0.2f);
    EXPECT_FLOAT_EQ(item->getScale(), 2.0f);

    // A second press during the zoom back keeps the first resting scale.
    item->selected();
    seconds(0.2f);
    item->unselected();
    // One frame leaves the scale somewhere between 2.4 and 2. If the next press took that as the
    // resting scale, say 2.2, the zoom would end at 2.64.
    frame();
    item->selected();
    seconds(0.2f);
    EXPECT_FLOAT_EQ(item->getScale(), 2.4f);

    item->unselected();
    item->selected();
    frame();
    // No frames are run after this, so the scale has to be reset directly and the zoom action
    // stopped, not animated back.
    item->activate();
    EXPECT_EQ(item->getScale(), 2.0f);
    EXPECT_EQ(item->numberOfRunningActions(), 0u);
}

TEST_F(MenuItemTest, DisabledTextItemGreysItsLabelAndRestoresIt) {
    CCNodeRGBA* label = nullptr;
    CCMenuItemLabel* item = labelItem(&label);
    label->setColor(ccc3(200, 100, 50));
    item->setEnabled(false);
    EXPECT_TRUE(ccc3BEqual(label->getColor(), ccc3(126, 126, 126)));
    // Changes the label while it is grey. If the repeated disable were acted on, it would save
    // this colour and paint grey again, and enabling would then bring back (1, 2, 3) instead of
    // (200, 100, 50).
    label->setColor(ccc3(1, 2, 3));
    item->setEnabled(false); // same value: no change
    EXPECT_TRUE(ccc3BEqual(label->getColor(), ccc3(1, 2, 3)));
    item->setEnabled(true);
    EXPECT_TRUE(ccc3BEqual(label->getColor(), ccc3(200, 100, 50)));

    // A disabled item ignores presses.
    item->setEnabled(false);
    item->selected();
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->numberOfRunningActions(), 0u);
}

TEST_F(MenuItemTest, LabelReplacementAndTheSameLabelAgain) {
    CCNodeRGBA* label = nullptr;
    CCMenuItemLabel* item = labelItem(&label);
    // Replacing the label removes it from the item, its only lasting owner, and the test still
    // asks for its parent afterwards.
    keep(label);
    // Setting the current label again must leave it attached; removing it and not adding it back
    // would lose the parent.
    item->setLabel(label);
    EXPECT_EQ(label->getParent(), item);
    EXPECT_EQ(item->getLabel(), label);

    CCNodeRGBA* other = CCNodeRGBA::create();
    other->setContentSize(CCSize(50, 5));
    item->setLabel(other);
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_EQ(item->getChildrenCount(), 1u);
    EXPECT_EQ(item->getContentSize().width, 50.0f);
    // Not a text label: only the size follows.
    other->setContentSize(CCSize(60, 5));
    item->setString("x");
    EXPECT_EQ(item->getContentSize().width, 60.0f);
}

// Visibility of the normal, selected and disabled images ('-' = no such image).
TEST_F(MenuItemTest, SpriteItemShowsTheImageOfItsState) {
    // A missing image falls back to the normal one. For example, "1-0" is a pressed item without a
    // selected image: the normal image stays visible and the disabled one hidden.
    struct Case {
        bool withSelected;
        bool withDisabled;
        const char* state;
        const char* visible; // normal, selected, disabled
    };
    const std::vector<Case> cases = {
        {true, true, "normal", "100"},   {true, true, "pressed", "010"},   {true, true, "disabled", "001"},
        {false, true, "pressed", "1-0"}, {true, false, "disabled", "10-"}, {false, false, "pressed", "1--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + (c.withSelected ? " with selected" : "") +
                     (c.withDisabled ? " with disabled" : ""));
        CCNode* images[3] = {CCNode::create(), c.withSelected ? CCNode::create() : nullptr,
                             c.withDisabled ? CCNode::create() : nullptr};
        images[0]->setContentSize(CCSize(24, 16));
        CCMenuItemSprite* item = CCMenuItemSprite::create(images[0], images[1], images[2]);
        EXPECT_EQ(item->getContentSize().width, 24.0f);
        EXPECT_EQ(item->getChildByTag(1), images[0]);
        if (std::string(c.state) == "pressed") {
            item->selected();
        } else if (std::string(c.state) == "disabled") {
            item->setEnabled(false);
        } else {
            // The normal state is reached through a press and a release, so this row also covers
            // the way back from the selected image.
            item->selected();
            item->unselected();
        }
        std::string seen;
        for (CCNode* image : images) {
            seen += image ? (image->isVisible() ? "1" : "0") : "-";
        }
        EXPECT_EQ(seen, c.visible);
    }
}

TEST_F(MenuItemTest, SpriteItemImageReplacement) {
    CCNode* normal = CCNode::create();
    CCMenuItemSprite* item = CCMenuItemSprite::create(normal, nullptr);
    item->setSelectedImage(normal); // the normal image cannot also be the selected one
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    CCNode* next = CCNode::create();
    next->setContentSize(CCSize(8, 9));
    item->setNormalImage(next);
    EXPECT_EQ(normal->getParent(), nullptr);
    EXPECT_EQ(item->getContentSize().height, 9.0f);
    CCNode* selected = CCNode::create();
    // A new selected image is hidden at once because the item is not pressed. The item's size
    // stays that of the normal image, 9 high.
    item->setSelectedImage(selected);
    EXPECT_EQ(item->getChildByTag(2), selected);
    EXPECT_FALSE(selected->isVisible());
    EXPECT_EQ(item->getContentSize().height, 9.0f);
    EXPECT_EQ(CCMenuItemImage::create()->getChildrenCount(), 0u);
}

TEST_F(MenuItemTest, ToggleCyclesItsSubItemsBeforeTheHandlersRun) {
    installEngine();
    CCMenuItem* subs[3];
    for (int i = 0; i < 3; ++i) {
        // Widths of 10, 11 and 12 let the toggle's own width tell which sub-item it shows.
        subs[i] = LoggingItem::make("s", &log, 10.0f + i, 6);
    }
    CCMenuItemToggle* toggle = CCMenuItemToggle::create(subs[0]);
    toggle->addSubItem(subs[1]);
    toggle->addSubItem(subs[2]);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getChildByTag(kCCMenuItemToggleCurrentTag), subs[0]);
    toggle->setSelectedIndex(2);
    // The former sub-item is no longer a child but stays in the toggle's list, so it can be shown
    // again later. The new one is centred in its own size: 12 x 6 gives (6, 3).
    EXPECT_EQ(subs[0]->getParent(), nullptr);
    EXPECT_EQ(toggle->getContentSize().width, 12.0f);
    EXPECT_EQ(subs[2]->getPosition(), ccp(6, 3));

    Target* target = keep(new Target(&log));
    target->release();
    // 99 is not a valid index here, so it would remain if the handler did not run.
    unsigned int indexSeen = 99;
    target->then = [&](CCObject* sender) {
        indexSeen = static_cast<CCMenuItemToggle*>(sender)->getSelectedIndex();
    };
    toggle->setTarget(target, menu_selector(Target::onTap));
    // Activation steps on from index 2 and wraps to 0 before it calls the target, so a handler
    // reads the new index.
    toggle->activate();
    EXPECT_EQ(indexSeen, 0u);
    EXPECT_EQ(toggle->selectedItem(), subs[0]);

    // The current index again does nothing, even after the shown child was removed.
    toggle->removeAllChildren();
    // The index is compared with the current one before anything else, so the removed child is not
    // added back.
    toggle->setSelectedIndex(0);
    EXPECT_EQ(toggle->getChildrenCount(), 0u);
    toggle->setSelectedIndex(3); // past the end
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);

    toggle->setEnabled(false);
    // Disabling reaches all sub-items in the list, even one that is not shown at the moment.
    EXPECT_FALSE(subs[1]->isEnabled());
    log.clear();
    toggle->activate();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);

    // Sub-items from a script may be anything.
    toggle->setEnabled(true);
    toggle->setSubItems(CCArray::create(CCInteger::create(1), CCInteger::create(2), nullptr));
    // Stepping through entries that are not menu items must not treat them as nodes. The selected
    // item is then null, and the toggle still records its own pressed state.
    toggle->activate();
    EXPECT_EQ(toggle->selectedItem(), nullptr);
    toggle->selected();
    EXPECT_TRUE(toggle->isSelected());
}

} // namespace
