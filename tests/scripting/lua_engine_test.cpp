/*
 * Fires engine events at Lua handlers and checks the arguments the script receives, the numbers
 * returned to C++ and the height of the Lua stack. The fixture registers the recorder function as
 * a handler; a test sends an event and reads the recorded text with got(). Some calls take a
 * handler id directly, others find the handler through an object or a notification center. Where
 * nothing may be called, got() must give the text for an unset global.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCSet.h"
#include "cocoa/CCString.h"
#include "support/lua_host_fixture.h"
#include "platform/CCAccelerometerDelegate.h"
#include "support/CCNotificationCenter.h"
#include "touch_dispatcher/CCTouch.h"

using namespace engine;
using scripting_test::LuaHostTest;

namespace {

// Every handler records what it received as text: "n:<count>|<type>:<value>|...".
const char* const kRecorder = R"(
    function record(...)
        local parts = {'n:' .. select('#', ...)}
        for i = 1, select('#', ...) do
            local v = select(i, ...)
            local t = type(v)
            if t == 'userdata' then
                parts[#parts + 1] = tolua.type(v)
            elseif t == 'table' then
                parts[#parts + 1] = 'table:' .. table.concat(v, ',')
            else
                parts[#parts + 1] = t .. ':' .. tostring(v)
            end
        end
        got = table.concat(parts, '|')
        return returnValue
    end
)";

class LuaEngineTest : public LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        ASSERT_EQ(run(kRecorder), "");
        // The recorder has to be defined before ref can turn its name into a handler id.
        handler = ref("record");
    }
    // Clears the global after reading, so an unset result means that the recorder has not run
    // since the last read.
    std::string got() {
        std::string s = globalString("got");
        run("got = nil");
        return s;
    }
    int handler = 0;
};

TEST_F(LuaEngineTest, EventsByHandlerIdPushTheirValuesInOrder) {
    CCNode* node = CCNode::create();
    // Without a type name the object is pushed as CCObject, whatever its C++ class; the next call
    // names CCNode, and the same object then shows up as that.
    luaEngine->dispatchEvent(handler, "clicked", node);
    EXPECT_EQ(got(), "n:2|string:clicked|CCObject");
    luaEngine->dispatchEvent(handler, "clicked", node, "CCNode");
    EXPECT_EQ(got(), "n:2|string:clicked|CCNode");
    luaEngine->dispatchEvent(handler, "alone");
    EXPECT_EQ(got(), "n:1|string:alone");

    // Handler id 0 stands for no handler, so nothing is called.
    EXPECT_EQ(luaEngine->dispatchScheduleEvent(0, 0.5f), 0);
    EXPECT_EQ(got(), "<nil>");
    // The script gets only the time step; the node is not passed on.
    luaEngine->dispatchScheduleEvent(handler, 0.25f, node);
    EXPECT_EQ(got(), "n:1|number:0.25");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaEngineTest, EventWithArgumentsPushesEachElementByType) {
    CCNode* node = CCNode::create();
    CCArray* args = CCArray::create();
    // An empty string still counts as an argument. The values 0.5 and -2.25 are exact in binary,
    // so their text has no rounding digits.
    args->addObject(CCString::create(""));
    args->addObject(node);
    args->addObject(CCInteger::create(4));
    args->addObject(CCBool::create(false));
    args->addObject(CCFloat::create(0.5f));
    args->addObject(CCDouble::create(-2.25));
    luaEngine->dispatchEventWithArgs(handler, args);
    EXPECT_EQ(got(), "n:6|string:|CCObject|number:4|boolean:false|number:0.5|number:-2.25");
    EXPECT_EQ(luaEngine->dispatchEventWithArgs(handler, nullptr), 0);
    EXPECT_EQ(got(), "<nil>");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaEngineTest, DoublesAreNarrowedToFloat) {
    CCArray* args = CCArray::create();
    args->addObject(CCDouble::create(0.1));
    run("function keep(v) kept = v end");
    luaEngine->dispatchEventWithArgs(ref("keep"), args);
    // The float nearest to 0.1 is about 0.1000000015, so an exact comparison tells it from the
    // double that was put in.
    EXPECT_EQ(globalNumber("kept"), static_cast<double>(0.1f));
}

TEST_F(LuaEngineTest, ObjectDispatchHalvesUseTheirNames) {
    // Codes 0 to 4 have names; their neighbours -1 and 5 must not reach the handler.
    struct Case {
        int code;
        const char* expect;
    } nodeCases[] = {{0, "n:1|string:enter"},
                     {1, "n:1|string:exit"},
                     {2, "n:1|string:enterTransitionFinish"},
                     {3, "n:1|string:exitTransitionStart"},
                     {4, "n:1|string:cleanup"},
                     {5, "<nil>"},
                     {-1, "<nil>"}};
    for (const Case& c : nodeCases) {
        luaEngine->executeNodeEvent(handler, c.code);
        EXPECT_EQ(got(), c.expect) << c.code;
    }
    // Key codes start at 1, so 0 is as unknown as 3.
    Case keyCases[] = {
        {1, "n:1|string:backClicked"}, {2, "n:1|string:menuClicked"}, {3, "<nil>"}, {0, "<nil>"}};
    for (const Case& c : keyCases) {
        luaEngine->executeKeypadEvent(handler, c.code);
        EXPECT_EQ(got(), c.expect) << c.code;
    }

    CCNode* item = CCNode::create();
    // The object is a plain CCNode, but this event pushes it as CCMenuItem without regard to its
    // class.
    luaEngine->executeMenuItemEvent(handler, 17, item);
    EXPECT_EQ(got(), "n:2|number:17|CCMenuItem");
    luaEngine->executeCallFuncEvent(handler, item);
    EXPECT_EQ(got(), "n:1|CCMenuItem"); // one value per object: its first type stays
    CCNode* target = CCNode::create();
    luaEngine->executeCallFuncEvent(handler, target);
    EXPECT_EQ(got(), "n:1|CCNode");
    // A null object is left out of the call rather than passed as nil, hence the count of 0.
    luaEngine->executeCallFuncEvent(handler, nullptr);
    EXPECT_EQ(got(), "n:0");

    CCAcceleration acc;
    acc.x = 0.1;
    acc.y = -1;
    acc.z = 2.5;
    acc.timestamp = 12.75;
    run("function accel(x, y, z, t) ax, ay, az, at = x, y, z, t end");
    luaEngine->executeAccelerometerEvent(ref("accel"), &acc);
    // x arrives narrowed to float; the other three values are exact in float and would look the
    // same either way.
    EXPECT_EQ(globalNumber("ax"), static_cast<double>(0.1f));
    EXPECT_EQ(globalNumber("ay"), -1.0);
    EXPECT_EQ(globalNumber("az"), 2.5);
    EXPECT_EQ(globalNumber("at"), 12.75);

    // Objects without their handler yet: nothing is called.
    EXPECT_EQ(luaEngine->dispatchNodeEvent(item, 0), 0);
    EXPECT_EQ(luaEngine->dispatchMenuItemEvent(nullptr), 0);
    EXPECT_EQ(got(), "<nil>");
    EXPECT_EQ(lua_gettop(L), 0);
}

// The points are whatever the director's conversion gives (NaN without a GL view), so they are
// compared with it, NaN matching NaN.
bool samePoint(double a, float b) {
    return (std::isnan(a) && std::isnan(b)) || a == static_cast<double>(b);
}

TEST_F(LuaEngineTest, TouchesGoInGLCoordinatesInAddressOrder) {
    CCDirector* director = CCDirector::sharedDirector();
    CCTouch* t1 = new CCTouch();
    CCTouch* t2 = new CCTouch();
    t1->setTouchInfo(3, 10, 20);
    t2->setTouchInfo(4, 30, 40);
    CCSet* set = new CCSet();
    set->addObject(t1);
    set->addObject(t2);
    // The set is ordered by pointer, and the allocator decides which touch has the lower address,
    // so the expected order is worked out here.
    CCTouch* ordered[2] = {t1 < t2 ? t1 : t2, t1 < t2 ? t2 : t1};

    run("function touches(phase, t) gotPhase, gotTable = phase, t end");
    luaEngine->executeTouchesEvent(ref("touches"), 1, set);
    EXPECT_EQ(globalString("gotPhase"), "moved");
    lua_getglobal(L, "gotTable");
    ASSERT_TRUE(lua_istable(L, -1));
    ASSERT_EQ(lua_objlen(L, -1), 6u);
    // The table is flat, with x, y and id per touch: entries 1 to 3, then 4 to 6. Each pushed
    // value moves the table one place down, hence -1, -2 and -3, until the pop brings it back to
    // the top.
    for (int n = 0; n < 2; ++n) {
        CCPoint p = director->convertToGL(ordered[n]->getLocationInView());
        lua_rawgeti(L, -1, 3 * n + 1);
        EXPECT_TRUE(samePoint(lua_tonumber(L, -1), p.x));
        lua_rawgeti(L, -2, 3 * n + 2);
        EXPECT_TRUE(samePoint(lua_tonumber(L, -1), p.y));
        lua_rawgeti(L, -3, 3 * n + 3);
        EXPECT_EQ(lua_tointeger(L, -1), ordered[n]->getID());
        lua_pop(L, 3);
    }
    lua_settop(L, 0);
    // Phase 4 has no name, so the handler is not called.
    luaEngine->executeTouchesEvent(handler, 4, set);
    EXPECT_EQ(got(), "<nil>");

    run("function touch(phase, x, y) tp, tx, ty = phase, x, y; return true end");
    // The script's true comes back as 1.
    EXPECT_EQ(luaEngine->executeTouchEvent(ref("touch"), 0, t1), 1);
    CCPoint p = director->convertToGL(t1->getLocationInView());
    EXPECT_EQ(globalString("tp"), "began");
    EXPECT_TRUE(samePoint(globalNumber("tx"), p.x));
    EXPECT_TRUE(samePoint(globalNumber("ty"), p.y));
    EXPECT_EQ(luaEngine->executeTouchEvent(handler, 7, t1), 0);
    set->release();
    t1->release();
    t2->release();
}

TEST_F(LuaEngineTest, NotificationsReachTheObserverHandler) {
    CCNotificationCenter* center = new CCNotificationCenter();
    CCNode* target = CCNode::create();
    center->registerScriptObserver(target, handler, "level.up");
    luaEngine->dispatchNotificationEvent(center, "level.up");
    EXPECT_EQ(got(), "n:1|string:level.up");
    // No observer is registered under this name, so the handler stays idle.
    luaEngine->dispatchNotificationEvent(center, "other");
    EXPECT_EQ(got(), "<nil>");
    center->unregisterScriptObserver(target, "level.up");
    center->release();
}

TEST_F(LuaEngineTest, ParseConfigText) {
    // The script function is not defined yet, which gives false and not an error.
    EXPECT_FALSE(luaEngine->parseConfigText(1, "{}"));
    EXPECT_EQ(lua_gettop(L), 0);
    run("function __onParseConfig(kind, text) seen = kind .. ':' .. text; return answer end");
    // The answers are pasted in as Lua source. A 0 counts as false here, although Lua itself
    // treats it as true.
    struct Case {
        const char* answer;
        bool result;
    } cases[] = {{"true", true}, {"1", true}, {"false", false}, {"0", false}, {"nil", false}};
    for (const Case& c : cases) {
        run(std::string("answer = ") + c.answer);
        EXPECT_EQ(luaEngine->parseConfigText(1, "{\"Triggers\":[]}"), c.result) << c.answer;
        EXPECT_EQ(globalString("seen"), "1:{\"Triggers\":[]}");
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(LuaEngineTest, ScriptErrorsInHandlersReturnZero) {
    // Replaces the error hook with a counter, which the three failing calls below must bring to 3.
    run("__G__TRACKBACK__ = function(m) errors = (errors or 0) + 1 end");
    const int bad = ref("function() local t = nil; return t.field end");
    EXPECT_EQ(luaEngine->dispatchEvent(bad, "x"), 0);
    EXPECT_EQ(luaEngine->dispatchScheduleEvent(bad, 1), 0);
    EXPECT_EQ(luaEngine->executeKeypadEvent(bad, 1), 0);
    EXPECT_EQ(globalNumber("errors"), 3);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(luaEngine->getScriptKind(), kScriptTypeLua);
}

} // namespace
