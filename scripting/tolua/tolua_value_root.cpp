#include "tolua/tolua_value_root.h"

namespace {

// Pushes the root table, creating it on first use.
void pushRootTable(lua_State* L) {
    lua_pushstring(L, TOLUA_VALUE_ROOT);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, TOLUA_VALUE_ROOT);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

} // namespace

bool tolua_hastype(lua_State* L, const char* type) {
    if (!type)
        return false;
    luaL_getmetatable(L, type);
    bool found = lua_istable(L, -1);
    lua_pop(L, 1);
    return found;
}

bool tolua_pushusertype_and_addtoroot(lua_State* L, void* value, const char* type) {
    if (!value || !tolua_hastype(L, type)) {
        lua_pushnil(L);
        return false;
    }
    tolua_pushusertype(L, value, type);
    tolua_add_value_to_root(L, value);
    return true;
}

void tolua_add_value_to_root(lua_State* L, void* ptr) {
    lua_pushvalue(L, -1); // value value
    pushRootTable(L);     // value value root
    lua_insert(L, -2);    // value root value
    lua_pushlightuserdata(L, ptr);
    lua_insert(L, -2); // value root ptr value
    lua_rawset(L, -3); // value root
    lua_pop(L, 1);
}

void tolua_remove_value_from_root(lua_State* L, void* ptr) {
    pushRootTable(L);
    lua_pushlightuserdata(L, ptr);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}
