// What values with finalizers cost a script: 200,000 made and collected in one iteration, of each of
// - proxies of newproxy with a script __gc (each run through the runtime's protected call), beside the
//   same made by the library's own newproxy (the collector calls the __gc itself);
// - CCPoint values (the binding's collector frees each one) and CCNode values (autoreleased objects
//   that the script's value holds until it is collected), beside plain tables of two numbers (kept in
//   a ring of 64, so that the compiler cannot leave their allocation out).
// Also 20,000 proxies made and collected in a coroutine 30 levels from the stack's end, where
// finalizers are short of room, beside 20,000 made at the top (the "waiting" counter: those not run by
// the iteration's end).

#include <benchmark/benchmark.h>

#include "LuaProtectedFinalizers.h"
#include "cocoa/CCAutoreleasePool.h"

#include "bench/lua_script_host.h"
#include "bench/ratios.h"

using namespace engine;

namespace {

constexpr int kValues = 200000;
constexpr int kDeepValues = 20000;

const char* const kScript = R"(
local ran = 0
local function fin() ran = ran + 1 end
function finalizersRan() return ran end
function makeProxies(make, count)
    for _ = 1, count do
        getmetatable(make(true)).__gc = fin
    end
    collectgarbage()
end
function makePoints(count)
    for i = 1, count do
        local _ = CCPoint(i, i)
    end
    collectgarbage()
end
function makeNodes(count)
    for _ = 1, count do
        local _ = CCNode:create()
    end
    collectgarbage()
end
local ring = {}
function makeTables(count)
    for i = 1, count do
        ring[i % 64 + 1] = { i, i }
    end
    ring = {}
    collectgarbage()
end
-- A coroutine that stays deep: each resume makes count proxies at its bottom and collects there.
function deepMaker(count)
    local function bottom(search)
        if search then
            return collectgarbage("count")
        end
        while true do
            makeProxies(newproxy, count)
            coroutine.yield()
        end
    end
    local function rec(d, search)
        if d == 0 then
            return bottom(search)
        end
        return rec(d - 1, search) + 1
    end
    local co = coroutine.wrap(function()
        local lo, hi = 1, 1
        while pcall(rec, hi, true) do
            lo, hi = hi, hi * 2
        end
        while hi - lo > 1 do
            local mid = math.floor((lo + hi) / 2)
            if pcall(rec, mid, true) then lo = mid else hi = mid end
        end
        coroutine.yield()
        rec(lo - 30, false)
    end)
    co()
    return co
end
)";

class ScriptHost : public bench::LuaScriptHost {
public:
    ScriptHost() : LuaScriptHost(kScript) {}
    // Calls the global function with the values already pushed above it, and the count.
    void call(const char* function, int pushed, int count = kValues) {
        lua_State* L = state();
        lua_getglobal(L, function);
        lua_insert(L, -1 - pushed);
        lua_pushinteger(L, count);
        if (lua_pcall(L, pushed + 1, 0, 0) != 0)
            lua_settop(L, 0);
    }
    int finalizersRan() {
        lua_State* L = state();
        lua_getglobal(L, "finalizersRan");
        lua_call(L, 0, 1);
        const int ran = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return ran;
    }
};

void BM_Proxies(benchmark::State& state) {
    ScriptHost host;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        lua_getglobal(host.state(), "newproxy");
        host.call("makeProxies", 1, count);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_LibraryProxies(benchmark::State& state) {
    ScriptHost host;
    for (auto _ : state) {
        luaPushUnprotectedNewproxy(host.state());
        host.call("makeProxies", 1);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_DeepProxies(benchmark::State& state) {
    ScriptHost host;
    lua_State* L = host.state();
    lua_getglobal(L, "deepMaker");
    lua_pushinteger(L, kDeepValues);
    lua_call(L, 1, 1);
    const int maker = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, maker);
        if (lua_pcall(L, 0, 0, 0) != 0)
            lua_settop(L, 0);
    }
    state.counters["waiting"] =
        static_cast<double>(state.iterations() * kDeepValues - static_cast<long>(host.finalizersRan()));
    luaL_unref(L, LUA_REGISTRYINDEX, maker);
    state.SetItemsProcessed(state.iterations() * kDeepValues);
}

// kValues values made by the script's function, then collected (and the autorelease pool drained).
void runMaker(benchmark::State& state, const char* maker) {
    ScriptHost host;
    for (auto _ : state) {
        host.call(maker, 0);
        CCPoolManager::sharedPoolManager()->pop();
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_Points(benchmark::State& state) {
    runMaker(state, "makePoints");
}
void BM_Nodes(benchmark::State& state) {
    runMaker(state, "makeNodes");
}
void BM_Tables(benchmark::State& state) {
    runMaker(state, "makeTables");
}

} // namespace

BENCHMARK(BM_Proxies)->Arg(kValues)->Arg(kDeepValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryProxies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepProxies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Points)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tables)->Unit(benchmark::kMillisecond);

WM_BENCHMARK_MAIN_WITH_RATIOS({"200,000 proxies made and collected / the library's own", "BM_Proxies/200000",
                               "BM_LibraryProxies", bench::Ratio::kCpuTime},
                              {"20,000 proxies in a coroutine 30 levels from the stack's end / at the top",
                               "BM_DeepProxies", "BM_Proxies/20000", bench::Ratio::kCpuTime},
                              {"200,000 CCPoint values made and collected / plain tables", "BM_Points",
                               "BM_Tables", bench::Ratio::kCpuTime},
                              {"200,000 CCNode values made and collected / plain tables", "BM_Nodes",
                               "BM_Tables", bench::Ratio::kCpuTime})
