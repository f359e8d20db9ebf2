/*
 * Exercises the Lua-to-native bridge with a made-up class whose methods are lambdas, called from
 * scripts through callStaticMethod. A call yields a success flag followed by the result or a
 * negative code. The fixture opens a new Lua state for a test but registers the class in a shared
 * registry, so tear-down has to take it out again. Further tests cover argument conversion,
 * function ids and their counts, the nesting limit and the registry's own checks.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "CCLuaBridgeRegistry.h"
#include "CCLuaObjcBridge.h"
#include "support/tolua_test_state.h"

using engine::CCLuaBridgeRegistry;
using engine::CCLuaBridgeValue;
using scripting_test::runLua;

namespace {

const char* const kTestClass = "WMBridgeTestClass";

class LuaObjcBridgeTest : public testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        registerObjcBridge(L);

        CCLuaBridgeRegistry* r = CCLuaBridgeRegistry::sharedRegistry();
        r->registerMethod(kTestClass, "version", "i",
                          [](const CCLuaBridgeValue*) { return CCLuaBridgeValue::integer(3); });
        r->registerMethod(kTestClass, "isReady", "c",
                          [](const CCLuaBridgeValue*) { return CCLuaBridgeValue::boolean(true); });
        // This lambda keeps the fixture's this pointer, so the registration must not outlive the
        // fixture object.
        r->registerMethod(kTestClass, "nothing", "v", [this](const CCLuaBridgeValue* a) {
            calledWithoutArgs = (a == nullptr);
            return CCLuaBridgeValue();
        });
        // The colon marks a method that takes an argument table. Scripts leave it out and call
        // 'echo'. The lambda dereferences its argument, so it relies on the bridge refusing a call
        // without a table, which the failure cases check with -5.
        r->registerMethod(kTestClass, "echo:", "@", [](const CCLuaBridgeValue* a) { return *a; });
        r->registerMethod(kTestClass, "half:", "f", [](const CCLuaBridgeValue* a) {
            const CCLuaBridgeValue* v = a->find("value");
            return CCLuaBridgeValue::number(v ? v->floatValue() / 2 : -1.0f);
        });
        r->registerMethod(kTestClass, "names", "@", [](const CCLuaBridgeValue*) {
            CCLuaBridgeValue d;
            d.set("first", CCLuaBridgeValue::string("ann"));
            d.set("second", CCLuaBridgeValue::string("bo"));
            return d;
        });
        r->registerMethod(kTestClass, "mixed", "@", [](const CCLuaBridgeValue*) {
            CCLuaBridgeValue inner;
            inner.set("flag", CCLuaBridgeValue::boolean(false));
            inner.set("count", CCLuaBridgeValue::integer(-4));
            CCLuaBridgeValue d;
            d.set("inner", inner);
            d.set("ratio", CCLuaBridgeValue::number(0.25f));
            d.set("other", CCLuaBridgeValue::object("<Thing 1>"));
            d.set("none", CCLuaBridgeValue());
            return d;
        });
        // Wraps a text in 200 dictionaries, one inside the other under the key x, which is far
        // more than the 64 levels a script gets to see.
        r->registerMethod(kTestClass, "deep", "@", [](const CCLuaBridgeValue*) {
            CCLuaBridgeValue v = CCLuaBridgeValue::string("bottom");
            for (int i = 0; i < 200; ++i) {
                CCLuaBridgeValue d;
                d.set("x", v);
                v = d;
            }
            return v;
        });
        r->registerMethod(kTestClass, "precise", "d",
                          [](const CCLuaBridgeValue*) { return CCLuaBridgeValue::number(1); });
        // The return type is spelled out because the body only throws, and a lambda without a
        // return statement would be deduced as void.
        r->registerMethod(kTestClass, "fail", "v", [](const CCLuaBridgeValue*) -> CCLuaBridgeValue {
            throw std::runtime_error("device said no");
        });
    }
    void TearDown() override {
        // Dropping the class also drops the lambda that points into this fixture, before the next
        // test registers the same names again.
        CCLuaBridgeRegistry::sharedRegistry()->unregisterClass(kTestClass);
        lua_close(L);
    }

    lua_State* L = nullptr;
    bool calledWithoutArgs = false;
};

// The codes tell the stages apart: -1 for a wrong number or type of arguments, -2 for an unknown
// class, -3 for a malformed method name, -5 for a missing method or one whose need for arguments
// does not match, and -4 for a native exception. The number 12 gives -2 and not -1, since Lua
// accepts a number where a string is wanted.
TEST_F(LuaObjcBridgeTest, FailureCodes) {
    struct Case {
        const char* call;
        int code;
    } cases[] = {
        {"B.callStaticMethod(C, 'version')", -1},
        {"B.callStaticMethod(C, 'version', nil, nil)", -1},
        {"B.callStaticMethod()", -1},
        {"B.callStaticMethod({}, 'version', nil)", -1},
        {"B.callStaticMethod(C, true, nil)", -1},
        {"B.callStaticMethod('NoSuchClass', 'version', nil)", -2},
        {"B.callStaticMethod(12, 'version', nil)", -2},
        {"B.callStaticMethod('CCDirector', 'sharedDirector', nil)", -2},
        {"B.callStaticMethod(C, '', nil)", -3},
        {"B.callStaticMethod(C, 'two words', nil)", -3},
        {"B.callStaticMethod(C, 'version', {})", -5},
        {"B.callStaticMethod(C, 'echo', nil)", -5},
        {"B.callStaticMethod(C, 'missing', nil)", -5},
        {"B.callStaticMethod(C, 'fail', nil)", -4},
    };
    for (const Case& c : cases) {
        // The checks run inside the script, so a wrong flag or code comes back as the error text
        // of runLua, which must be empty.
        std::string code = std::string("B = CCLuaObjcBridge; C = '") + kTestClass +
                           "'; local ok, r = " + c.call +
                           "; assert(ok == false, 'ok'); assert(r == " + std::to_string(c.code) +
                           ", 'code ' .. tostring(r))";
        // The capture is opened and closed within one pass, because the test framework allows only
        // one capture of stdout at a time.
        testing::internal::CaptureStdout();
        EXPECT_EQ(runLua(L, code.c_str()), "") << c.call;
        std::string out = testing::internal::GetCapturedStdout();
        if (c.code == -4) {
            EXPECT_EQ(out, "Engine: EXCEPTION THROW: device said no\n");
        }
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

// The fractions 0.25 and 2.5 are exact in a float, so they can be compared with == after passing
// through one.
TEST_F(LuaObjcBridgeTest, ReturnValuesByType) {
    EXPECT_EQ(runLua(L, R"(
        local B, C = CCLuaObjcBridge, 'WMBridgeTestClass'
        local ok, v = B.callStaticMethod(C, 'version', nil)
        assert(ok == true and v == 3)
        ok, v = B.callStaticMethod(C, 'isReady', nil)
        assert(ok == true and v == true)
        ok, v = B.callStaticMethod(C, 'names', nil)
        assert(ok and v.first == 'ann' and v.second == 'bo')
        ok, v = B.callStaticMethod(C, 'mixed', nil)
        assert(ok and v.inner.flag == false and v.inner.count == -4 and v.ratio == 0.25)
        assert(v.other == '<Thing 1>' and v.none == nil)
        ok, v = B.callStaticMethod(C, 'half', {value = 5})
        assert(ok and v == 2.5)
        ok, v = B.callStaticMethod(C, 'nothing', nil)
        assert(ok == true and v == nil)
    )"),
              "");
    // A nil argument table reaches the native method as a null pointer, not as an empty
    // dictionary.
    EXPECT_TRUE(calledWithoutArgs);

    testing::internal::CaptureStdout();
    // An unsupported return type does not fail the call: the script still gets true, but with nil
    // as the value, and a log line names the type.
    EXPECT_EQ(runLua(L,
                     "local ok, v = CCLuaObjcBridge.callStaticMethod('WMBridgeTestClass', 'precise', nil)\n"
                     "assert(ok == true and v == nil)"),
              "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Engine: not support return type = d\n");
}

// Seven entries go in and five come back. The nested table and the entry with a table as key are
// dropped, the key 7 turns into the text '7', and the function arrives as a positive number. The
// script leaves v global so that the native code below can read it.
TEST_F(LuaObjcBridgeTest, ArgumentTableConversion) {
    ASSERT_EQ(runLua(L, R"(
        f = function() end
        ok, v = CCLuaObjcBridge.callStaticMethod('WMBridgeTestClass', 'echo',
            {n = 1.1, b = true, s = 'text', f = f, t = {1}, [7] = 'seven', [{}] = 'skipped'})
    )"),
              "");
    lua_getglobal(L, "v");
    ASSERT_TRUE(lua_istable(L, -1));
    lua_getfield(L, -1, "n");
    // The number travels as a float, so it comes back as 1.1f widened to double, which is not
    // equal to the double 1.1.
    EXPECT_EQ(lua_tonumber(L, -1), static_cast<double>(1.1f));
    lua_pop(L, 1);
    EXPECT_EQ(runLua(L, R"(
        assert(ok == true)
        assert(v.b == true and v.s == 'text' and v.t == nil)
        assert(v['7'] == 'seven' and v[7] == nil)
        local count = 0
        for _ in pairs(v) do count = count + 1 end
        assert(count == 5, count)
        assert(type(v.f) == 'number' and v.f > 0)
    )"),
              "");
    lua_settop(L, 0);
}

TEST_F(LuaObjcBridgeTest, FunctionIdsAreStableAndCounted) {
    ASSERT_EQ(runLua(L, R"(
        f = function() end
        local _, a = CCLuaObjcBridge.callStaticMethod('WMBridgeTestClass', 'echo', {cb = f})
        local _, b = CCLuaObjcBridge.callStaticMethod('WMBridgeTestClass', 'echo', {cb = f})
        local _, c = CCLuaObjcBridge.callStaticMethod('WMBridgeTestClass', 'echo', {cb = function() end})
        assert(a.cb == b.cb and c.cb ~= a.cb)
        idA = a.cb
    )"),
              "");
    lua_getglobal(L, "f");
    int count = 0;
    // Passing f to echo twice has already counted it twice, so this third retain must give the
    // same id and a count of 3.
    int id = lua_bridge_retain_function(L, -1, &count);
    lua_getglobal(L, "idA");
    EXPECT_EQ(id, lua_tointeger(L, -1));
    EXPECT_EQ(count, 3);
    lua_pushnumber(L, 1);
    // A value that is not a function gets the id 0.
    EXPECT_EQ(lua_bridge_retain_function(L, -1, &count), 0);
    lua_settop(L, 0);
}

// The loop counts tables on the way down: of the 200 native levels 64 arrive, and the value below
// the last one is nil, not the text "bottom".
TEST_F(LuaObjcBridgeTest, DeepNativeValuesAreCutNotOverflowed) {
    EXPECT_EQ(runLua(L, R"(
        local ok, v = CCLuaObjcBridge.callStaticMethod('WMBridgeTestClass', 'deep', nil)
        assert(ok)
        local depth = 0
        while type(v) == 'table' do v = v.x; depth = depth + 1 end
        assert(depth == 64 and v == nil, depth)
    )"),
              "");
}

TEST(LuaBridgeRegistry, OnlyValidRegistrationsAreKept) {
    CCLuaBridgeRegistry* r = CCLuaBridgeRegistry::sharedRegistry();
    auto fn = [](const CCLuaBridgeValue*) { return CCLuaBridgeValue(); };
    EXPECT_FALSE(r->registerMethod("", "m", "v", fn));
    EXPECT_FALSE(r->registerMethod("K", "1m", "v", fn));
    EXPECT_FALSE(r->registerMethod("K", "m", "v", nullptr));
    // The rejected calls must not leave an empty class entry behind. The last two of them used a
    // valid class name, so this would show it.
    EXPECT_FALSE(r->hasClass("K"));
    EXPECT_TRUE(r->registerMethod("K", "set:", "v", fn));
    EXPECT_TRUE(r->hasClass("K"));
    EXPECT_NE(r->findMethod("K", "set:"), nullptr);
    // The registry compares full names, colon included; finding 'echo:' for a script's 'echo' is
    // up to the bridge.
    EXPECT_EQ(r->findMethod("K", "set"), nullptr);
    r->unregisterClass("K");
    EXPECT_FALSE(r->hasClass("K"));
}

} // namespace
