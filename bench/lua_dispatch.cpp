// Script dispatch cost: a Lua handler called 1,000,000 times through the engine's handler dispatch
// (one argument pushed, CCLuaStack::executeHandler), and through the scheduler's entry into the engine
// (CCLuaEngine::dispatchScheduleEvent, a number pushed before the call's protection) and a node event's
// (CCLuaEngine::executeNodeEvent, its name pushed inside it), beside the same function called 1,000,000
// times with a bare lua_pcall from C.

#include <benchmark/benchmark.h>

#include "CCLuaEngine.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "tolua/tolua_fix.h"

using namespace engine;

namespace {

const char* const kHandler = "function onTick(dt) total = total + dt; return 1 end; total = 0\n"
                             "function onEvent(name) events = events + 1; return 1 end; events = 0";

struct Host {
    Host() {
        luaEngine = CCLuaEngine::defaultEngine();
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(luaEngine);
        stack = luaEngine->getLuaStack();
        L = stack->getLuaState();
        luaL_dostring(L, kHandler);
        lua_getglobal(L, "onTick");
        handler = toluafix_refFunction(L, -1, 0);
        lua_getglobal(L, "onEvent");
        eventHandler = toluafix_refFunction(L, -1, 0);
        lua_settop(L, 0);
    }
    ~Host() {
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
        CCPoolManager::purgePoolManager();
    }
    CCLuaEngine* luaEngine;
    CCLuaStack* stack;
    lua_State* L;
    int handler;
    int eventHandler;
};

void BM_ExecuteScriptHandler(benchmark::State& state) {
    Host host;
    for (auto _ : state) {
        host.stack->pushNumber(0.016f);
        benchmark::DoNotOptimize(host.stack->executeHandler(host.handler, 1));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DispatchScheduleEvent(benchmark::State& state) {
    Host host;
    for (auto _ : state) {
        benchmark::DoNotOptimize(host.luaEngine->dispatchScheduleEvent(host.handler, 0.016f));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ExecuteNodeEvent(benchmark::State& state) {
    Host host;
    for (auto _ : state) {
        benchmark::DoNotOptimize(host.luaEngine->executeNodeEvent(host.eventHandler, kCCNodeOnEnter));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_BareLuaPcall(benchmark::State& state) {
    Host host;
    lua_State* L = host.L;
    for (auto _ : state) {
        lua_getglobal(L, "onTick");
        lua_pushnumber(L, 0.016f);
        if (lua_pcall(L, 1, 1, 0) == 0) {
            benchmark::DoNotOptimize(lua_tonumber(L, -1));
        }
        lua_settop(L, 0);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_ExecuteScriptHandler)->Iterations(1000000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_DispatchScheduleEvent)->Iterations(1000000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_ExecuteNodeEvent)->Iterations(1000000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_BareLuaPcall)->Iterations(1000000)->Unit(benchmark::kNanosecond);
