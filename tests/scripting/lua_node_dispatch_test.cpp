/*
 * Checks that node and layer callbacks reach the Lua function registered for them, with the
 * expected arguments and return value. One recorder function serves as the handler throughout: it
 * joins its arguments into the global got and returns the global answer. A test fires a native
 * callback, then reads got through a helper that also clears it, so a later "<nil>" shows that no
 * handler ran in between.
 */
#include <gtest/gtest.h>

#include <string>

#include "cocoa/CCSet.h"
#include "layers_scenes/CCLayer.h"
#include "support/lua_host_fixture.h"
#include "platform/CCAccelerometerDelegate.h"
#include "script_support/CCScriptSupport.h"
#include "touch_dispatcher/CCTouch.h"

using namespace engine;
using scripting_test::LuaHostTest;

namespace {

// Handlers record what they received as "<arg>|<arg>|..." and answer with the global "answer".
const char* const kRecorder = R"(
    function record(...)
        local parts = {}
        for i = 1, select('#', ...) do
            local v = select(i, ...)
            parts[#parts + 1] = type(v) == 'number' and string.format('%g', v) or tostring(v)
        end
        got = table.concat(parts, '|')
        return answer
    end
)";

class LuaNodeDispatchTest : public LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without its recorder.
        ASSERT_EQ(run(kRecorder), "");
    }
    std::string got() {
        std::string s = globalString("got");
        run("got = nil");
        return s;
    }
};

TEST_F(LuaNodeDispatchTest, NodeLifeCycleReachesTheNodesHandler) {
    CCNode* node = CCNode::create();
    ASSERT_EQ(node->getScriptType(), kScriptTypeLua);
    node->onEnter();
    EXPECT_EQ(got(), "<nil>") << "no handler yet";

    node->registerScriptHandler(ref("record"));
    node->onEnter();
    EXPECT_EQ(got(), "enter");
    node->onEnterTransitionDidFinish();
    EXPECT_EQ(got(), "enterTransitionFinish");
    node->onExitTransitionDidStart();
    EXPECT_EQ(got(), "exitTransitionStart");
    node->onExit();
    EXPECT_EQ(got(), "exit");
    node->cleanup();
    EXPECT_EQ(got(), "cleanup");

    node->unregisterScriptHandler();
    node->onEnter();
    EXPECT_EQ(got(), "<nil>");
    node->onExit();
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaNodeDispatchTest, LayerTouchesKeysAndSamplesReachTheirEntries) {
    CCLayer* layer = CCLayer::create();
    CCTouch* touch = new CCTouch();
    touch->setTouchInfo(2, 0, 0);

    EXPECT_FALSE(layer->ccTouchBegan(touch, nullptr)) << "no touch entry: nothing claims";
    layer->registerScriptTouchHandler(ref("record"));
    run("answer = true");
    EXPECT_TRUE(layer->ccTouchBegan(touch, nullptr));
    // Only the six characters "began|" are compared; the arguments that follow the event name are
    // left open.
    EXPECT_EQ(got().substr(0, 6), "began|");
    run("answer = false");
    // The handler's return value decides the claim. What it recorded is not read, because the
    // ended event overwrites it.
    EXPECT_FALSE(layer->ccTouchBegan(touch, nullptr));
    layer->ccTouchEnded(touch, nullptr);
    EXPECT_EQ(got().substr(0, 6), "ended|");

    CCSet* touches = new CCSet();
    touches->addObject(touch);
    layer->ccTouchesMoved(touches, nullptr);
    EXPECT_EQ(got().substr(0, 6), "moved|");

    layer->keyMenuClicked();
    EXPECT_EQ(got(), "<nil>") << "no keypad entry";
    layer->registerScriptKeypadHandler(ref("record"));
    layer->keyBackClicked();
    EXPECT_EQ(got(), "backClicked");
    layer->keyMenuClicked();
    EXPECT_EQ(got(), "menuClicked");

    CCAcceleration sample;
    sample.x = 0.5;
    sample.y = -1;
    sample.z = 2;
    sample.timestamp = 3;
    layer->didAccelerate(&sample);
    EXPECT_EQ(got(), "<nil>") << "no accelerometer entry";
    layer->registerScriptAccelerateHandler(ref("record"));
    layer->didAccelerate(&sample);
    // The order is x, y, z, timestamp, and %g prints whole numbers without decimals.
    EXPECT_EQ(got(), "0.5|-1|2|3");

    // Both objects were made with new, so the test has to give up its own references.
    touches->release();
    touch->release();
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
