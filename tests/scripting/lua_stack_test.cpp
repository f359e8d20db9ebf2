/*
 * Tests the wrapper around the Lua stack together with the script engine: running text and
 * handlers, converting arguments and results, reporting errors, object identity and ending a
 * script through os.exit. A typical test gets a handler id from ref, pushes arguments, executes
 * the handler, then checks the result and the height of the raw Lua stack. Errors are observed by
 * replacing the global __G__TRACKBACK__ with a function that records its message. A few cases use
 * a stack, a process or an engine of their own.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cocoa/CCArray.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCString.h"
#include "LuaCppData.h"
#include "LuaProtectedFinalizers.h"
#include "support/lua_host_fixture.h"

using namespace engine;
using scripting_test::LuaHostTest;

namespace {

class LuaStackTest : public LuaHostTest {};

// Numbers are cut toward zero, so 3.9 gives 3 and -3.9 gives -3, and numeric text is converted the
// same way. Booleans become 1 or 0, while other values and a missing result become 0. Numbers
// outside the int range stop at its limits, NaN gives 0, and of several results the first one
// counts.
TEST_F(LuaStackTest, ExecuteConvertsTheOneResult) {
    struct Case {
        const char* body;
        int result;
    } cases[] = {
        {"return 3.9", 3},
        {"return -3.9", -3},
        {"return '42'", 42},
        {"return ' 4.7 '", 4},
        {"return 'abc'", 0},
        {"return true", 1},
        {"return false", 0},
        {"return nil", 0},
        {"return {}", 0},
        {"", 0},
        {"return 7, 8", 7},
        {"return 1e20", 2147483647},
        {"return -1e20", -2147483647 - 1},
        {"return 0/0", 0},
    };
    for (const Case& c : cases) {
        lua_pushinteger(L, 99); // a value below the call stays
        EXPECT_EQ(stack->runScriptString(c.body), c.result) << c.body;
        // The height must be 1 in every case: the result has been taken off and the 99 is still
        // there.
        EXPECT_EQ(lua_gettop(L), 1) << c.body;
        stack->clean();
    }
}

TEST_F(LuaStackTest, ErrorsGoToTheTracebackAndLeaveTheStackAsBefore) {
    const int h = ref("function(a, b) error('bad ' .. a .. b) end");
    // The first pass sets the report function to the number 5, which must be passed over quietly.
    // The second installs a real function, whose own return value 'ignored' must not reach the
    // caller.
    for (bool withTraceback : {false, true}) {
        run(withTraceback ? "__G__TRACKBACK__ = function(msg) caught = msg; return 'ignored' end"
                          : "__G__TRACKBACK__ = 5; caught = nil");
        lua_pushstring(L, "below");
        ASSERT_TRUE(stack->pushHandler(h));
        stack->pushText("x");
        stack->pushInteger(1);
        // Uses up the handler and its two arguments, so that only "below" remains although the
        // call failed.
        EXPECT_EQ(stack->execute(2), 0);
        ASSERT_EQ(lua_gettop(L), 1);
        EXPECT_STREQ(lua_tostring(L, 1), "below");
        stack->clean();
        if (withTraceback) {
            EXPECT_NE(globalString("caught").find("bad x1"), std::string::npos);
        } else {
            EXPECT_EQ(globalString("caught"), "<nil>");
        }
    }
    // A text that does not compile: nothing runs, 0.
    EXPECT_EQ(luaEngine->runScriptString("this is not lua"), 0);
    // A null script is accepted and gives 0, like a text that does not compile.
    EXPECT_EQ(luaEngine->runScriptString(nullptr), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, ExecuteHandlerPassesArgumentsInOrderAndEmptiesTheStack) {
    const int h = ref("function(...) seen = table.concat({...}, ','); return select('#', ...) end");
    // This value lies beneath the arguments to show that executeHandler empties the whole stack,
    // whereas execute leaves what was below the call.
    lua_pushstring(L, "unrelated");
    stack->pushInteger(1);
    stack->pushText("two");
    stack->pushBool(true);
    EXPECT_EQ(stack->executeHandler(h, 3), 0); // a boolean cannot be concatenated: the call fails
    EXPECT_EQ(lua_gettop(L), 0);

    stack->pushInteger(1);
    stack->pushText("two");
    stack->pushNumber(2.5f);
    // The handler returns its argument count, so 3 shows that all the arguments arrived; the
    // global seen shows their order.
    EXPECT_EQ(stack->executeHandler(h, 3), 3);
    EXPECT_EQ(globalString("seen"), "1,two,2.5");
    EXPECT_EQ(lua_gettop(L), 0);

    // No function behind the id: nothing is called, the stack is still emptied.
    stack->pushInteger(5);
    // An id with no function behind it gives 0, just as a failed call does, so callers cannot tell
    // the two apart by the result.
    EXPECT_EQ(stack->executeHandler(h + 1000, 1), 0);
    EXPECT_EQ(stack->executeHandler(0, 0), 0);
    EXPECT_EQ(lua_gettop(L), 0);

    luaEngine->releaseScriptHandler(h);
    // Once released, the id no longer resolves: pushHandler reports false and leaves nothing on
    // the stack.
    EXPECT_FALSE(stack->pushHandler(h));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, ReturningArrayHoldsResultsLastFirst) {
    CCArray* array = CCArray::create();
    const int h = ref("function(a) return a * 2, 'text', true end");
    stack->pushInteger(21);
    // The numbers are the argument count and the result count. The handler returns 42, 'text',
    // true, and the array receives true, "text", 42, so index 0 holds the last result.
    EXPECT_EQ(stack->executeHandlerReturningArray(h, 1, 3, array), 1);
    ASSERT_EQ(array->count(), 3u);
    // The type is asserted with a dynamic_cast before each static_cast, so a wrong type stops the
    // test here and is not read as something else.
    ASSERT_NE(dynamic_cast<CCBool*>(array->objectAtIndex(0)), nullptr);
    EXPECT_TRUE(static_cast<CCBool*>(array->objectAtIndex(0))->getValue());
    ASSERT_NE(dynamic_cast<CCString*>(array->objectAtIndex(1)), nullptr);
    EXPECT_STREQ(static_cast<CCString*>(array->objectAtIndex(1))->getCString(), "text");
    ASSERT_NE(dynamic_cast<CCDouble*>(array->objectAtIndex(2)), nullptr);
    EXPECT_EQ(static_cast<CCDouble*>(array->objectAtIndex(2))->getValue(), 42.0);
    EXPECT_EQ(lua_gettop(L), 0);

    // Missing handler: 1 and an unchanged array; null array or an error: 0.
    stack->pushInteger(1);
    EXPECT_EQ(stack->executeHandlerReturningArray(h + 500, 1, 1, array), 1);
    stack->pushInteger(1);
    EXPECT_EQ(stack->executeHandlerReturningArray(h, 1, 1, nullptr), 0);
    stack->pushInteger(1);
    EXPECT_EQ(stack->executeHandlerReturningArray(ref("function() error('x') end"), 1, 1, array), 0);
    stack->clean();
    stack->pushInteger(1);
    // Asking for zero results is refused with 0 as well. The array still holds the three entries
    // of the first call, so none of the later calls added to it.
    EXPECT_EQ(stack->executeHandlerReturningArray(h, 1, 0, array), 0);
    EXPECT_EQ(array->count(), 3u);
    EXPECT_EQ(lua_gettop(L), 0);
}

// Results that hold no engine object (nil, tables, functions, foreign user data) keep their place
// as plain objects and are never read as engine objects.
TEST_F(LuaStackTest, ReturningArrayKeepsPositionsForForeignValues) {
    CCNode* node = CCNode::create();
    stack->pushEngineObject(node, "CCNode");
    lua_setglobal(L, "node");
    CCArray* array = CCArray::create();
    const int h = ref("function() return node, nil, {}, io.stdout, print, newproxy(false) end");
    stack->pushInteger(0);
    ASSERT_EQ(stack->executeHandlerReturningArray(h, 1, 6, array), 1);
    ASSERT_EQ(array->count(), 6u);
    // The node was the first of six results, so it ends up at the last index.
    EXPECT_EQ(array->objectAtIndex(5), node);
    // Indexes 0 to 4 stand for the proxy, print, io.stdout, the empty table and nil, in that
    // order. If nil were left out, the count would be 5 and the entries after it would shift.
    for (unsigned int i = 0; i < 5; ++i) {
        CCObject* o = array->objectAtIndex(i);
        EXPECT_NE(o, node);
        EXPECT_EQ(dynamic_cast<CCNode*>(o), nullptr);
        EXPECT_EQ(dynamic_cast<CCString*>(o), nullptr);
    }
}

TEST_F(LuaStackTest, ReportAssertRaisesOnlyInsideACall) {
    // With no script running there is no call to raise the error in, so the report is declined
    // with false.
    EXPECT_FALSE(luaEngine->reportAssert("outside"));
    lua_pushcfunction(L, [](lua_State*) -> int {
        // Inside a call the report raises a Lua error and does not come back, so the return below
        // is not reached. A null message is reported as "unknown".
        CCLuaEngine::defaultEngine()->reportAssert(nullptr);
        return 0;
    });
    lua_setglobal(L, "assertNull");
    lua_pushcfunction(L, [](lua_State*) -> int {
        CCLuaEngine::defaultEngine()->reportAssert("index out of range");
        return 0;
    });
    lua_setglobal(L, "assertMsg");
    run("__G__TRACKBACK__ = function(m) msgs = (msgs or '') .. m .. '|' end");
    EXPECT_EQ(luaEngine->runScriptString("assertMsg(); reached = true"), 0);
    EXPECT_EQ(luaEngine->runScriptString("assertNull()"), 0);
    // The script ended at the failed assert, before its second statement could set the global.
    EXPECT_EQ(globalString("reached"), "<nil>");
    const std::string msgs = globalString("msgs");
    EXPECT_NE(msgs.find("ASSERT FAILED ON LUA EXECUTE: index out of range|"), std::string::npos) << msgs;
    EXPECT_NE(msgs.find("ASSERT FAILED ON LUA EXECUTE: unknown|"), std::string::npos) << msgs;
    // The depth counter has to go down again when a call is left through an error, not just on a
    // normal return.
    EXPECT_EQ(stack->getCallDepth(), 0);
}

// No argument, nil and true mean status 0, and false means 1. Numbers are cut and limited as for
// script results: 2.9 gives 2 and 1e20 gives the largest int. The second argument changes nothing.
// The last case asks from inside a coroutine, so the request has to pass through coroutine.wrap to
// end the outer script too.
TEST_F(LuaStackTest, OsExitEndsTheScriptUnreportedWithTheLibraryStatus) {
    struct Case {
        const char* call;
        int status;
    } cases[] = {
        {"os.exit()", 0},
        {"os.exit(nil)", 0},
        {"os.exit(true)", 0},
        {"os.exit(false)", 1},
        {"os.exit(3)", 3},
        {"os.exit(-2)", -2},
        {"os.exit(' 4 ')", 4},
        {"os.exit(2.9)", 2},
        {"os.exit(1e20)", 2147483647},
        {"os.exit(0/0)", 0},
        {"os.exit(6, true)", 6},
        {"(function() local f = coroutine.wrap(function() os.exit(8) end); f() end)()", 8},
    };
    for (const Case& c : cases) {
        CCLuaStack* s = CCLuaStack::create(); // one each: the first request wins
        lua_State* S = s->getLuaState();
        // The recorder stores its message through tostring, so even a nil error would leave text
        // behind. The global stays nil only if the recorder was not called.
        const std::string code = std::string("__G__TRACKBACK__ = function(m) reported = tostring(m) end; ") +
                                 c.call + "; reached = true";
        EXPECT_EQ(s->runScriptString(code.c_str()), 0) << c.call;
        EXPECT_TRUE(s->isExitRequested()) << c.call;
        EXPECT_EQ(s->getExitStatus(), c.status) << c.call;
        // The two globals land at indexes 1 and 2 only because the run left the stack empty.
        lua_getglobal(S, "reported");
        lua_getglobal(S, "reached");
        EXPECT_TRUE(lua_isnil(S, 1)) << c.call << ": reported as " << lua_tostring(S, 1);
        EXPECT_TRUE(lua_isnil(S, 2)) << c.call << ": the script went on";
        lua_settop(S, 0);
    }
}

TEST_F(LuaStackTest, AfterOsExitNoCallRunsAScript) {
    run("__G__TRACKBACK__ = function(m) reported = (reported or '') .. tostring(m) .. '|' end");
    // Level 0 keeps the position out of the message, so the report is exactly "plain". It also
    // proves that the recorder works before the exit request.
    EXPECT_EQ(luaEngine->runScriptString("error('plain', 0)"), 0);
    const int h = ref("function(a) ran = (ran or 0) + 1; return a end");
    // A script's own pcall catches the request; the first status stays.
    const int quit = ref("function() local ok, e = pcall(os.exit, 5); caught = tostring(e); os.exit(6) end");
    stack->pushInteger(1);
    EXPECT_EQ(stack->executeHandler(h, 1), 1);
    // The pcall swallows the request for status 5 and the handler carries on, until os.exit(6)
    // ends it. The status remains 5.
    EXPECT_EQ(stack->executeHandler(quit, 0), 0);
    EXPECT_TRUE(stack->isExitRequested());
    EXPECT_EQ(stack->getExitStatus(), 5);

    // From here on the ways into Lua are tried one after another. They must return their values
    // without running anything, and the checks at the end show whether one of them did.
    stack->pushInteger(2);
    EXPECT_EQ(stack->executeHandler(h, 1), 0);
    EXPECT_EQ(luaEngine->runScriptString("ran = 100"), 0);
    // Calling the global error would add a report if it really ran, and so would the
    // CallLuaFunction check below.
    EXPECT_EQ(luaEngine->callGlobalFunction("error"), 0);
    CCArray* results = CCArray::create();
    EXPECT_EQ(stack->executeHandlerReturningArray(h, 0, 1, results), 0);
    EXPECT_EQ(results->count(), 0u);
    writeFile("first/plain.lua", "ran = 200");
    EXPECT_EQ(stack->runScriptFile("plain.lua"), 1);
    // The 9 is the length of the text in bytes.
    EXPECT_FALSE(LuaCppData::getInstance()->RunBuffer("ran = 300", 9));
    EXPECT_FALSE(LuaCppData::getInstance()->CallLuaFunction("error", nullptr, 0, nullptr, 0));

    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(stack->getCallDepth(), 0);
    // Only the call made before the exit request counted. A further handler call would have given
    // 2, and the three assignments 100, 200 or 300.
    EXPECT_EQ(globalNumber("ran"), 1);
    EXPECT_EQ(globalString("reported"), "plain|");
    EXPECT_EQ(globalString("caught"), "exit requested: the client is ending");
}

TEST_F(LuaStackTest, ErrorReportsSeeTheFailingFunctionAtLevelTwo) {
    // The report passes through the stack's own handler; the levels a report skips must not change.
    run("function failing() error('x') end\n"
        "__G__TRACKBACK__ = function(m) traceback = debug.traceback('', 2) end");
    EXPECT_EQ(luaEngine->runScriptString("failing()"), 0);
    const std::string traceback = globalString("traceback");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(traceback.rfind("\nstack traceback:\n\t[C]: in function 'error'\n\t[string", 0), 0u)
        << traceback;
    // Finds the line after the one for 'error'. The name 'failing' must appear before that line
    // ends, which makes it the direct caller in the traceback and not some deeper frame.
    const size_t third = traceback.find("\n\t", traceback.find("'error'"));
    EXPECT_NE(traceback.find("in function 'failing'\n"), std::string::npos) << traceback;
    EXPECT_LT(traceback.find("in function 'failing'"), traceback.find('\n', third + 1)) << traceback;
}

TEST_F(LuaStackTest, GlobalCallsPrintAndSearchPath) {
    run("function f() return 5 end; notFunction = 3");
    EXPECT_EQ(luaEngine->callGlobalFunction("f"), 5);
    // A global that is not a function gives 0, as does a missing one, and neither leaves a value
    // on the stack.
    EXPECT_EQ(luaEngine->callGlobalFunction("notFunction"), 0);
    EXPECT_EQ(luaEngine->callGlobalFunction("missing"), 0);
    EXPECT_EQ(lua_gettop(L), 0);

    // The output is captured to show that a script's print writes nothing to stdout and still
    // raises no error for nil or a table.
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("print('hidden', 1, nil, {})"), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // The comma operator first runs the script that copies package.path into a global, then reads
    // that global.
    const std::string before = (run("p0 = package.path"), globalString("p0"));
    // Empty and null directories must leave the path unchanged; an empty one would otherwise add
    // "/?.lua".
    stack->prependScriptSearchPath("");
    stack->prependScriptSearchPath(nullptr);
    EXPECT_EQ((run("p1 = package.path"), globalString("p1")), before);
    // The two methods work at opposite ends: this one puts its directory in front, so it is
    // searched first, and addScriptSearchPath appends.
    stack->prependScriptSearchPath("/w/Wildmarch/ResourcesEncode");
    luaEngine->addScriptSearchPath("/extra");
    EXPECT_EQ((run("p2 = package.path"), globalString("p2")),
              "/w/Wildmarch/ResourcesEncode/?.lua;" + before + ";/extra/?.lua");
}

// Index 1 belongs to the loader that looks in package.preload, so modules preloaded by the host
// still win. The new loader comes next, ahead of the ones that search files. The total is checked
// after the null loader was passed, so an entry made for it would show.
TEST_F(LuaStackTest, AddedLoadersGoSecond) {
    luaEngine->addModuleLoader([](lua_State* s) -> int {
        lua_pushstring(s, "from the newest loader");
        return 1;
    });
    luaEngine->addModuleLoader(nullptr);
    EXPECT_EQ(
        run("assert(#package.loaders == 6); assert(package.loaders[2]('x') == 'from the newest loader')"),
        "");
}

TEST_F(LuaStackTest, PushesOfTextsAndVariants) {
    // The explicit length keeps the zero byte in the middle, so all three bytes must arrive. A
    // null text becomes nil even when a length is given, and a negative length gives an empty
    // string, not a huge one.
    stack->pushTextWithLength("a\0b", 3);
    stack->pushText(nullptr);
    stack->pushTextWithLength(nullptr, 4);
    stack->pushTextWithLength("abc", -2);
    size_t len = 0;
    lua_tolstring(L, 1, &len);
    EXPECT_EQ(len, 3u);
    EXPECT_TRUE(lua_isnil(L, 2));
    EXPECT_TRUE(lua_isnil(L, 3));
    EXPECT_STREQ(lua_tostring(L, 4), "");
    stack->clean();

    CCNode* node = CCNode::create();
    CCLuaVariantDict inner{{"b", CCLuaVariant::booleanValue(true)}, {"a", CCLuaVariant::floatValue(0.5f)}};
    CCLuaVariantArray items{CCLuaVariant::intValue(1), CCLuaVariant::stringValue("two"),
                            CCLuaVariant::dictValue(inner), CCLuaVariant::ccobjectValue(node, "CCNode")};
    // Arrays become tables counted from 1, dictionaries become tables with text keys, and the
    // object arrives under the class name given with it.
    stack->pushVariantArray(items);
    lua_setglobal(L, "v");
    EXPECT_EQ(run(R"(
        assert(#v == 4 and v[1] == 1 and v[2] == 'two')
        assert(v[3].a == 0.5 and v[3].b == true)
        assert(tolua.type(v[4]) == 'CCNode')
        local keys = {}
        for k in pairs(v[3]) do keys[#keys + 1] = k end
        assert(#keys == 2)
    )"),
              "");

    // Native data nested deeper than scripts need is cut, not pushed until the stack overflows.
    CCLuaVariant deep = CCLuaVariant::intValue(7);
    // Wraps the number in 300 arrays. The script then walks down through 64 tables and must find
    // nil below them, not the 7.
    for (int i = 0; i < 300; ++i)
        deep = CCLuaVariant::arrayValue({deep});
    stack->pushVariant(deep);
    lua_setglobal(L, "deep");
    EXPECT_EQ(run("local d, n = deep, 0; while type(d) == 'table' do d = d[1]; n = n + 1 end; assert(n == 64 "
                  "and d == nil)"),
              "");
}

// Follows ownership through the node's retain count. An object variant holds one reference for as
// long as it lives, and a copy takes its own.
TEST_F(LuaStackTest, VariantCopiesOwnTheirData) {
    int before = 0;
    CCNode* node = CCNode::create();
    before = static_cast<int>(node->retainCount());
    {
        CCLuaVariant a = CCLuaVariant::ccobjectValue(node, "CCNode");
        CCLuaVariant b = a;
        EXPECT_EQ(static_cast<int>(node->retainCount()), before + 2);
        CCLuaVariant c = CCLuaVariant::stringValue("x");
        c = b;
        // Assigning a variant to itself must keep its reference and its type name, which the next
        // check reads.
        c = c;
        EXPECT_EQ(c.getObjectTypename(), "CCNode");
        // Three variants held the node before this. Releasing b leaves a and c, hence the count of
        // before + 2, and turns b into a plain int.
        b.release();
        EXPECT_EQ(b.getType(), CCLuaVariant::kTypeInt);
        EXPECT_EQ(static_cast<int>(node->retainCount()), before + 2);
        CCLuaVariant d = CCLuaVariant::arrayValue({a, CCLuaVariant::stringValue("s")});
        // The source lies inside the array that the assignment replaces, so it has to be copied
        // before that array is freed.
        d = d.arrayValue()[0]; // assigned from a value it owns
        EXPECT_EQ(d.ccobjectValue(), node);
    }
    // Leaving the block destroys the variants, and the count must be back where it started, with
    // no reference lost or left over.
    EXPECT_EQ(static_cast<int>(node->retainCount()), before);
}

TEST_F(LuaStackTest, ObjectsKeepTheirFirstTypeAndDieInert) {
    CCNode* node = new CCNode();
    stack->pushEngineObject(node, "CCNode");
    lua_setglobal(L, "a");
    // A second push under another class name must return the same Lua value and not relabel it.
    // The registry table read below still maps the object's id to "CCNode".
    stack->pushEngineObject(node, "CCMenuItem");
    lua_setglobal(L, "b");
    EXPECT_EQ(node->m_nLuaID, static_cast<int>(node->m_uID));
    EXPECT_EQ(run("assert(rawequal(a, b)); assert(a:getObjectId() > 0)"), "");
    lua_getfield(L, LUA_REGISTRYINDEX, TOLUA_REFID_TYPE_MAPPING);
    lua_rawgeti(L, -1, node->m_nLuaID);
    EXPECT_STREQ(lua_tostring(L, -1), "CCNode");
    lua_settop(L, 0);

    node->release(); // its destructor tells the installed engine
    // The script still holds its value after the native object is gone. A method call on it must
    // raise an error and not touch freed memory.
    EXPECT_NE(run("a:getObjectId()").find("invalid 'self'"), std::string::npos);

    const int h = ref("print");
    // The function moves to a new, higher id. An id that is not in use gives -1.
    const int h2 = luaEngine->reassignScriptHandler(h);
    EXPECT_GT(h2, h);
    EXPECT_EQ(luaEngine->reassignScriptHandler(h2 + 100), -1);
    EXPECT_EQ(lua_gettop(L), 0);
}

// Light user data share one metatable; given a class table, none of them is a value of that class,
// before or after a method of the class has been looked up.
TEST_F(LuaStackTest, LightUserDataWithAClassMetatableFindNoMethods) {
    static int target = 0;
    lua_pushlightuserdata(L, &target);
    lua_setglobal(L, "light");
    // The real node is used before and after the light value borrows its metatable, to show that
    // it keeps working. The last line takes the metatable off again, since it would otherwise
    // apply to all light user data in this state.
    EXPECT_EQ(run("local node = CCNode:create()\n"
                  "assert(node:getPositionX() == 0)\n"
                  "debug.setmetatable(light, getmetatable(node))\n"
                  "assert(light.getPositionX == nil)\n"
                  "node:setPosition(3, 4)\n"
                  "assert(node:getPositionX() == 3)\n"
                  "debug.setmetatable(light, nil)"),
              "");
    EXPECT_EQ(lua_gettop(L), 0);
}

// Errors raised while a protected call's arguments are pushed, or in the code that pushes them, are
// the handler's: reported, the handler not called, the stack empty, and native frames unwound with
// their destructors (LuaJIT unwinds with the C++ unwinder).
TEST_F(LuaStackTest, ErrorsInsideTheProtectedCallAreReportedAndUnwindNativeFrames) {
    run("__G__TRACKBACK__ = function(m) reports = (reports or '') .. tostring(m) .. '|' end");
    const int h = ref("function(...) called = select('#', ...) end");
    // Sets its flag when its scope is left, which makes visible whether an error unwound the
    // native frame or jumped over it.
    struct Destructed {
        bool* flag;
        ~Destructed() { *flag = true; }
    };
    bool destroyed = false;
    lua_pushstring(L, "below"); // emptied, as every handler call empties the stack
    // The lambda pushes the arguments from inside the protected call, so an error raised there is
    // caught the same way as one in the handler.
    EXPECT_EQ(stack->callHandler(h,
                                 [&destroyed](CCLuaStack* s) {
                                     Destructed pending{&destroyed};
                                     s->pushInteger(1);
                                     luaL_error(s->getLuaState(), "raised in a push");
                                 }),
              0);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(globalString("called"), "<nil>");
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(stack->getCallDepth(), 0);

    destroyed = false;
    EXPECT_FALSE(stack->callProtected([&destroyed](lua_State* S) {
        Destructed pending{&destroyed};
        lua_pushnil(S);
        lua_error(S);
    }));
    EXPECT_TRUE(destroyed);
    // The second error value was nil, which the recorder turned into the text "nil". Both failures
    // were reported once, in order.
    EXPECT_EQ(globalString("reports"), "raised in a push|nil|");

    // A finalizer that an allocation of the push runs, raising: the collector reports its error, once,
    // and the push and the call go on.
    luaPushUnprotectedNewproxy(L);
    lua_setglobal(L, "unprotectedProxy");
    // A pause of 0 and a very large step multiplier make the collector work at almost any
    // allocation, so the push below should trigger the finalizer. The proxy is made inside a
    // coroutine so that no leftover slot on the main stack keeps it alive.
    run("reports = ''; collectgarbage('setpause', 0); collectgarbage('setstepmul', 1000000); "
        "collectgarbage()\n"
        "coroutine.wrap(function() local proxy = unprotectedProxy(true)\n"
        "getmetatable(proxy).__gc = function() error('raised by a finalizer', 0) end end)()");
    EXPECT_EQ(stack->callHandler(h, [](CCLuaStack* s) { s->pushText("a text the push allocates"); }), 0);
    // Puts back 200 for both settings, the usual Lua defaults.
    run("collectgarbage('setpause', 200); collectgarbage('setstepmul', 200)");
    EXPECT_EQ(globalNumber("called"), 1);
    EXPECT_EQ(globalString("reports"), "raised by a finalizer|");
    EXPECT_EQ(lua_gettop(L), 0);
}

// Finalizers that came due where the stack had no room for their frames run once the engine's call is
// over, before any later collection.
TEST_F(LuaStackTest, FinalizersWithNoRoomRunWhenTheCallReturns) {
    // The finalizer declares 200 locals, so its frame needs at least that many slots. The script
    // first finds the greatest recursion depth that works, by doubling and then halving the
    // interval, and goes down again to ten levels less. There it drops fifty proxies, collects,
    // and stores in waited how many finalizers have not run. The + 1 in rec prevents a tail call,
    // so each level really takes up stack.
    ASSERT_EQ(run(R"(
        local names = {}
        for i = 1, 200 do names[i] = 'v' .. i end
        local wide = loadstring('return function() local ' .. table.concat(names, ', ') ..
                                ' ran = ran + 1 end')()
        ran, waited = 0, -1
        local function bottom(search)
            if search then return collectgarbage('count') end
            coroutine.wrap(function()
                for _ = 1, 50 do getmetatable(newproxy(true)).__gc = wide end
            end)()
            collectgarbage()
            waited = 50 - ran
            return 0
        end
        local function rec(d, search)
            if d == 0 then return bottom(search) end
            return rec(d - 1, search) + 1
        end
        function dive()
            local lo, hi = 1, 1
            while pcall(rec, hi, true) do lo, hi = hi, hi * 2 end
            while hi - lo > 1 do
                local mid = math.floor((lo + hi) / 2)
                if pcall(rec, mid, true) then lo = mid else hi = mid end
            end
            rec(lo - 10, false)
        end)"),
              "");
    const int h = ref("dive");
    EXPECT_EQ(stack->callHandler(h, [](CCLuaStack*) {}), 0);
    // None of the fifty found room at the bottom of the recursion.
    EXPECT_EQ(globalNumber("waited"), 50);
    // All of them have run by the time callHandler returns, with no further collection asked for
    // here.
    EXPECT_EQ(globalNumber("ran"), 50);
}

// An error outside every protected call ends the process at once with a log line; no exit handler runs
// (static destructors would run over objects the frame still uses).
TEST_F(LuaStackTest, AnUnprotectedErrorEndsTheProcessWithoutExitHandlers) {
    // The block runs in a child process. Its stdout is sent to stderr because the pattern is
    // matched against stderr. If exit handlers ran, the registered one would end the child with
    // status 7, and the expected EXIT_FAILURE would not be seen.
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(fileno(stderr), fileno(stdout));
            std::atexit([] { _exit(7); });
            // On a thread of its own: no catch frame of the test's between the error and the stack's end.
            pthread_t thread;
            pthread_create(
                &thread, nullptr,
                [](void* state) -> void* {
                    // The state belongs to the parent thread, but that thread only waits in
                    // pthread_join, so the two do not use it at the same time.
                    lua_State* S = static_cast<lua_State*>(state);
                    lua_pushstring(S, "outside every call");
                    lua_error(S);
                    return nullptr;
                },
                L);
            pthread_join(thread, nullptr);
        },
        testing::ExitedWithCode(EXIT_FAILURE),
        "\\[LUA PANIC\\] unprotected error in call to Lua API: outside every call");
}

// Works without the fixture because it installs and removes engines itself. The registry owns the
// engine it is given, so first must not be used once null has been set.
TEST(LuaEngineLifetime, ReplacingTheEngineDeletesItAndANewOneStartsClean) {
    CCLuaEngine* first = CCLuaEngine::defaultEngine();
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(first);
    EXPECT_EQ(CCLuaEngine::defaultEngine(), first);
    first->runScriptString("leftover = 1");
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
    CCLuaEngine* second = CCLuaEngine::defaultEngine();
    // A global set in the first engine is missing here, which shows that the second one has a Lua
    // state of its own.
    lua_getglobal(second->getLuaStack()->getLuaState(), "leftover");
    EXPECT_TRUE(lua_isnil(second->getLuaStack()->getLuaState(), -1));
    second->getLuaStack()->clean();
    // The second engine is installed only to be removed again, so that it is deleted as well and
    // nothing stays behind for other tests.
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(second);
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
    CCPoolManager::purgePoolManager();
}

} // namespace
