/*
 * Checks how values cross between C++ and Lua. LuaCppArg holds one integer, string or pointer;
 * LuaCppData passes an array of them to a named global function and fills another array from its
 * results. RunBuffer compiles and runs a piece of script text. Failures come back as false, and
 * the Lua stack must be as high after a call as before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "LuaCppData.h"
#include "support/lua_host_fixture.h"

using namespace engine;
using scripting_test::LuaHostTest;

namespace {

class LuaCppDataTest : public LuaHostTest {
protected:
    LuaCppData* data = LuaCppData::getInstance();
};

TEST(LuaCppArg, StorageAndCopies) {
    LuaCppArg a;
    EXPECT_EQ(a.GetTag(), LuaCppArg::kTagInt64);
    EXPECT_EQ(a.GetInt64(), 0);

    // The two sides of the inline limit: 255 characters stay inside the object, 256 do not.
    const std::string s255(255, 'a'), s256(256, 'b');
    a.SetString(s255.c_str());
    EXPECT_TRUE(a.IsInline());
    a.SetString(s256.c_str());
    EXPECT_FALSE(a.IsInline());
    EXPECT_EQ(a.GetStringLength(), 256u);

    LuaCppArg b = a; // a deep copy: each frees its own text
    a.SetString("short");
    EXPECT_EQ(std::string(b.GetString()), s256);
    // Self-assignment must not free the text it is about to copy; a then gets the 256 characters
    // in place of its short text.
    b = b;
    a = b;
    EXPECT_EQ(std::string(a.GetString(), a.GetStringLength()), s256);
    // The move turns a back into an integer, so only c is left to free the text.
    LuaCppArg c = std::move(a);
    EXPECT_EQ(c.GetStringLength(), 256u);
    EXPECT_EQ(a.GetTag(), LuaCppArg::kTagInt64);

    // The source lies in the buffer being replaced, so the five bytes must be copied before the
    // old text is freed.
    c.SetString(c.GetString() + 10, 5); // from its own buffer
    EXPECT_STREQ(c.GetString(), "bbbbb");
    c.SetString(nullptr);
    EXPECT_EQ(c.GetTag(), LuaCppArg::kTagString);
    EXPECT_STREQ(c.GetString(), "");
    int x = 0;
    c.SetPointer(&x);
    EXPECT_EQ(c.GetPointer(), &x);
}

TEST_F(LuaCppDataTest, ArgumentsReachTheScriptUnchanged) {
    // Records strings by length, numbers without a fraction and other values by type name, then
    // returns its arguments so that one call tests both directions.
    run(R"(
        function echo(...)
            local out = {}
            for i = 1, select('#', ...) do
                local v = select(i, ...)
                out[i] = type(v) == 'string' and #v or (type(v) == 'number' and string.format('%.0f', v) or type(v))
            end
            joined = table.concat(out, ',')
            return ...
        end
    )");
    char marker[] = "ptr";
    LuaCppArg args[5];
    args[0].SetString(std::string(255, 'x').c_str());
    args[1].SetString(std::string(256, 'y').c_str());
    // This is 9007199254740993, which has no exact double; Lua sees the even neighbour
    // 9007199254740992, and that is also what returns.
    args[2].SetInt64((int64_t(1) << 53) + 1);
    args[3].SetPointer(marker);
    args[4].SetString("a\0b", 3);
    LuaCppArg results[5];
    const int top = lua_gettop(L);
    ASSERT_TRUE(data->CallLuaFunction("echo", args, 5, results, 5));
    EXPECT_EQ(globalString("joined"), "255,256,9007199254740992,userdata,3");
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(results[0].GetStringLength(), 255u);
    EXPECT_EQ(results[1].GetStringLength(), 256u);
    EXPECT_EQ(results[2].GetInt64(), int64_t(1) << 53);
    EXPECT_STREQ(results[3].GetString(), "ptr"); // a light user datum comes back as the text it points to
    EXPECT_EQ(std::string(results[4].GetString(), results[4].GetStringLength()), std::string("a\0b", 3));
}

TEST_F(LuaCppDataTest, ResultsByType) {
    run(R"(
        function f39() return 3.9 end
        function fm39() return -3.9 end
        function nothing() end
        function huge() return 1e300, -1e300, 0/0 end
        function mixed() return 'a', 7, true, 'never read' end
        function text() return textPointer end
        function long() return string.rep('z', 17 * 1024 * 1024) end
        function boom() error('boom') end
    )");
    LuaCppArg r[4];
    // Fractions are cut towards zero: 3.9 gives 3 and -3.9 gives -3, not -4.
    ASSERT_TRUE(data->CallLuaFunction("f39", nullptr, 0, r, 1));
    EXPECT_EQ(r[0].GetInt64(), 3);
    ASSERT_TRUE(data->CallLuaFunction("fm39", nullptr, 0, r, 1));
    EXPECT_EQ(r[0].GetInt64(), -3);
    EXPECT_FALSE(data->CallLuaFunction("nothing", nullptr, 0, r, 1));
    // Numbers beyond the integer range stop at its ends, and NaN becomes 0.
    ASSERT_TRUE(data->CallLuaFunction("huge", nullptr, 0, r, 3));
    EXPECT_EQ(r[0].GetInt64(), INT64_MAX);
    EXPECT_EQ(r[1].GetInt64(), INT64_MIN);
    EXPECT_EQ(r[2].GetInt64(), 0);

    // The 55 must give way to 7: results ahead of the boolean are stored, even though the boolean
    // makes the call fail.
    r[1].SetInt64(55);
    EXPECT_FALSE(data->CallLuaFunction("mixed", nullptr, 0, r, 4));
    EXPECT_STREQ(r[0].GetString(), "a");
    EXPECT_EQ(r[1].GetInt64(), 7);
    EXPECT_EQ(r[2].GetTag(), LuaCppArg::kTagInt64);

    static const char kNative[] = "native text";
    lua_pushlightuserdata(L, const_cast<char*>(kNative));
    lua_setglobal(L, "textPointer");
    ASSERT_TRUE(data->CallLuaFunction("text", nullptr, 0, r, 1));
    EXPECT_STREQ(r[0].GetString(), "native text");

    // Lengths past 24 bits are kept whole.
    ASSERT_TRUE(data->CallLuaFunction("long", nullptr, 0, r, 1));
    // The length is 17825792, while 24 bits end at 16777215.
    EXPECT_EQ(r[0].GetStringLength(), 17u * 1024 * 1024);

    // A script error, an unknown or null name, a negative count and a count without its array must
    // all leave the stack as it was.
    const int top = lua_gettop(L);
    EXPECT_FALSE(data->CallLuaFunction("boom", nullptr, 0, r, 1));
    EXPECT_FALSE(data->CallLuaFunction("notDefined", nullptr, 0, r, 1));
    EXPECT_FALSE(data->CallLuaFunction(nullptr, nullptr, 0, nullptr, 0));
    EXPECT_FALSE(data->CallLuaFunction("f39", nullptr, 1, r, 1));
    EXPECT_FALSE(data->CallLuaFunction("f39", nullptr, 0, nullptr, 1));
    EXPECT_FALSE(data->CallLuaFunction("f39", nullptr, -1, r, 1));
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LuaCppDataTest, RunBuffer) {
    const std::string bytecode =
        (run("bc = string.dump(function() ranBytecode = true end)"), globalString("bc"));
    // A length of -1 is this table's mark for the whole text; the others go to RunBuffer as they
    // are. Length 28 ends right behind the two dashes, so the words after them stay out of the
    // chunk.
    struct Case {
        const char* text;
        long length;
        bool ok;
    } cases[] = {
        {"ranBuffer = 1", -1, true},
        {nullptr, 5, false},
        {"x = 1", 0, false},
        {"x = 1", -5, false},
        {"this is not lua", -1, false},
        {"error('run')", -1, false},
        {"ranBuffer = ranBuffer + 1 -- trailing garbage follows", 28, true},
        {bytecode.data(), static_cast<long>(bytecode.size()), false},
    };
    for (const Case& c : cases) {
        long len = c.length == -1 ? static_cast<long>(std::strlen(c.text)) : c.length;
        const int top = lua_gettop(L);
        EXPECT_EQ(data->RunBuffer(c.text, len), c.ok) << (c.text ? c.text : "(null)");
        EXPECT_EQ(lua_gettop(L), top);
    }
    // Set to 1 by the first row and raised once by the row of length 28.
    EXPECT_EQ(globalNumber("ranBuffer"), 2);
    // The global is still unset, so the bytecode was refused before it ran.
    EXPECT_EQ(globalString("ranBytecode"), "<nil>");
}

} // namespace
