/*
 * Checks how a control stores and sends events, how long it holds script handlers, how it tests
 * touches, and the colour and rectangle helpers. Listeners and the script engine write lines of
 * text to one shared log, so a single comparison covers which receivers ran, in what order and
 * with which event. Tests that need script handlers to run must install the engine before they
 * create the control. The touch test uses a scene fixture instead, and the helper tests need no
 * fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "support/runtime_test_support.h"
#include "support/sprite_test_support.h"
#include "extensions/controls/CCControl.h"
#include "extensions/controls/CCControlUtils.h"
#include "layers_scenes/CCLayer.h"
#include "touch_dispatcher/CCTouch.h"

using namespace engine;
using namespace engine::extension;

namespace {

// Records each target-action call as "<name>:<event>".
class Listener : public CCObject {
public:
    // The log is borrowed and must outlive the listener; the name is copied.
    explicit Listener(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) {}
    void onEvent(CCObject*, CCControlEvent event) { m_log->push_back(m_name + ":" + std::to_string(event)); }
    void other(CCObject*, CCControlEvent event) {
        m_log->push_back(m_name + " other:" + std::to_string(event));
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// Keeps what each script handler call received, as text.
class ArgsScriptEngine : public engine_test::RecordingScriptEngine {
public:
    using RecordingScriptEngine::RecordingScriptEngine;
    // Turns the arguments into text by their run-time type, in the order they arrive. A control
    // becomes a fixed word, since its address differs between runs. An empty string, a control and
    // the integer 1 sent to handler 8 give "script 8 '' control 1".
    int dispatchEventWithArgs(int handler, CCArray* args) override {
        std::string text = "script " + std::to_string(handler);
        CCObject* arg = nullptr;
        CCARRAY_FOREACH(args, arg) {
            if (auto* s = dynamic_cast<CCString*>(arg)) {
                text += " '" + s->m_sString + "'";
            } else if (auto* i = dynamic_cast<CCInteger*>(arg)) {
                text += " " + std::to_string(i->getValue());
            } else if (dynamic_cast<CCControl*>(arg)) {
                text += " control";
            }
        }
        (*log)->push_back(text);
        return 0;
    }
    // Points at the fixture's pointer, not at the vector, and must be set before the first
    // dispatch, which follows it without a null check.
    std::vector<std::string>** log = nullptr;
};

class ControlTest : public ::testing::Test {
protected:
    // The pool goes first: controls that die in it release their script handlers, which needs the
    // engine still installed. Clearing the engine afterwards keeps it from leaking into the next
    // test.
    void TearDown() override {
        CCPoolManager::sharedPoolManager()->pop();
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
    }

    // Installs a script engine, so that controls made after it have a script kind.
    void withScripts() {
        auto* engine = new ArgsScriptEngine(&log);
        engine->log = &logPtr;
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(engine);
    }

    std::vector<std::string> log;
    std::vector<std::string>* logPtr = &log;
};

TEST_F(ControlTest, InitialStateAndFlags) {
    CCControl* c = CCControl::create();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getState(), CCControlStateNormal);
    EXPECT_TRUE(c->isEnabled());
    EXPECT_FALSE(c->isSelected());
    EXPECT_FALSE(c->isHighlighted());
    EXPECT_EQ(c->getTouchPriority(), 1);
    EXPECT_FALSE(c->isTouchEnabled());
    // Disabled is a state value of its own, 4, and enabling goes back to 1, the normal state.
    c->setEnabled(false);
    EXPECT_EQ(c->getState(), 4u);
    c->setEnabled(true);
    EXPECT_EQ(c->getState(), 1u);
}

TEST_F(ControlTest, EventsReachInvocationsThenTheScriptHandlerLowestBitFirst) {
    withScripts();
    CCControl* c = CCControl::create();
    Listener a(&log, "a");
    Listener b(&log, "b");
    c->addTargetWithActionForControlEvents(&a, cccontrol_selector(Listener::onEvent),
                                           CCControlEventTouchUpInside | CCControlEventTouchDown);
    c->addTargetWithActionForControlEvents(&b, cccontrol_selector(Listener::onEvent),
                                           CCControlEventTouchUpInside);
    // Added in the reverse of their bit order, so the expected log shows that sending follows the
    // bits and not the order of registration.
    c->addHandleOfControlEvent(7, CCControlEventTouchUpInside);
    c->addHandleOfControlEvent(8, CCControlEventTouchDown);
    // A handler under a key of several bits is never found.
    c->addHandleOfControlEvent(9, CCControlEventValueChanged | CCControlEventTouchCancel);

    c->sendActionsForControlEvents(0);
    EXPECT_TRUE(log.empty());
    // Bits above the nine events are ignored.
    c->sendActionsForControlEvents(CCControlEventTouchUpInside | CCControlEventTouchDown |
                                   CCControlEventValueChanged | CCControlEventTouchCancel | (1u << 9));
    // Bit 1 comes first and reaches a, then handler 8. Bit 32 follows and reaches a and b in the
    // order they were added, then handler 7.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "script 8 '' control 1", "a:32", "b:32",
                                             "script 7 '' control 32"}));
}

TEST_F(ControlTest, WithoutAScriptKindNoHandlerRuns) {
    CCControl* c = CCControl::create(); // made before any script engine
    // The handler is added with an engine present, yet stays silent: the script kind is fixed when
    // the control is created.
    withScripts();
    c->addHandleOfControlEvent(7, CCControlEventTouchUpInside);
    c->sendActionsForControlEvents(CCControlEventTouchUpInside);
    EXPECT_TRUE(log.empty());
}

TEST_F(ControlTest, RemovalMatchesTargetAndActionPerEvent) {
    CCControl* c = CCControl::create();
    Listener a(&log, "a");
    Listener b(&log, "b");
    const CCControlEvent both = CCControlEventTouchDown | CCControlEventValueChanged;
    // Two adjacent entries of one target, then another target.
    c->addTargetWithActionForControlEvents(&a, cccontrol_selector(Listener::onEvent), both);
    c->addTargetWithActionForControlEvents(&a, cccontrol_selector(Listener::onEvent), both);
    c->addTargetWithActionForControlEvents(&a, cccontrol_selector(Listener::other), both);
    c->addTargetWithActionForControlEvents(&b, cccontrol_selector(Listener::onEvent), both);

    struct Case {
        const char* name;
        CCObject* target;
        SEL_CCControlHandler action;
        std::vector<std::string> left;
    };
    // A null target or action acts as a wildcard. In the first row the same pair is registered
    // twice in a row and both must go, which a removal loop that skips the entry after a removed
    // one would miss.
    const std::vector<Case> cases = {
        {"target and action", &a, cccontrol_selector(Listener::onEvent), {"a other:1", "b:1"}},
        {"action of any target", nullptr, cccontrol_selector(Listener::onEvent), {"a other:1"}},
        {"any action of a target", &a, nullptr, {"b:1"}},
        {"everything", nullptr, nullptr, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh control for each case, so that one removal does not affect the next.
        CCControl* d = CCControl::create();
        d->addTargetWithActionForControlEvents(&a, cccontrol_selector(Listener::onEvent), both);
        d->addTargetWithActionForControlEvents(&a, cccontrol_selector(Listener::onEvent), both);
        d->addTargetWithActionForControlEvents(&a, cccontrol_selector(Listener::other), both);
        d->addTargetWithActionForControlEvents(&b, cccontrol_selector(Listener::onEvent), both);
        d->removeTargetWithActionForControlEvents(k.target, k.action, CCControlEventTouchDown);
        log.clear();
        d->sendActionsForControlEvents(CCControlEventTouchDown);
        EXPECT_EQ(log, k.left);
        // The other event keeps all four.
        log.clear();
        d->sendActionsForControlEvents(CCControlEventValueChanged);
        EXPECT_EQ(log.size(), 4u);
    }
}

TEST_F(ControlTest, ScriptHandlersAreReleasedWhenReplacedRemovedOrDestroyed) {
    withScripts();
    // Made with new rather than create, so the test holds the reference and decides when the
    // control is destroyed.
    CCControl* c = new CCControl();
    ASSERT_TRUE(c->init());
    c->addHandleOfControlEvent(5, CCControlEventTouchDown);
    c->addHandleOfControlEvent(6, CCControlEventTouchDown);
    c->addHandleOfControlEvent(7, CCControlEventTouchUpInside);
    c->addHandleOfControlEvent(8, CCControlEventValueChanged);
    c->removeHandleOfControlEvent(CCControlEventTouchUpInside);
    c->removeHandleOfControlEvent(CCControlEventTouchCancel); // nothing there
    // Handler 5 goes when 6 takes its event, and 7 when it is removed; removing from an event
    // without a handler releases nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"releaseHandler 5", "releaseHandler 7"}));
    log.clear();
    c->sendActionsForControlEvents(CCControlEventTouchDown | CCControlEventTouchUpInside);
    EXPECT_EQ(log, (std::vector<std::string>{"script 6 '' control 1"}));
    log.clear();
    c->release();
    CCPoolManager::sharedPoolManager()->pop(); // the handler's arguments held the control
    std::vector<std::string> released;
    // Keeps the lines that start with the release text, so anything else the engine logs while the
    // control dies does not matter.
    for (const std::string& line : log) {
        if (line.rfind("releaseHandler", 0) == 0) {
            released.push_back(line);
        }
    }
    // 5 and 7 were released earlier and must not be released a second time.
    EXPECT_EQ(released, (std::vector<std::string>{"releaseHandler 6", "releaseHandler 8"}));
}

// Touch locations go through the director's projection, so this one draws into the headless view.
class ControlTouchTest : public spritetest::SpriteSceneTest {};

TEST_F(ControlTouchTest, TouchInsideIsTestedInTheParentSpace) {
    CCLayer* parent = CCLayer::create();
    parent->setPosition(ccp(100, 50));
    CCControl* c = CCControl::create();
    // With the anchor at (0, 0) the position is the bottom-left corner. x then runs from 100 + 10
    // = 110 to 110 + 20 * 2 = 150, and y from 50 + 10 = 60 to 60 + 10 * 2 = 80.
    c->ignoreAnchorPointForPosition(false);
    c->setContentSize(CCSize(20, 10));
    c->setAnchorPoint(ccp(0, 0));
    c->setPosition(ccp(10, 10));
    c->setScale(2);
    parent->addChild(c);
    struct Case {
        float x, y;
        bool inside;
    };
    // The control covers (110, 60) to (150, 80) on screen.
    const Case cases[] = {
        {111, 61, true}, {149, 79, true}, {109, 70, false}, {151, 70, false}, {130, 81, false}};
    CCTouch touch;
    for (const Case& k : cases) {
        // Touches carry view coordinates, with y growing downwards, so the scene point is
        // converted first.
        const CCPoint view = CCDirector::sharedDirector()->convertToUI(ccp(k.x, k.y));
        touch.setTouchInfo(0, view.x, view.y);
        EXPECT_EQ(c->isTouchInside(&touch), k.inside) << k.x << "," << k.y;
    }
    EXPECT_TRUE(c->hasVisibleParents());
    // Hides the parent alone; the control's own visible flag is unchanged.
    parent->setVisible(false);
    EXPECT_FALSE(c->hasVisibleParents());
}

TEST(ControlUtilsTest, HsvConversions) {
    struct Case {
        RGBA rgb;
        double h, s, v;
    };
    // Black has no hue and is marked -1. For {0.5, 0.25, 0.25} the spread is 0.25, so saturation
    // is 0.25 / 0.5 = 0.5 and value is the largest channel, 0.5. For magenta the raw hue is -60,
    // which wraps to 300.
    const Case cases[] = {
        {{0, 0, 0, 1}, -1, 0, 0},  {{1, 0, 0, 1}, 0, 1, 1},   {{0, 1, 0, 1}, 120, 1, 1},
        {{0, 0, 1, 1}, 240, 1, 1}, {{1, 0, 1, 1}, 300, 1, 1}, {{0.5, 0.25, 0.25, 1}, 0, 0.5, 0.5},
    };
    for (const Case& k : cases) {
        const HSV hsv = CCControlUtils::HSVfromRGB(k.rgb);
        EXPECT_DOUBLE_EQ(hsv.h, k.h);
        EXPECT_DOUBLE_EQ(hsv.s, k.s);
        EXPECT_DOUBLE_EQ(hsv.v, k.v);
        const RGBA back = CCControlUtils::RGBfromHSV(hsv);
        EXPECT_NEAR(back.r, k.rgb.r, 1e-9);
        EXPECT_NEAR(back.g, k.rgb.g, 1e-9);
        EXPECT_NEAR(back.b, k.rgb.b, 1e-9);
        EXPECT_EQ(back.a, 1);
    }
    // A grey has no hue and comes back as the same grey.
    const HSV grey = CCControlUtils::HSVfromRGB({0.5, 0.5, 0.5, 1});
    // Needs isnan, because a NaN compares unequal even to itself.
    EXPECT_TRUE(std::isnan(grey.h));
    EXPECT_EQ(grey.s, 0);
    const RGBA greyBack = CCControlUtils::RGBfromHSV(grey);
    EXPECT_EQ(greyBack.r, 0.5);
    EXPECT_EQ(greyBack.b, 0.5);
    // A hue that is not a number with some saturation reads as 0 rather than an undefined sector.
    const RGBA nanHue = CCControlUtils::RGBfromHSV({std::nan(""), 1, 1});
    EXPECT_EQ(nanHue.r, 1);
    EXPECT_EQ(nanHue.g, 0);
    EXPECT_EQ(nanHue.b, 0);
    // 360 degrees is 0.
    const RGBA red = CCControlUtils::RGBfromHSV({360, 1, 1});
    // 360 / 60 = 6 is one past the last of the sectors 0 to 5, so it has to wrap to sector 0,
    // which is red.
    EXPECT_EQ(red.r, 1);
    EXPECT_EQ(red.g, 0);
}

TEST(ControlUtilsTest, RectUnion) {
    // The result spans both rectangles and the gap between them: right edge max(10, 5 + 10) = 15,
    // top edge max(10, 20 + 10) = 30.
    const CCRect u = CCControlUtils::CCRectUnion(CCRect(0, 0, 10, 10), CCRect(5, 20, 10, 10));
    EXPECT_TRUE(u.equals(CCRect(0, 0, 15, 30)));
}

} // namespace
