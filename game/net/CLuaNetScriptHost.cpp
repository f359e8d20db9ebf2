#include "net/CLuaNetScriptHost.h"

#include "CCLuaEngine.h"
#include "LuaCppData.h"

namespace {

const int kMaxArgs = 8;

void pushArgs(lua_State* L, const SNetScriptArg* args, int count) {
    for (int i = 0; i < count; ++i) {
        if (args[i].kind == SNetScriptArg::kPointer) {
            lua_pushlightuserdata(L, args[i].pointer);
        } else {
            lua_pushnumber(L, static_cast<lua_Number>(args[i].integer));
        }
    }
}

// Calls the value on top of the stack with the arguments; no results. False when it is not a function.
bool callPushed(lua_State* L, const SNetScriptArg* args, int count) {
    if (!lua_isfunction(L, -1) || !lua_checkstack(L, count + 1)) {
        return false;
    }
    pushArgs(L, args, count);
    lua_call(L, count, 0);
    return true;
}

// Registry references to the interned strings of constant names, valid in one state: a user datum
// left in that state forgets them when the state closes, so a later state at the same address
// never sees another state's references.
struct SNameCache {
    static constexpr int kSize = 4;
    lua_State* state = nullptr;
    const char* names[kSize] = {};
    int refs[kSize] = {};
    int count = 0;
};
SNameCache s_names;

int forgetNames(lua_State* L) {
    lua_State** owner = static_cast<lua_State**>(lua_touserdata(L, 1));
    if (owner && *owner == s_names.state) {
        s_names = SNameCache();
    }
    return 0;
}

// Starts the cache over for L, with the user datum that forgets it. False when that fails.
bool adoptState(lua_State* L) {
    s_names = SNameCache();
    lua_State** owner = static_cast<lua_State**>(lua_newuserdata(L, sizeof(lua_State*)));
    *owner = L;
    lua_newtable(L);
    lua_pushcfunction(L, forgetNames);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    if (luaL_ref(L, LUA_REGISTRYINDEX) == LUA_REFNIL) {
        return false;
    }
    s_names.state = L;
    return true;
}

// Pushes the interned string of a constant name from the cache, adding it when there is room. False
// (nothing pushed) when the cache cannot hold it.
bool pushConstantName(lua_State* L, const char* name) {
    if (s_names.state != L && !adoptState(L)) {
        return false;
    }
    for (int i = 0; i < s_names.count; ++i) {
        if (s_names.names[i] == name) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, s_names.refs[i]);
            return true;
        }
    }
    if (s_names.count == SNameCache::kSize) {
        return false;
    }
    lua_pushstring(L, name);
    lua_pushvalue(L, -1);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    if (ref == LUA_REFNIL) {
        lua_pop(L, 1);
        return false;
    }
    s_names.names[s_names.count] = name;
    s_names.refs[s_names.count] = ref;
    ++s_names.count;
    return true;
}

} // namespace

CLuaNetScriptHost* CLuaNetScriptHost::shared() {
    static CLuaNetScriptHost host;
    return &host;
}

bool CLuaNetScriptHost::CallGlobal(const char* name, const SNetScriptArg* args, int count) {
    if (!name || count < 0 || count > kMaxArgs || (count > 0 && !args)) {
        return false;
    }
    engine::CCLuaStack* stack = engine::LuaCppData::ScriptStack();
    if (!stack) {
        return false;
    }
    bool called = false;
    const bool ok = stack->callProtected([&](lua_State* L) {
        lua_getglobal(L, name);
        called = callPushed(L, args, count);
    });
    return ok && called;
}

bool CLuaNetScriptHost::CallReceived(const char* name, int mainId, void* reader, int bodyLength) {
    if (!name) {
        return false;
    }
    engine::CCLuaStack* stack = engine::LuaCppData::ScriptStack();
    if (!stack) {
        return false;
    }
    bool called = false;
    const bool ok = stack->callProtected([&](lua_State* L) {
        if (!pushConstantName(L, name)) {
            lua_pushstring(L, name);
        }
        // As lua_getglobal: through the globals' metatable, if any.
        lua_gettable(L, LUA_GLOBALSINDEX);
        if (!lua_isfunction(L, -1)) {
            return;
        }
        lua_pushnumber(L, mainId);
        lua_pushlightuserdata(L, reader);
        lua_pushnumber(L, bodyLength);
        lua_call(L, 3, 0);
        called = true;
    });
    return ok && called;
}
