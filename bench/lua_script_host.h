#ifndef BENCH_LUA_SCRIPT_HOST_H
#define BENCH_LUA_SCRIPT_HOST_H

// The engine's script host made the default script engine, with a script run in it first; undone at
// the end, the autorelease pool drained.

#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "cocoa/CCAutoreleasePool.h"

namespace bench {

class LuaScriptHost {
public:
    explicit LuaScriptHost(const char* script) {
        engine::CCDirector::sharedDirector();
        m_engine = engine::CCLuaEngine::defaultEngine();
        engine::CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(m_engine);
        L = m_engine->getLuaStack()->getLuaState();
        if (luaL_dostring(L, script) != 0)
            lua_settop(L, 0);
    }
    ~LuaScriptHost() {
        engine::CCPoolManager::sharedPoolManager()->pop();
        engine::CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
        engine::CCPoolManager::purgePoolManager();
    }
    LuaScriptHost(const LuaScriptHost&) = delete;
    LuaScriptHost& operator=(const LuaScriptHost&) = delete;

    lua_State* state() const { return L; }
    double heapKB() const { return lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0; }

private:
    engine::CCLuaEngine* m_engine;
    lua_State* L;
};

} // namespace bench

#endif
