#ifndef TESTS_SUPPORT_TOLUA_TEST_STATE_H
#define TESTS_SUPPORT_TOLUA_TEST_STATE_H

// A bare script state with three tolua++ classes, bound the way generated bindings bind them:
// "TBase" with method get(), "TDerived" deriving from it, and the unrelated "TOther".

#include <lua.hpp>
#include <tolua++.h>

#include <string>

namespace scripting_test {

struct TObject {
    int value = 0;
};

inline int tbase_get(lua_State* L) {
    auto* self = static_cast<TObject*>(tolua_tousertype(L, 1, nullptr));
    if (!self)
        return luaL_error(L, "invalid 'self' in function 'get'");
    lua_pushinteger(L, self->value);
    return 1;
}

inline void openTestTypes(lua_State* L) {
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_usertype(L, "TBase");
    tolua_usertype(L, "TDerived");
    tolua_usertype(L, "TOther");
    tolua_cclass(L, "TBase", "TBase", "", nullptr);
    tolua_beginmodule(L, "TBase");
    tolua_function(L, "get", tbase_get);
    tolua_endmodule(L);
    tolua_cclass(L, "TDerived", "TDerived", "TBase", nullptr);
    tolua_cclass(L, "TOther", "TOther", "", nullptr);
    tolua_beginmodule(L, "TOther");
    tolua_function(L, "get", tbase_get);
    tolua_endmodule(L);
    tolua_endmodule(L);
}

// Runs a chunk; returns "" on success or the error message.
inline std::string runLua(lua_State* L, const char* code) {
    int top = lua_gettop(L);
    std::string err;
    if (luaL_loadstring(L, code) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* msg = lua_tostring(L, -1);
        err = msg ? msg : "(non-string error)";
    }
    lua_settop(L, top);
    return err;
}

} // namespace scripting_test

#endif
