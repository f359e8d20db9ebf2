/*
 * Drives a TouchGroup with simulated touches in a running scene and checks which widget takes them
 * and what its listener hears. The fixture adds the group to the scene and registers a counting
 * delegate with the touch dispatcher. The tests build widgets that report to a shared log, send
 * touches and compare the log, which take() empties for the next step. The delegate's counter
 * shows when the group let a touch through. Expectations rest on which boxes contain the point.
 */
#include <gtest/gtest.h>

#include "CCDirector.h"
#include "extensions/widgets/Layout.h"
#include "extensions/widgets/TouchGroup.h"
#include "support/touch_test_support.h"
#include "extensions/widgets/widget_test_support.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::ui;
using widgettest::box;
using widgettest::Log;

namespace {

// A delegate below the group: it claims whatever reaches it.
class Below : public CCObject, public CCTouchDelegate {
public:
    // Returning true claims the touch, so the counter gives the number of touches that the group
    // did not keep for itself.
    bool ccTouchBegan(CCTouch*, CCEvent*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// A container that watches its children's touches and, like a scroll view, takes a moving touch away.
class Watcher : public Layout {
public:
    static Watcher* create() { return createInitialised<Watcher>(); }
    void checkChildInfo(int phase, Widget* sender, const CCPoint&) override {
        seen.push_back(std::to_string(phase) + ":" + sender->getName());
        // Phase 1 is the move. Clearing the sender's focus during it makes the later release count
        // as canceled, even with the finger still on the widget.
        if (phase == 1 && takeOver) {
            sender->setFocused(false);
        }
    }
    Log seen;
    bool takeOver = false;
};

class TouchGroupTest : public touchtest::TouchSceneTest {
protected:
    void SetUp() override {
        TouchSceneTest::SetUp();
        frame(); // the scene runs from the first frame on
        group = TouchGroup::create();
        scene->addChild(group);
        below = new Below();
        // The last argument makes the delegate swallow what it claims, and 10 is its priority; the
        // dispatcher asks lower numbers first.
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(below, 10, true);
    }
    void TearDown() override {
        CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(below);
        below->release();
        TouchSceneTest::TearDown();
    }
    // A touch-enabled 100 x 50 box centred at (160, 240), logged.
    Widget* watched(const char* name, float x = 160, float y = 240) {
        Widget* w = box(name, x, y, 100, 50);
        log.watch(w);
        return w;
    }
    void tap(float x, float y) {
        begin(x, y);
        end(x, y);
    }

    TouchGroup* group = nullptr;
    Below* below = nullptr;
    widgettest::TouchLog log;
};

TEST_F(TouchGroupTest, ReleaseOffTheWidgetCancelsAndBackOnEnds) {
    group->addWidget(watched("w"));

    // Both moves are outside the box, which spans 110..210 by 215..265, yet the widget that took
    // the press goes on receiving them. Only the release turns into canceled.
    begin(160, 240);
    move(300, 400);
    move(310, 410);
    end(310, 410);
    EXPECT_EQ(log.take(), (Log{"w:began", "w:moved", "w:moved", "w:canceled"}));

    begin(160, 240);
    move(300, 400);
    // Coming back inside before the release restores the focus, so the same start now finishes
    // with ended.
    move(170, 250);
    end(170, 250);
    EXPECT_EQ(log.take(), (Log{"w:began", "w:moved", "w:moved", "w:ended"}));

    begin(160, 240);
    cancel(160, 240);
    EXPECT_EQ(log.take(), (Log{"w:began", "w:canceled"}));
    EXPECT_EQ(below->began, 0);
}

TEST_F(TouchGroupTest, TheBoxEdgesHitAndTheTouchPointsAreKept) {
    Widget* w = watched("w");
    group->addWidget(w);
    // The box spans 110..210 by 215..265.
    struct Case {
        float x, y;
        bool hit;
    };
    // The hits lie on the left edge and on two opposite corners, so the bounds are inclusive; the
    // misses are one point beyond them.
    const Case cases[] = {{110, 240, true},  {210, 265, true},  {110, 215, true},
                          {109, 240, false}, {160, 266, false}, {211, 214, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        tap(c.x, c.y);
        EXPECT_EQ(!log.take().empty(), c.hit);
    }
    begin(120, 220);
    move(130, 230);
    end(140, 250);
    // The view's conversion may round the last bits.
    EXPECT_NEAR(w->getTouchStartPos().y, 220, 1e-3);
    EXPECT_NEAR(w->getTouchMovePos().x, 130, 1e-3);
    EXPECT_NEAR(w->getTouchEndPos().y, 250, 1e-3);
}

TEST_F(TouchGroupTest, OnlyEnabledTouchEnabledWidgetsTakeTouchesAndInvisibleOnesDo) {
    Widget* off = watched("off");
    off->setTouchEnabled(false);
    group->addWidget(off);
    tap(160, 240);
    EXPECT_TRUE(log.take().empty());
    EXPECT_TRUE(off->getTouchStartPos().equals(CCPointZero)) << "no point without touch enabled";
    EXPECT_EQ(below->began, 1) << "a touch nothing takes goes on to the next delegate";

    // Now touch is enabled but the widget itself is not: either flag alone is enough to refuse the
    // touch, which again goes to the delegate below.
    off->setTouchEnabled(true);
    off->setEnabled(false);
    tap(160, 240);
    EXPECT_TRUE(log.take().empty());

    off->setEnabled(true);
    off->setVisible(false);
    tap(160, 240);
    EXPECT_EQ(log.take(), (Log{"off:began", "off:ended"}));
    EXPECT_EQ(below->began, 2);
}

TEST_F(TouchGroupTest, TheTopmostWidgetTakesTheTouchAndAChildComesBeforeItsPanel) {
    group->addWidget(watched("a", 150, 240));
    group->addWidget(watched("b", 170, 240));
    // x = 160 lies in both boxes, a at 100..200 and b at 120..220, and b was added later. x = 105
    // lies in a alone.
    tap(160, 240);
    EXPECT_EQ(log.take(), (Log{"b:began", "b:ended"}));
    tap(105, 240);
    EXPECT_EQ(log.take(), (Log{"a:began", "a:ended"}));

    group->clear();
    Widget* panel = box("panel", 160, 240, 200, 200);
    log.watch(panel);
    // At (0, 0) the child sits on the panel's anchor point, so it spans 110..210 by 215..265; (80,
    // 160) is inside the panel only.
    Widget* child = watched("child", 0, 0);
    panel->addChild(child);
    group->addWidget(panel);
    tap(160, 240);
    EXPECT_EQ(log.take(), (Log{"child:began", "child:ended"}));
    tap(80, 160);
    EXPECT_EQ(log.take(), (Log{"panel:began", "panel:ended"}));
    EXPECT_EQ(group->getRootWidget()->getChildrenCount(), 1u);
    EXPECT_EQ(group->getWidgetByName("child"), child);
}

TEST_F(TouchGroupTest, ClippingLayoutsBoundTheTouchesOfEverythingInside) {
    // outer spans 60..260 by 140..340; inner (at outer's bottom-left corner) spans 60..160 by 140..240;
    // the child is 100 x 50 centred on inner's top right corner.
    Layout* outer = box<Layout>("outer", 160, 240, 200, 200, false);
    outer->setAnchorPoint(ccp(0.5f, 0.5f));
    Layout* inner = box<Layout>("inner", 0, 0, 100, 100, false);
    outer->addChild(inner);
    inner->addChild(watched("child", 100, 100));
    group->addWidget(outer);

    struct Case {
        float x, y;
        bool hit;
    };
    // All three points are inside the child, which spans 110..210 by 215..265. The second is right
    // of inner's edge at 160 and the third above its edge at 240, so only the clipping refuses
    // them.
    const Case cases[] = {{150, 230, true}, {170, 230, false}, {150, 250, false}};
    inner->setClippingEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        tap(c.x, c.y);
        EXPECT_EQ(!log.take().empty(), c.hit);
    }
    // Only the outer one clips now: the part of the child above the inner box is inside it.
    inner->setClippingEnabled(false);
    outer->setClippingEnabled(true);
    tap(150, 250);
    EXPECT_EQ(log.take(), (Log{"child:began", "child:ended"}));
    // Both clip, and outer narrows to 130..190 (inner now spans 130..230): a point inside inner must
    // lie inside outer too.
    inner->setClippingEnabled(true);
    outer->setSize(CCSize(60, 200));
    // The child moved along with inner and now spans 180..280, so both points are on it. 200 is
    // past outer's right edge at 190; 185 is not.
    tap(200, 230);
    EXPECT_TRUE(log.take().empty());
    tap(185, 230);
    EXPECT_EQ(log.take(), (Log{"child:began", "child:ended"}));
}

TEST_F(TouchGroupTest, AncestorsWatchTheTouchAndCanTakeItOver) {
    Watcher* watcher = box<Watcher>("watcher", 160, 240, 300, 300, false);
    // A widget's children are placed from its anchor point (the base sets no content size).
    Widget* middle = box("middle", 0, 0, 300, 300, false);
    watcher->addChild(middle);
    middle->addChild(watched("w", 0, 0));
    group->addWidget(watcher);

    begin(160, 240);
    move(165, 240);
    end(165, 240);
    EXPECT_EQ(watcher->seen, (Log{"0:w", "1:w", "2:w"}));
    EXPECT_EQ(log.take(), (Log{"w:began", "w:moved", "w:ended"}));

    watcher->seen.clear();
    watcher->takeOver = true;
    // The same touch as before, still inside w's box at the end, so the lost focus alone makes the
    // difference.
    begin(160, 240);
    move(165, 240);
    end(165, 240);
    EXPECT_EQ(log.take(), (Log{"w:began", "w:moved", "w:canceled"})) << "the focus was taken away";

    watcher->seen.clear();
    begin(160, 240);
    cancel(160, 240);
    EXPECT_EQ(watcher->seen, (Log{"0:w"})) << "a cancel is not reported up";
}

// Removes the widget from the group when its touch ends, dropping the last reference.
class Remover : public CCObject {
public:
    void onTouch(CCObject* sender, TouchEventType type) {
        Widget* w = static_cast<Widget*>(sender);
        if (type == TOUCH_EVENT_ENDED) {
            group->removeWidget(w);
            // Reading the name after the removal works only if the widget is still alive inside
            // its own callback.
            ended = w->getName();
        }
    }
    TouchGroup* group = nullptr;
    std::string ended;
};

TEST_F(TouchGroupTest, AWidgetRemovedByItsOwnListenerLivesThroughTheCall) {
    Widget* w = watched("gone");
    Remover remover;
    remover.group = group;
    w->addTouchEventListener(&remover, toucheventselector(Remover::onTouch));
    group->addWidget(w);
    tap(160, 240);
    EXPECT_EQ(remover.ended, "gone");
    EXPECT_EQ(group->getRootWidget()->getChildrenCount(), 0u);
    tap(160, 240);
    EXPECT_EQ(below->began, 1);
}

TEST_F(TouchGroupTest, OneSelectionForAllFingersAndTouchesOnlyWhileEntered) {
    group->addWidget(watched("w"));
    begin(160, 240, 1);
    begin(10, 10, 2); // hits nothing, but is claimed while w is selected
    move(20, 20, 2);
    end(20, 20, 2); // ends w as well
    // Finger 2's move to (20, 20) took w's focus away, so its release logged canceled. With the
    // selection over, lifting finger 1 adds no event.
    end(160, 240, 1);
    EXPECT_EQ(log.take(), (Log{"w:began", "w:moved", "w:canceled"}));
    EXPECT_EQ(below->began, 0);

    // The extra reference keeps the group alive while it is out of the scene; it is given back
    // once the scene holds the group again.
    group->retain();
    group->removeFromParent();
    tap(160, 240);
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(below->began, 1);
    scene->addChild(group);
    group->release();
    tap(160, 240);
    EXPECT_EQ(log.take(), (Log{"w:began", "w:ended"}));
}

} // namespace
