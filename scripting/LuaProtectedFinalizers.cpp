#include "LuaProtectedFinalizers.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cocoa/CCObject.h"

namespace engine {

namespace {

// Registry keys: the library's newproxy, the flag set while the state closes.
char kUnprotectedNewproxyKey;
char kClosingKey;
// The object whose own end is handing back its value (LuaFinalizersInOwnEnd).
thread_local const CCObject* t_pOwnEnd = nullptr;
// In a proxy family's metatable: the table scripts see as that metatable, which keeps their __gc.
char kFacadeKey;

// The upvalues of the two finalizers below, in this order.
enum { kBodyUpvalue = 1, kReporterUpvalue, kCarrierMetaUpvalue };

// The protected part of a finalizer: (proxy, reporter, carrier metatable). Runs the script's __gc of
// the proxy with the reporter as message handler, or, during an engine object's end, leaves it to a
// carrier that the next collection cycle finds unreachable.
int runScriptFinalizer(lua_State* L) {
    if (!lua_getmetatable(L, 1))
        return 0;
    lua_pushlightuserdata(L, &kFacadeKey);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1))
        return 0;
    lua_pushliteral(L, "__gc");
    lua_rawget(L, -2);
    if (lua_isnil(L, -1))
        return 0;
    lua_pushlightuserdata(L, &kClosingKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool closing = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (!closing && CCObject::isEndingBesides(t_pOwnEnd)) {
        lua_newuserdata(L, 0);
        lua_pushvalue(L, 3);
        lua_setmetatable(L, -2);
        lua_createtable(L, 1, 0);
        lua_pushvalue(L, 1);
        lua_rawseti(L, -2, 1);
        lua_setfenv(L, -2);
        return 0;
    }
    lua_pushvalue(L, 1);
    lua_pcall(L, 1, 0, 2);
    return 0;
}

// Calls the body on the proxy at index 1 from a finalizer. Nothing here allocates: the stack a
// finalizer gets has room for these values, and an error (out of memory) stays inside the call.
int finalizeProtected(lua_State* L, int proxy) {
    lua_pushvalue(L, lua_upvalueindex(kBodyUpvalue));
    lua_pushvalue(L, proxy);
    lua_pushvalue(L, lua_upvalueindex(kReporterUpvalue));
    lua_pushvalue(L, lua_upvalueindex(kCarrierMetaUpvalue));
    if (lua_pcall(L, 3, 0, 0) != 0) {
        const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(not a text)";
        std::printf("[LUA ERROR] in a finalizer: %s\n", message);
    }
    return 0;
}

// __gc of every proxy family.
int finalizeProxy(lua_State* L) {
    lua_settop(L, 1);
    return finalizeProtected(L, 1);
}

// __gc of a carrier: its proxy's finalizer, held back by an object's end.
int finalizeCarried(lua_State* L) {
    lua_settop(L, 1);
    lua_getfenv(L, 1);
    if (!lua_istable(L, -1))
        return 0;
    lua_rawgeti(L, -1, 1);
    return finalizeProtected(L, 3);
}

// The metatable scripts see of a proxy family: __gc stays in it, every other key goes to (and is read
// from) the real metatable, the upvalue. __metatable reads nil until a script sets one.
int facadeAccess(lua_State* L) {
    const bool assigning = lua_gettop(L) >= 3;
    lua_settop(L, 3);
    size_t length = 0;
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &length) : nullptr;
    const bool finalizer = key && length == 4 && std::memcmp(key, "__gc", 4) == 0;
    const bool guard = key && length == 11 && std::memcmp(key, "__metatable", 11) == 0;
    if (assigning) {
        if (finalizer) {
            lua_rawset(L, 1);
        } else if (guard && lua_isnil(L, 3)) {
            lua_pushvalue(L, 2);
            lua_pushvalue(L, 1);
            lua_rawset(L, lua_upvalueindex(1));
        } else {
            lua_rawset(L, lua_upvalueindex(1));
        }
        return 0;
    }
    if (finalizer)
        return 0;
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (guard && lua_rawequal(L, -1, 1))
        return 0;
    return 1;
}

// newproxy, whose families' metatables are given a facade and the protected finalizer. Upvalues: the
// library's newproxy, the proxy finalizer.
int protectedNewproxy(lua_State* L) {
    lua_settop(L, 1);
    const bool family = lua_isboolean(L, 1) && lua_toboolean(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    if (!family)
        return 1;
    lua_getmetatable(L, 2); // 3: the real metatable
    lua_newtable(L);        // 4: the facade
    lua_createtable(L, 0, 2);
    lua_pushvalue(L, 3);
    lua_pushcclosure(L, facadeAccess, 1);
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "__index");
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, 4);
    lua_pushlightuserdata(L, &kFacadeKey);
    lua_pushvalue(L, 4);
    lua_rawset(L, 3);
    lua_pushliteral(L, "__metatable");
    lua_pushvalue(L, 4);
    lua_rawset(L, 3);
    lua_pushliteral(L, "__gc");
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_rawset(L, 3);
    lua_settop(L, 2);
    return 1;
}

} // namespace

LuaFinalizersInOwnEnd::LuaFinalizersInOwnEnd(const CCObject* ending) : m_pOuter(t_pOwnEnd) {
    t_pOwnEnd = ending;
}

LuaFinalizersInOwnEnd::~LuaFinalizersInOwnEnd() {
    t_pOwnEnd = m_pOuter;
}

bool luaProtectFinalizers(lua_State* L, int reporterIndex) {
    if (reporterIndex < 0 && reporterIndex > LUA_REGISTRYINDEX)
        reporterIndex = lua_gettop(L) + reporterIndex + 1;
    const int top = lua_gettop(L);
    lua_getglobal(L, "newproxy");
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return false;
    }
    lua_pushlightuserdata(L, &kUnprotectedNewproxyKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX); // top+1: the library's newproxy

    lua_newtable(L); // top+2: the carriers' metatable
    for (lua_CFunction finalizer : {finalizeCarried, finalizeProxy}) {
        lua_pushcfunction(L, runScriptFinalizer);
        lua_pushvalue(L, reporterIndex);
        lua_pushvalue(L, top + 2);
        lua_pushcclosure(L, finalizer, 3);
    }
    // top+3: the carriers' finalizer, top+4: the proxies'
    lua_pushvalue(L, top + 3);
    lua_setfield(L, top + 2, "__gc");

    lua_pushvalue(L, top + 1);
    lua_pushvalue(L, top + 4);
    lua_pushcclosure(L, protectedNewproxy, 2);
    lua_setglobal(L, "newproxy");
    lua_settop(L, top);
    return true;
}

void luaFinalizersClosing(lua_State* L) {
    lua_pushlightuserdata(L, &kClosingKey);
    lua_pushboolean(L, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void luaPushUnprotectedNewproxy(lua_State* L) {
    lua_pushlightuserdata(L, &kUnprotectedNewproxyKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

} // namespace engine
