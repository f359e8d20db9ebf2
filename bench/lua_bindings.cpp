// Cost of a bound engine method called from Lua: 1,000,000 calls each of node:getPositionX(),
// node:setPosition(x, y) and rgba:setPosition(x, y) (a class one level of inheritance deeper), in a
// script state with the engine module and the class-table fix-up, and in one with the runtime's own
// lookups only; beside 1,000,000 calls of a bare lua_CFunction taking two numbers. Each benchmark
// iteration runs one Lua loop of 1,000,000 calls; the "ns_per_call" counter gives the cost per call.

#include <benchmark/benchmark.h>

#include "CCDirector.h"
#include "base_nodes/CCNode.h"
#include "base_nodes/CCNodeRGBA.h"
#include "bindings/engine/base_nodes/node_support.h"
#include "tolua/tolua_class_fixup.h"
#include "tolua/tolua_conversions.h"
#include "bindings/tolua_engine.h"
#include "cocoa/CCAutoreleasePool.h"

using namespace engine;

namespace {

constexpr int kCalls = 1000000;

int bareTwoNumbers(lua_State* L) {
    const lua_Number x = lua_tonumber(L, 1);
    const lua_Number y = lua_tonumber(L, 2);
    benchmark::DoNotOptimize(x + y);
    return 0;
}

// A script state with the engine module, a node and a coloured node as globals, and the loops.
class BindingState {
public:
    explicit BindingState(bool fixup) {
        CCDirector::sharedDirector();
        L = luaL_newstate();
        luaL_openlibs(L);
        tolua_open(L);
        tolua_engine_open(L);
        toluafix_createRefTables(L);
        tolua_node_support_open(L);
        if (fixup) {
            toluafix_addTypeChecks(L, tolua_engine_type_checks_table());
            toluafix_fixupClassTables(L);
        }
        node = CCNode::create();
        node->retain();
        rgba = new CCNodeRGBA();
        toluafix_push(L, node, "CCNode");
        lua_setglobal(L, "node");
        toluafix_push(L, static_cast<CCNode*>(rgba), "CCNodeRGBA");
        lua_setglobal(L, "rgba");
        lua_pushcfunction(L, bareTwoNumbers);
        lua_setglobal(L, "bare");
        const char* loops =
            "function getX(n) local o = node for i = 1, n do o:getPositionX() end end\n"
            "function setXY(n) local o = node for i = 1, n do o:setPosition(i, 2) end end\n"
            "function setXYDeeper(n) local o = rgba for i = 1, n do o:setPosition(i, 2) end end\n"
            "function callBare(n) local f = bare for i = 1, n do f(i, 2) end end\n";
        if (luaL_dostring(L, loops) != 0)
            lua_settop(L, 0);
    }
    ~BindingState() {
        lua_close(L);
        node->release();
        rgba->release();
        CCPoolManager::sharedPoolManager()->pop();
    }

    // Runs the loop function once; false when it raised an error.
    bool run(const char* loop) {
        lua_getglobal(L, loop);
        lua_pushinteger(L, kCalls);
        const bool ok = lua_pcall(L, 1, 0, 0) == 0;
        lua_settop(L, 0);
        return ok;
    }

private:
    lua_State* L;
    CCNode* node;
    CCNodeRGBA* rgba;
};

void runLoop(benchmark::State& state, bool fixup, const char* loop) {
    BindingState bindings(fixup);
    for (auto _ : state) {
        if (!bindings.run(loop)) {
            state.SkipWithError("the Lua loop raised an error");
            break;
        }
    }
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCalls,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BareCFunctionTwoNumbers(benchmark::State& state) {
    runLoop(state, true, "callBare");
}
void BM_NodeGetPositionX(benchmark::State& state) {
    runLoop(state, true, "getX");
}
void BM_NodeSetPosition(benchmark::State& state) {
    runLoop(state, true, "setXY");
}
void BM_DeeperSetPosition(benchmark::State& state) {
    runLoop(state, true, "setXYDeeper");
}
void BM_NodeGetPositionX_RuntimeLookup(benchmark::State& state) {
    runLoop(state, false, "getX");
}
void BM_NodeSetPosition_RuntimeLookup(benchmark::State& state) {
    runLoop(state, false, "setXY");
}
void BM_DeeperSetPosition_RuntimeLookup(benchmark::State& state) {
    runLoop(state, false, "setXYDeeper");
}

} // namespace

BENCHMARK(BM_BareCFunctionTwoNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeGetPositionX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeSetPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeeperSetPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeGetPositionX_RuntimeLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeSetPosition_RuntimeLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeeperSetPosition_RuntimeLookup)->Unit(benchmark::kMillisecond);
