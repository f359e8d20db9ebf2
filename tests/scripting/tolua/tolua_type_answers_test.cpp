#include <gtest/gtest.h>

#include <string>

#include "tolua/tolua_conversions.h"
#include "tolua/tolua_fix.h"
#include "support/tolua_test_state.h"

using scripting_test::runLua;
using scripting_test::TObject;

namespace {

// A state whose "TDerived" derives from "TBase", or from nothing.
lua_State* openState(bool derived) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_usertype(L, "TBase");
    tolua_usertype(L, "TDerived");
    tolua_cclass(L, "TBase", "TBase", "", nullptr);
    tolua_cclass(L, "TDerived", "TDerived", derived ? "TBase" : "", nullptr);
    tolua_endmodule(L);
    toluafix_createRefTables(L);
    return L;
}

bool passesAsBase(lua_State* L, TObject* object) {
    toluafix_pushusertype(L, object, "TDerived");
    tolua_Error err;
    const bool passes = toluafix_isusertype(L, -1, "TBase", 0, &err) != 0;
    lua_pop(L, 1);
    return passes;
}

const void* derivedClassTable(lua_State* L) {
    luaL_getmetatable(L, "TDerived");
    const void* table = lua_topointer(L, -1);
    lua_pop(L, 1);
    return table;
}

// The answers of a closed state are gone with it, even where a later state's class table takes the
// address of one of its class tables.
TEST(ToluaTypeAnswers, ALaterStateAnswersForItsOwnClasses) {
    TObject object;
    const void* earlier = nullptr;
    int reused = 0;
    for (int round = 0; round < 6; ++round) {
        const bool derived = round % 2 == 0;
        lua_State* L = openState(derived);
        EXPECT_EQ(passesAsBase(L, &object), derived) << "round " << round;
        EXPECT_EQ(passesAsBase(L, &object), derived) << "round " << round << ", answered again";
        reused += derivedClassTable(L) == earlier;
        earlier = derivedClassTable(L);
        lua_close(L);
    }
    EXPECT_GT(reused, 0) << "no class table took the address of a closed state's";
}

// What the checks found is kept out of the class tables: they hold names only.
TEST(ToluaTypeAnswers, ClassTablesKeepNamesOnly) {
    lua_State* L = openState(true);
    TObject object;
    ASSERT_TRUE(passesAsBase(L, &object));
    toluafix_pushusertype(L, &object, "TDerived");
    EXPECT_EQ(toluafix_tousertype<TObject>(L, -1, nullptr), &object); // reads the class's box table
    lua_setglobal(L, "value");
    EXPECT_EQ(runLua(L, "for _, class in ipairs({ TBase, TDerived, getmetatable(value) }) do\n"
                        "  for key in pairs(class) do assert(type(key) == 'string', tostring(key)) end\n"
                        "end"),
              "");
    lua_close(L);
}

} // namespace
