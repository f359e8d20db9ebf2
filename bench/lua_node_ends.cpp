// What ending objects costs where scripts know them:
// - N sequences (a delay, then a move) started on one node, a frame stepped and all of them stopped,
//   for N = 1,000 and 16,000, beside the same N sequences each on a node of its own: every action names
//   its target through a weak pointer, and a growth with the number of actions on one target shows as
//   a ratio above 1 (the "per_action" counter gives the time per action);
// - 10,000 trees made by a script (a node with an event handler, and a sprite child with a user object
//   and a repeat-forever of a sequence ending in a script call-func), removed at once, and a whole
//   round of making and removing them, beside the same trees made in C++ with no script values. The
//   "lua_heap_KB" counter is the script heap after the last round.

#include <benchmark/benchmark.h>

#include <vector>

#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "actions/CCActionCallFunc.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionManager.h"
#include "actions/CCActionTransform.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "sprite_nodes/CCSprite.h"
#include "tolua/tolua_conversions.h"

#include "bench/lua_script_host.h"
#include "bench/ratios.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTrees = 10000;

CCAction* delayThenMove() {
    return CCSequence::createWithTwoActions(CCDelayTime::create(1), CCMoveBy::create(1, CCPoint(1, 0)));
}

// Starts, steps and stops count sequences on the nodes, node i % nodes.size() running sequence i.
void startStepStop(CCActionManager* manager, const std::vector<CCNode*>& nodes, int count) {
    for (int i = 0; i < count; ++i) {
        manager->addAction(delayThenMove(), nodes[static_cast<size_t>(i) % nodes.size()], false);
    }
    CCPoolManager::sharedPoolManager()->pop();
    manager->update(kFrame);
    for (CCNode* node : nodes) {
        manager->removeAllActionsFromTarget(node);
    }
}

void runActions(benchmark::State& state, bool oneNode) {
    const int count = static_cast<int>(state.range(0));
    CCActionManager* manager = new CCActionManager();
    std::vector<CCNode*> nodes(oneNode ? 1 : static_cast<size_t>(count));
    for (CCNode*& node : nodes) {
        node = new CCNode();
        node->init();
    }
    for (auto _ : state) {
        startStepStop(manager, nodes, count);
    }
    for (CCNode* node : nodes) {
        node->release();
    }
    manager->release();
    CCPoolManager::sharedPoolManager()->pop();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_action"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ActionsOnOneNode(benchmark::State& state) {
    runActions(state, true);
}

void BM_ActionsOnOwnNodes(benchmark::State& state) {
    runActions(state, false);
}

const char* const kTreeScript = R"(
local function nothing() end
function buildTrees(parent, count)
    for _ = 1, count do
        local node = CCNode:create()
        node:registerScriptHandler(nothing)
        local sprite = CCSprite:create()
        sprite:setUserObject(CCNode:create())
        sprite:runAction(CCRepeatForever:create(
            CCSequence:createWithTwoActions(CCDelayTime:create(1), CCCallFunc:create(nothing))))
        node:addChild(sprite)
        parent:addChild(node)
    end
end
)";

// The same tree with no script value: a C++ call-func.
class PlainTrees : public CCNode {
public:
    void nothing() {}
    void build(int count) {
        for (int i = 0; i < count; ++i) {
            CCNode* node = CCNode::create();
            CCSprite* sprite = CCSprite::create();
            sprite->setUserObject(CCNode::create());
            sprite->runAction(CCRepeatForever::create(CCSequence::createWithTwoActions(
                CCDelayTime::create(1), CCCallFunc::create(this, callfunc_selector(PlainTrees::nothing)))));
            node->addChild(sprite);
            addChild(node);
        }
    }
};

class ScriptHost : public bench::LuaScriptHost {
public:
    ScriptHost() : LuaScriptHost(kTreeScript) {}
    void build(CCNode* parent, int count) {
        lua_State* L = state();
        lua_getglobal(L, "buildTrees");
        toluafix_push(L, parent, "CCNode");
        lua_pushinteger(L, count);
        if (lua_pcall(L, 2, 0, 0) != 0)
            lua_settop(L, 0);
    }
};

// Trees made by a script (or in C++), then removed; with whole, the making is measured too.
void runTrees(benchmark::State& state, bool script, bool whole) {
    ScriptHost host;
    PlainTrees* parent = new PlainTrees();
    parent->init();
    for (auto _ : state) {
        if (!whole)
            state.PauseTiming();
        if (script)
            host.build(parent, kTrees);
        else
            parent->build(kTrees);
        CCPoolManager::sharedPoolManager()->pop();
        if (!whole)
            state.ResumeTiming();
        parent->removeAllChildrenWithCleanup(true);
        CCPoolManager::sharedPoolManager()->pop();
    }
    state.counters["lua_heap_KB"] = host.heapKB();
    parent->release();
    state.SetItemsProcessed(state.iterations() * kTrees);
}

void BM_RemoveScriptTrees(benchmark::State& state) {
    runTrees(state, true, false);
}
void BM_RemovePlainTrees(benchmark::State& state) {
    runTrees(state, false, false);
}
void BM_RoundScriptTrees(benchmark::State& state) {
    runTrees(state, true, true);
}
void BM_RoundPlainTrees(benchmark::State& state) {
    runTrees(state, false, true);
}

} // namespace

BENCHMARK(BM_ActionsOnOneNode)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionsOnOwnNodes)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveScriptTrees)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemovePlainTrees)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundScriptTrees)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundPlainTrees)->Iterations(5)->Unit(benchmark::kMillisecond);

WM_BENCHMARK_MAIN_WITH_RATIOS(
    {"1,000 sequences started and stopped on one node / each on its own", "BM_ActionsOnOneNode/1000",
     "BM_ActionsOnOwnNodes/1000", bench::Ratio::kCpuTime},
    {"16,000 sequences started and stopped on one node / each on its own", "BM_ActionsOnOneNode/16000",
     "BM_ActionsOnOwnNodes/16000", bench::Ratio::kCpuTime},
    {"16,000 sequences on one node / 4,000 on one node", "BM_ActionsOnOneNode/16000",
     "BM_ActionsOnOneNode/4000", bench::Ratio::kCpuTime},
    {"removing 10,000 script-made trees / the same trees made in C++", "BM_RemoveScriptTrees",
     "BM_RemovePlainTrees", bench::Ratio::kRealTime},
    {"making and removing 10,000 script-made trees / made in C++", "BM_RoundScriptTrees",
     "BM_RoundPlainTrees", bench::Ratio::kRealTime})
