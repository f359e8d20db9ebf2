// One scheduler tick and one action-manager step at game scale, each beside a plain loop doing the
// same calls over a std::vector (the cost floor).

#include <benchmark/benchmark.h>

#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"

using namespace engine;

namespace {

// Measures what the scheduler and the action manager add to the calls they dispatch. Each of the
// two has a benchmark that drives it with update(kFrame) and a baseline that makes the calls
// itself from vectors, with the same number of objects. Objects are built before the timed loop
// and released after it, so only the dispatch is timed. The two sides are comparable only while
// their counts and the work per call match.
constexpr int kUpdateTargets = 10000;
constexpr int kTimerTargets = 10000;
constexpr int kActions = 10000;
constexpr int kActionTargets = 1000;
constexpr float kFrame = 1.0f / 60;

// Both entry points do the same single addition, so the time measured is mostly the cost of
// reaching them.
class Target : public CCObject {
public:
    void update(float dt) override { m_sum += dt; }
    void tick(float elapsed) { m_sum += elapsed; }
    float sum() const { return m_sum; }

private:
    float m_sum = 0.0f;
};

void BM_SchedulerTick(benchmark::State& state) {
    auto* scheduler = new CCScheduler();
    std::vector<Target*> targets;
    for (int i = 0; i < kUpdateTargets; ++i) {
        targets.push_back(new Target());
        // Priorities cycle through -1, 0 and 1 (i = 0, 1, 2, then -1 again at 3), so negative,
        // zero and positive ones are all present in nearly equal numbers.
        scheduler->scheduleUpdateForTarget(targets.back(), i % 3 - 1, false);
    }
    for (int i = 0; i < kTimerTargets; ++i) {
        targets.push_back(new Target());
        // A zero interval asks for a call on every tick, matching the baseline's one call per
        // timer.
        scheduler->scheduleSelector(schedule_selector(Target::tick), targets.back(), 0.0f, false);
    }
    for (auto _ : state) {
        scheduler->update(kFrame);
    }
    benchmark::DoNotOptimize(targets.front()->sum());
    // The scheduler goes first, while the vector's own references still keep its targets alive.
    scheduler->release();
    for (Target* t : targets) {
        t->release();
    }
}
BENCHMARK(BM_SchedulerTick);

void BM_SchedulerTickBaseline(benchmark::State& state) {
    std::vector<CCObject*> updates;
    std::vector<Target*> timers;
    for (int i = 0; i < kUpdateTargets; ++i) {
        updates.push_back(new Target());
    }
    for (int i = 0; i < kTimerTargets; ++i) {
        timers.push_back(new Target());
    }
    // The same kind of member pointer that the scheduler is given, so the baseline calls tick()
    // through it too.
    const SEL_SCHEDULE selector = schedule_selector(Target::tick);
    for (auto _ : state) {
        for (CCObject* o : updates) {
            o->update(kFrame);
        }
        for (Target* t : timers) {
            (t->*selector)(kFrame);
        }
        // Forces the sums to be written to memory on each pass; otherwise the compiler could merge
        // or drop the additions.
        benchmark::ClobberMemory();
    }
    for (CCObject* o : updates) {
        o->release();
    }
    for (Target* t : timers) {
        t->release();
    }
}
BENCHMARK(BM_SchedulerTickBaseline);

// Never finishes within a run, so every step does the full interval work.
CCActionInterval* longAction() {
    CCActionInterval* action = CCActionInterval::create(1.0e9f);
    // create() returns an autoreleased action; this reference belongs to the caller, which must
    // release it.
    action->retain();
    return action;
}

void BM_ActionManagerStep(benchmark::State& state) {
    CCDirector::sharedDirector(); // nodes take the director's services
    auto* manager = new CCActionManager();
    std::vector<CCNode*> nodes;
    for (int i = 0; i < kActionTargets; ++i) {
        nodes.push_back(new CCNode());
    }
    std::vector<CCActionInterval*> actions;
    for (int i = 0; i < kActions; ++i) {
        actions.push_back(longAction());
        // Spreads ten actions over each node: node 0 gets actions 0, 1000 and so on up to 9000.
        manager->addAction(actions.back(), nodes[i % kActionTargets], false);
    }
    for (auto _ : state) {
        manager->update(kFrame);
    }
    // Manager, actions, then nodes: the nodes go last because the actions were started on them as
    // targets.
    manager->release();
    for (CCActionInterval* a : actions) {
        a->release();
    }
    for (CCNode* n : nodes) {
        n->release();
    }
}
BENCHMARK(BM_ActionManagerStep);

void BM_ActionManagerStepBaseline(benchmark::State& state) {
    CCDirector::sharedDirector();
    std::vector<CCNode*> nodes;
    for (int i = 0; i < kActionTargets; ++i) {
        nodes.push_back(new CCNode());
    }
    std::vector<CCAction*> actions;
    for (int i = 0; i < kActions; ++i) {
        actions.push_back(longAction());
        // Without a manager the action must be given its target by hand before the first step().
        actions.back()->startWithTarget(nodes[i % kActionTargets]);
    }
    for (auto _ : state) {
        for (CCAction* a : actions) {
            a->step(kFrame);
            // The answer is not used, so DoNotOptimize keeps the compiler from discarding it.
            benchmark::DoNotOptimize(a->isDone());
        }
    }
    for (CCAction* a : actions) {
        a->release();
    }
    for (CCNode* n : nodes) {
        n->release();
    }
}
BENCHMARK(BM_ActionManagerStepBaseline);

} // namespace
