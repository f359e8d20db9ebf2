#include "net/CLuaNetScriptHost.h"

#include "CCLuaEngine.h"
#include "LuaCppData.h"

namespace {

const int kMaxArgs = 8;

// Calls the value on top of the stack (pushed above top) with the arguments; no results. False when
// it is not a function or the call fails; the stack is back at top either way.
bool callPushed(lua_State* L, int top, const SNetScriptArg* args, int count) {
    if (!lua_isfunction(L, -1) || !lua_checkstack(L, count + 1)) {
        lua_settop(L, top);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (args[i].kind == SNetScriptArg::kPointer) {
            lua_pushlightuserdata(L, args[i].pointer);
        } else {
            lua_pushnumber(L, static_cast<lua_Number>(args[i].integer));
        }
    }
    const bool ok = lua_pcall(L, count, 0, 0) == 0;
    lua_settop(L, top);
    return ok;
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
    lua_State* L = engine::LuaCppData::ScriptState();
    if (!L) {
        return false;
    }
    const int top = lua_gettop(L);
    lua_getglobal(L, name);
    return callPushed(L, top, args, count);
}
