// Cost of a bound engine method called from Lua: 1,000,000 calls each of node:getPositionX(),
// node:setPosition(x, y), rgba:setPosition(x, y) (a class one level of inheritance deeper) and
// sprite:setPosition(x, y) (also on a sprite with a field of its own, as games give their nodes), in a
// script state with the engine module and the class-table fix-up, and
// in one with the runtime's own lookups only; beside 1,000,000 calls of a bare lua_CFunction taking two
// numbers and of a hand-written method on a plain user datum holding the same sprite; and 1,000,000 calls
// of child:getParent(), a call that returns an object, beside a bare lua_CFunction that pushes a user
// datum it finds in a table. Each benchmark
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
#include "sprite_nodes/CCSprite.h"

#include "bench/ratios.h"

using namespace engine;

namespace {

constexpr int kCalls = 1000000;

// Pushes the user datum its table (upvalue 1) holds under the address it was given as a light user
// datum (upvalue 2): what a call returning an object does at the least.
int bareFoundValue(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
}

// Makes a new user datum of the class table (upvalue 1) holding an address: what a call returning a
// new value does at the least.
int bareNewValue(lua_State* L) {
    *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = L;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_setmetatable(L, -2);
    return 1;
}

int bareTwoNumbers(lua_State* L) {
    const lua_Number x = lua_tonumber(L, 1);
    const lua_Number y = lua_tonumber(L, 2);
    benchmark::DoNotOptimize(x + y);
    return 0;
}

// What a binding written by hand for one class looks like: a user datum holding the sprite, a
// metatable of its own, the method found through a plain __index table.
const char* const kHandSpriteType = "bench.HandSprite";

int handSetPosition(lua_State* L) {
    auto* sprite = *static_cast<CCSprite**>(luaL_checkudata(L, 1, kHandSpriteType));
    const float x = static_cast<float>(luaL_checknumber(L, 2));
    const float y = static_cast<float>(luaL_checknumber(L, 3));
    sprite->setPosition(x, y);
    return 0;
}

void pushHandSprite(lua_State* L, CCSprite* sprite) {
    *static_cast<CCSprite**>(lua_newuserdata(L, sizeof(CCSprite*))) = sprite;
    if (luaL_newmetatable(L, kHandSpriteType)) {
        lua_newtable(L);
        lua_pushcfunction(L, handSetPosition);
        lua_setfield(L, -2, "setPosition");
        lua_setfield(L, -2, "__index");
    }
    lua_setmetatable(L, -2);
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
        tolua_core_manual_open(L);
        if (fixup) {
            toluafix_addTypeChecks(L, tolua_engine_type_checks_table());
            toluafix_fixupClassTables(L);
        }
        node = CCNode::create();
        node->retain();
        child = CCNode::create();
        node->addChild(child);
        rgba = new CCNodeRGBA();
        sprite = CCSprite::create();
        sprite->retain();
        toluafix_push(L, sprite, "CCSprite");
        lua_setglobal(L, "sprite");
        fieldSprite = CCSprite::create();
        fieldSprite->retain();
        toluafix_push(L, fieldSprite, "CCSprite");
        lua_setglobal(L, "fieldSprite");
        pushHandSprite(L, sprite);
        lua_setglobal(L, "handSprite");
        toluafix_push(L, node, "CCNode");
        lua_setglobal(L, "node");
        toluafix_push(L, static_cast<CCNode*>(rgba), "CCNodeRGBA");
        lua_setglobal(L, "rgba");
        lua_pushcfunction(L, bareTwoNumbers);
        lua_setglobal(L, "bare");
        toluafix_push(L, child, "CCNode");
        lua_setglobal(L, "child");
        lua_newtable(L);
        lua_pushlightuserdata(L, node);
        toluafix_push(L, node, "CCNode");
        lua_rawset(L, -3);
        lua_pushlightuserdata(L, node);
        lua_pushcclosure(L, bareFoundValue, 2);
        lua_setglobal(L, "bareFound");
        luaL_getmetatable(L, "CCPoint");
        lua_pushcclosure(L, bareNewValue, 1);
        lua_setglobal(L, "bareNew");
        const char* loops =
            "function getX(n) local o = node for i = 1, n do o:getPositionX() end end\n"
            "function setXY(n) local o = node for i = 1, n do o:setPosition(i, 2) end end\n"
            "function setXYDeeper(n) local o = rgba for i = 1, n do o:setPosition(i, 2) end end\n"
            "function setXYSprite(n) local o = sprite for i = 1, n do o:setPosition(i, 2) end end\n"
            "fieldSprite.speed = 3\n"
            "function setXYFieldSprite(n) local o = fieldSprite for i = 1, n do o:setPosition(i, 2) end end\n"
            "function setXYHand(n) local o = handSprite for i = 1, n do o:setPosition(i, 2) end end\n"
            "function callBare(n) local f = bare for i = 1, n do f(i, 2) end end\n"
            "function getParent(n) local o = child for i = 1, n do o:getParent() end end\n"
            "function callBareFound(n) local f = bareFound for i = 1, n do f() end end\n"
            "function getAnchor(n) local o = node for i = 1, n do o:getAnchorPoint() end end\n"
            "function callBareNew(n) local f = bareNew for i = 1, n do f() end end\n";
        if (luaL_dostring(L, loops) != 0)
            lua_settop(L, 0);
    }
    ~BindingState() {
        lua_close(L);
        node->release();
        rgba->release();
        sprite->release();
        fieldSprite->release();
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
    CCNode* child;
    CCNodeRGBA* rgba;
    CCSprite* sprite;
    CCSprite* fieldSprite;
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
void BM_SpriteSetPosition(benchmark::State& state) {
    runLoop(state, true, "setXYSprite");
}
void BM_SpriteWithFieldSetPosition(benchmark::State& state) {
    runLoop(state, true, "setXYFieldSprite");
}
void BM_HandWrittenSpriteSetPosition(benchmark::State& state) {
    runLoop(state, true, "setXYHand");
}
void BM_NodeGetParent(benchmark::State& state) {
    runLoop(state, true, "getParent");
}
void BM_BareCFunctionFoundValue(benchmark::State& state) {
    runLoop(state, true, "callBareFound");
}
void BM_NodeGetAnchorPoint(benchmark::State& state) {
    runLoop(state, true, "getAnchor");
}
void BM_BareCFunctionNewValue(benchmark::State& state) {
    runLoop(state, true, "callBareNew");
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
BENCHMARK(BM_SpriteSetPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpriteWithFieldSetPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandWrittenSpriteSetPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeGetParent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCFunctionFoundValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeGetAnchorPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCFunctionNewValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeGetPositionX_RuntimeLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeSetPosition_RuntimeLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeeperSetPosition_RuntimeLookup)->Unit(benchmark::kMillisecond);

WM_BENCHMARK_MAIN_WITH_RATIOS({"sprite:setPosition(x, y) / bare lua_CFunction", "BM_SpriteSetPosition",
                               "BM_BareCFunctionTwoNumbers", bench::Ratio::kCpuTime},
                              {"sprite with a field:setPosition(x, y) / plain sprite's",
                               "BM_SpriteWithFieldSetPosition", "BM_SpriteSetPosition",
                               bench::Ratio::kCpuTime},
                              {"sprite:setPosition(x, y) / hand-written method", "BM_SpriteSetPosition",
                               "BM_HandWrittenSpriteSetPosition", bench::Ratio::kCpuTime},
                              {"node:getPositionX() / bare lua_CFunction", "BM_NodeGetPositionX",
                               "BM_BareCFunctionTwoNumbers", bench::Ratio::kCpuTime},
                              {"node:setPosition(x, y) / bare lua_CFunction", "BM_NodeSetPosition",
                               "BM_BareCFunctionTwoNumbers", bench::Ratio::kCpuTime},
                              {"rgba:setPosition(x, y) / bare lua_CFunction", "BM_DeeperSetPosition",
                               "BM_BareCFunctionTwoNumbers", bench::Ratio::kCpuTime},
                              {"node:getParent() / bare lua_CFunction pushing a found value",
                               "BM_NodeGetParent", "BM_BareCFunctionFoundValue", bench::Ratio::kCpuTime},
                              {"node:getAnchorPoint(), a new value / bare lua_CFunction making a user datum",
                               "BM_NodeGetAnchorPoint", "BM_BareCFunctionNewValue", bench::Ratio::kCpuTime},
                              {"hand-written method / bare lua_CFunction", "BM_HandWrittenSpriteSetPosition",
                               "BM_BareCFunctionTwoNumbers", bench::Ratio::kCpuTime})
