// The script module loader: a scrambled module file, descrambled and compiled as text.
#include <lua.hpp>

#include "CCLuaModuleLoader.h"
#include "FuzzSupport.h"

namespace {
lua_State* s_state = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    s_state = luaL_newstate();
    return s_state ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    fuzz::writeScratchFile("fuzzmod.lua", data, size);
    lua_State* L = s_state;
    const int top = lua_gettop(L);
    lua_pushcfunction(L, lua_module_loader);
    lua_pushstring(L, "fuzzmod");
    // Either a compiled chunk or an error message; the chunk is never run.
    lua_pcall(L, 1, 1, 0);
    lua_settop(L, top);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
