/*
 * Ticks CCScheduler with fixed deltas and checks firing order, elapsed times and object lifetimes.
 * Probe targets write a line to log for each update or timer call, script timers write to
 * scriptLog through RecordingScriptEngine, and callbacks on both let a test change the schedule in
 * the middle of a tick. Retain counts show what the scheduler still holds: the fixture owns one
 * reference, an update entry adds one, and having a timer adds one. Script entries are
 * autoreleased, so tests that expect their handlers to be released drain the pool first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CCScheduler.h"
#include "cocoa/CCAutoreleasePool.h"
#include "support/runtime_test_support.h"

using namespace engine;
using engine_test::RecordingScriptEngine;

namespace {

// A target that logs its updates and timer firings as "<name> update" / "<name> tick <elapsed>".
class Probe : public CCObject {
public:
    // The log is borrowed and shared between probes, which makes the order of calls across targets
    // visible.
    Probe(const char* name, std::vector<std::string>* log) : m_name(name), m_log(log) {}

    void update(float dt) override {
        lastDelta = dt;
        m_log->push_back(m_name + " update");
        // Runs after the line is logged, so the call stays on record whatever the callback does to
        // the schedule.
        if (onUpdate) {
            onUpdate();
        }
    }
    void tick(float elapsed) { fire("tick", elapsed, onTick); }
    void tock(float elapsed) { fire("tock", elapsed, onTock); }

    std::function<void()> onUpdate;
    std::function<void()> onTick;
    std::function<void()> onTock;
    // Negative until the first update, a value that no test passes as a delta.
    float lastDelta = -1.0f;
    std::vector<float> elapsedSeen;

private:
    // elapsedSeen collects the times of both timer methods and, unlike the log, is not emptied
    // between ticks.
    void fire(const char* what, float elapsed, const std::function<void()>& then) {
        elapsedSeen.push_back(elapsed);
        m_log->push_back(m_name + " " + what);
        if (then) {
            then();
        }
    }

    std::string m_name;
    std::vector<std::string>* m_log;
};

class SchedulerTest : public engine_test::RuntimeTest {
protected:
    void SetUp() override { scheduler = new CCScheduler(); }
    // The scheduler goes first and the pool is drained next, so that both have let go of their
    // references before the probes are counted. A probe must then be down to the fixture's own
    // reference, which is released last.
    void TearDown() override {
        scheduler->release();
        drainPool();
        for (Probe* p : probes) {
            EXPECT_EQ(p->retainCount(), 1u) << "the scheduler kept a reference";
            p->release();
        }
        RuntimeTest::TearDown();
    }
    // The fixture owns the probe from its creation, so a test can unschedule it without losing the
    // object.
    Probe* probe(const char* name) {
        probes.push_back(new Probe(name, &log));
        return probes.back();
    }
    // The ticks (1-based) on which entries containing `what` were logged.
    std::vector<int> ticksOf(const std::string& what, int ticks, float dt) {
        std::vector<int> fired;
        for (int t = 1; t <= ticks; ++t) {
            // Emptied before each tick, so lines from earlier ticks are not counted again and only
            // the last tick's lines remain afterwards. A line counts only if it equals what.
            log.clear();
            scheduler->update(dt);
            for (const std::string& line : log) {
                if (line == what) {
                    fired.push_back(t);
                }
            }
        }
        return fired;
    }

    // What the end of a frame does: script entries are made autoreleased.
    static void drainPool() { CCPoolManager::sharedPoolManager()->pop(); }

    // Returns the double so that a test can set its onCall hook.
    RecordingScriptEngine* installEngine() {
        auto* engineDouble = new RecordingScriptEngine(&scriptLog);
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(engineDouble);
        return engineDouble;
    }

    CCScheduler* scheduler = nullptr;
    std::vector<Probe*> probes;
    std::vector<std::string> scriptLog;
    std::vector<std::string> log;
};

// firedOn holds tick numbers from 1. repeat counts the firings after the first: 0 fires once and 2
// fires three times. stillScheduled tells whether the scheduler should still hold the target after
// the last tick.
struct TimerCase {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    float dt;
    int ticks;
    std::vector<int> firedOn;
    bool stillScheduled;
};

TEST_F(SchedulerTest, TimersFireOnTheExpectedTicks) {
    // With interval 1.0 and delta 0.4 the time reads 0, 0.4, 0.8, 1.2, so tick 4 fires; it
    // restarts from 0 and tick 7 fires. Keeping the extra 0.2 would have fired on tick 6. With a
    // delay of 0.5 and delta 0.25, tick 3 reaches the delay and fires at once; the next firing
    // needs a full interval, four more ticks, hence tick 7.
    const TimerCase cases[] = {
        // The first tick only starts the timer; excess past the interval is dropped when running forever.
        {"forever 1.0 by 0.4", 1.0f, kCCRepeatForever, 0.0f, 0.4f, 8, {4, 7}, true},
        {"forever every frame", 0.0f, kCCRepeatForever, 0.0f, 0.1f, 4, {2, 3, 4}, true},
        {"delay then once", 1.0f, 0, 0.5f, 0.25f, 10, {3}, false},
        {"repeat 2 every frame", 0.0f, 2, 0.0f, 0.1f, 8, {2, 3, 4}, false},
        {"delay then forever", 1.0f, kCCRepeatForever, 0.5f, 0.25f, 8, {3, 7}, true},
        {"delay then repeat 1", 0.5f, 1, 0.25f, 0.25f, 8, {2, 4}, false},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Probe* p = probe(c.name);
        scheduler->scheduleSelector(schedule_selector(Probe::tick), p, c.interval, c.repeat, c.delay, false);
        EXPECT_EQ(ticksOf(std::string(c.name) + " tick", c.ticks, c.dt), c.firedOn);
        // A timer that has used up its repeats is removed by the scheduler, which brings the count
        // back to 1.
        EXPECT_EQ(p->retainCount() > 1, c.stillScheduled);
        // Stops the timers that run forever, so they do not tick along with the later cases.
        scheduler->unscheduleAllForTarget(p);
    }
}

TEST_F(SchedulerTest, TimerReceivesTheElapsedTimeAndDelayExcessCarriesOver) {
    Probe* forever = probe("forever");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), forever, 1.0f, false);
    Probe* delayed = probe("delayed");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), delayed, 1.0f, 1, 0.5f, false);
    for (int i = 0; i < 4; ++i) {
        scheduler->update(0.4f);
    }
    // The first of the four ticks starts the timer and the other three add up to 1.2. The callback
    // gets this real time, not the interval of 1.0.
    ASSERT_EQ(forever->elapsedSeen.size(), 1u);
    EXPECT_FLOAT_EQ(forever->elapsedSeen[0], 1.2f);
    // Delayed: fires at 0.8 (>= 0.5), keeps 0.3; then 0.3 + 0.4 + 0.4 = 1.1 on tick 5.
    scheduler->update(0.4f);
    ASSERT_EQ(delayed->elapsedSeen.size(), 2u);
    EXPECT_FLOAT_EQ(delayed->elapsedSeen[0], 0.8f);
    // Compared with a tolerance because the carried 0.3 and two more deltas gather rounding
    // errors.
    EXPECT_NEAR(delayed->elapsedSeen[1], 1.1f, 1e-6);
}

TEST_F(SchedulerTest, SchedulingTheSameSelectorAgainOnlyChangesItsInterval) {
    Probe* p = probe("p");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), p, 10.0f, false);
    // Starts the timer at elapsed time 0. Had the second call below restarted it, one more tick
    // would go into starting and only tick 2 would fire.
    scheduler->update(0.5f);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), p, 0.5f, false);
    // Not restarted: already started, so it fires on the next tick.
    EXPECT_EQ(ticksOf("p tick", 2, 0.5f), (std::vector<int>{1, 2}));
    EXPECT_EQ(p->retainCount(), 2u) << "one element, one timer";
}

TEST_F(SchedulerTest, OneTickRunsUpdatesByPriorityThenTimersThenScriptTimersLastToFirst) {
    installEngine();

    Probe* a5 = probe("a5");
    Probe* b5 = probe("b5");
    Probe* neg = probe("neg");
    Probe* zero1 = probe("zero1");
    Probe* zero2 = probe("zero2");
    Probe* system = probe("system");
    Probe* pos1 = probe("pos1");
    Probe* timerB = probe("timerB");
    Probe* timerA = probe("timerA");

    // Scheduled out of order on purpose. Lower priorities run first, with the system priority
    // ahead of -1, and equal priorities keep the order of scheduling: zero1 before zero2, a5
    // before b5.
    scheduler->scheduleUpdateForTarget(a5, 5, false);
    scheduler->scheduleUpdateForTarget(zero1, 0, false);
    scheduler->scheduleUpdateForTarget(b5, 5, false);
    scheduler->scheduleUpdateForTarget(neg, -1, false);
    scheduler->scheduleUpdateForTarget(pos1, 1, false);
    scheduler->scheduleUpdateForTarget(system, kCCPrioritySystem, false);
    scheduler->scheduleUpdateForTarget(zero2, 0, false);
    // timerB comes before timerA because it was scheduled first. Its tock is added after timerA's
    // tick and still runs before it, since timers are grouped by target.
    scheduler->scheduleSelector(schedule_selector(Probe::tick), timerB, 0.0f, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), timerA, 0.0f, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tock), timerB, 0.0f, false);
    scheduler->scheduleScriptFunc(11, 0.0f, false);
    scheduler->scheduleScriptFunc(22, 0.0f, false);

    scheduler->update(0.25f); // timers start
    log.clear();
    scriptLog.clear();
    scheduler->update(0.25f);

    EXPECT_EQ(log, (std::vector<std::string>{"system update", "neg update", "zero1 update", "zero2 update",
                                             "pos1 update", "a5 update", "b5 update", "timerB tick",
                                             "timerB tock", "timerA tick"}));
    EXPECT_EQ(scriptLog, (std::vector<std::string>{"schedule 22 0.25", "schedule 11 0.25"}));
    scheduler->unscheduleAll();
}

TEST_F(SchedulerTest, TimeScaleMultipliesEveryDelta) {
    installEngine();
    Probe* p = probe("p");
    scheduler->scheduleUpdateForTarget(p, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), p, 0.0f, false);
    scheduler->scheduleScriptFunc(3, 0.0f, false);

    // memcmp() compares the bits, so a change in the last place of this value would fail.
    const float odd = 0.1f + 1e-7f;
    scheduler->update(odd);
    EXPECT_EQ(std::memcmp(&p->lastDelta, &odd, sizeof odd), 0) << "scale 1 leaves the delta bit-identical";

    scheduler->setTimeScale(2.0f);
    scriptLog.clear();
    scheduler->update(0.25f);
    // 0.25 * 2 = 0.5 is exact in binary, so plain equality is enough.
    EXPECT_EQ(p->lastDelta, 0.5f);
    // The first update only started the timer, so this is its only call, and it gets the scaled
    // time.
    ASSERT_EQ(p->elapsedSeen.size(), 1u);
    EXPECT_EQ(p->elapsedSeen[0], 0.5f);
    EXPECT_EQ(scriptLog, (std::vector<std::string>{"schedule 3 0.5"}));
    scheduler->unscheduleAll();
}

TEST_F(SchedulerTest, UpdateTargetThatUnschedulesItselfIsFreedAtTheEndOfTheTick) {
    Probe* self = probe("self");
    Probe* later = probe("later");
    scheduler->scheduleUpdateForTarget(self, 0, false);
    scheduler->scheduleUpdateForTarget(later, 0, false);
    // The entry being visited has to stay valid until the walk has moved on, so it is only marked:
    // the count of 2 is the fixture's reference plus the entry's. It drops to 1 once update()
    // returns.
    self->onUpdate = [&] {
        scheduler->unscheduleUpdateForTarget(self);
        EXPECT_EQ(self->retainCount(), 2u) << "only marked while the tick runs";
    };
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"self update", "later update"}));
    EXPECT_EQ(self->retainCount(), 1u);
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"later update"}));
    scheduler->unscheduleAll();
}

TEST_F(SchedulerTest, ReschedulingAMarkedTargetRevivesItsFirstEntry) {
    Probe* self = probe("self");
    Probe* other = probe("other");
    scheduler->scheduleUpdateForTarget(self, -5, false);
    scheduler->scheduleUpdateForTarget(other, 0, false);
    bool once = true;
    // Scheduling finds the marked entry and clears the mark instead of adding a second one. With
    // the new priority 10 self would run after other; the second tick shows it still runs first,
    // at -5.
    self->onUpdate = [&] {
        if (once) {
            once = false;
            scheduler->unscheduleUpdateForTarget(self);
            scheduler->scheduleUpdateForTarget(self, 10, false); // priority ignored: the old entry stays
        }
    };
    scheduler->update(0.1f);
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"self update", "other update"}));
    scheduler->unscheduleAll();
}

TEST_F(SchedulerTest, TimerUnschedulingItselfSurvivesItsCallAndTheNextTimerStillRuns) {
    Probe* p = probe("p");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), p, 0.0f, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tock), p, 0.0f, false);
    // The timer is removed while its own callback is running, so it must live until the call
    // returns. Removing it also shifts the list, and the walk must not skip tock, which is next:
    // the second tick logs both, the third only tock.
    p->onTick = [&] { scheduler->unscheduleSelector(schedule_selector(Probe::tick), p); };
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"p tick", "p tock"}));
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"p tock"}));

    // Removing the last timer from inside it frees the element after its turn.
    p->onTock = [&] { scheduler->unscheduleSelector(schedule_selector(Probe::tock), p); };
    scheduler->update(0.1f);
    EXPECT_EQ(p->retainCount(), 1u);
}

TEST_F(SchedulerTest, TargetsRemovedDuringATickAreNotVisited) {
    Probe* first = probe("first");
    Probe* second = probe("second");
    Probe* third = probe("third");
    for (Probe* p : {first, second, third}) {
        scheduler->scheduleSelector(schedule_selector(Probe::tick), p, 0.0f, false);
    }
    // Starts the three timers, so that the next tick fires them.
    scheduler->update(0.1f);
    // second is the element the walk would visit next, and first is the one it is on. The walk has
    // to find its next element after the callback, not before, and go on to third.
    first->onTick = [&] {
        scheduler->unscheduleAllForTarget(second);
        scheduler->unscheduleAllForTarget(first);
    };
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first tick", "third tick"}));
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(second->retainCount(), 1u);
    scheduler->unscheduleAll();
}

TEST_F(SchedulerTest, UnscheduleAllFromInsideATickLeavesEverythingConsistent) {
    RecordingScriptEngine* engineDouble = installEngine();
    Probe* p = probe("p");
    Probe* q = probe("q");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), p, 0.0f, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tock), p, 0.0f, false);
    scheduler->scheduleUpdateForTarget(q, 0, false);
    for (int h = 1; h <= 3; ++h) {
        scheduler->scheduleScriptFunc(h, 0.0f, false);
    }
    // Leaves the scheduler as the only owner of the script entries, so dropping them releases
    // their handlers at once.
    drainPool();
    scheduler->update(0.1f);

    // A script timer drops everything, its own entry included, in the middle of the script walk.
    engineDouble->onCall = [&](const std::string& call) {
        // rfind() from position 0 tests for a prefix. Script timers run from last to first, so
        // handler 3 is called before 2 and 1.
        if (call.rfind("schedule 3", 0) == 0) {
            scheduler->unscheduleAll();
        }
    };
    scriptLog.clear();
    scheduler->update(0.1f);
    // The hook refers to local variables and must not stay installed after the test.
    engineDouble->onCall = nullptr;
    EXPECT_EQ(scriptLog[0], "schedule 3 0.1");
    EXPECT_NE(std::find(scriptLog.begin(), scriptLog.end(), "releaseHandler 3"), scriptLog.end());
    // Only handler 3 ran; 2 and 1 were gone before the walk reached them. Lines that start with
    // releaseHandler are not counted.
    EXPECT_EQ(std::count_if(scriptLog.begin(), scriptLog.end(),
                            [](const std::string& s) { return s.rfind("schedule", 0) == 0; }),
              1);

    // The timers of p and the update of q must be gone as well, and the scheduler must survive
    // another tick.
    log.clear();
    scriptLog.clear();
    scheduler->update(0.1f);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(scriptLog.empty());
}

TEST_F(SchedulerTest, ScriptEntryMarkedForDeletionIsDroppedAtTheNextTick) {
    installEngine();
    // The returned entry ids are consecutive and are what unscheduleScriptEntry() takes; 5 and 6
    // are the script handlers.
    const unsigned int first = scheduler->scheduleScriptFunc(5, 0.0f, false);
    const unsigned int second = scheduler->scheduleScriptFunc(6, 0.0f, false);
    EXPECT_EQ(second, first + 1);
    drainPool();

    scheduler->unscheduleScriptEntry(second + 100); // unknown: nothing
    scheduler->unscheduleScriptEntry(second);
    EXPECT_TRUE(scriptLog.empty()) << "not released before the next tick";
    // The first tick drops the marked entry and starts handler 5, and the second calls it. That
    // gives the release first and one call after it.
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(scriptLog, (std::vector<std::string>{"releaseHandler 6", "schedule 5 0.1"}));

    // A paused script timer is kept but not run.
    scheduler->scheduleScriptFunc(7, 0.0f, true);
    drainPool();
    scriptLog.clear();
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    // Handler 5 was started earlier, so it fires on both ticks, while the paused 7 adds no line.
    EXPECT_EQ(scriptLog, (std::vector<std::string>{"schedule 5 0.1", "schedule 5 0.1"}));
    scheduler->unscheduleAll();
}

TEST_F(SchedulerTest, ScriptTimerScheduledDuringTheWalkWaitsForTheNextTick) {
    RecordingScriptEngine* engineDouble = installEngine();
    scheduler->scheduleScriptFunc(1, 0.0f, false);
    scheduler->update(0.1f);
    bool once = true;
    // Adds an entry while the script timers are being walked. once keeps the hook from adding
    // another one if handler 1 is called again.
    engineDouble->onCall = [&](const std::string& call) {
        if (once && call == "schedule 1 0.1") {
            once = false;
            scheduler->scheduleScriptFunc(2, 0.0f, false);
        }
    };
    scheduler->update(0.1f);
    engineDouble->onCall = nullptr;
    EXPECT_EQ(scriptLog, (std::vector<std::string>{"schedule 1 0.1"}));
    scheduler->unscheduleAll();
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirEntriesButDoNotRun) {
    Probe* p = probe("p");
    Probe* q = probe("q");
    // p has a paused update. q has a paused timer and a running update, so isTargetPaused(q) is
    // true although q is still being updated.
    scheduler->scheduleUpdateForTarget(p, 0, true);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), q, 0.0f, true);
    scheduler->scheduleUpdateForTarget(q, 0, false); // the element's paused flag is separate
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"q update", "q update"}));
    EXPECT_TRUE(scheduler->isTargetPaused(q));

    scheduler->resumeTarget(p);
    scheduler->resumeTarget(q);
    scheduler->update(0.1f); // the timer's first tick only starts it
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"p update", "q update", "q tick"}));

    // Pausing a target stops its update and its timers together, so q vanishes from the log
    // altogether.
    scheduler->pauseTarget(q);
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"p update"}));
    scheduler->unscheduleAll();
}

TEST_F(SchedulerTest, UnscheduleWithMinPriorityKeepsLowerPriorityUpdates) {
    Probe* system = probe("system");
    Probe* neg = probe("neg");
    Probe* zero = probe("zero");
    Probe* pos = probe("pos");
    Probe* timed = probe("timed");
    scheduler->scheduleUpdateForTarget(system, kCCPrioritySystem, false);
    scheduler->scheduleUpdateForTarget(neg, -10, false);
    scheduler->scheduleUpdateForTarget(zero, 0, false);
    scheduler->scheduleUpdateForTarget(pos, 3, false);
    scheduler->scheduleUpdateForTarget(timed, -20, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), timed, 0.0f, false);

    // Drops updates with priority -10 or above, the limit included: neg, zero and pos go, while
    // the lower system priority stays. timed, at -20, would stay too if it had no timer.
    scheduler->unscheduleAllWithMinPriority(-10);
    scheduler->update(0.1f);
    // The timed target loses its update too, whatever its priority.
    EXPECT_EQ(log, (std::vector<std::string>{"system update"}));

    scheduler->unscheduleAll();
    log.clear();
    scheduler->update(0.1f);
    EXPECT_TRUE(log.empty());
}

TEST_F(SchedulerTest, IgnoresNullTargetsAndSelectors) {
    Probe* p = probe("p");
    scheduler->scheduleSelector(nullptr, p, 0.0f, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), nullptr, 0.0f, false);
    scheduler->scheduleUpdateForTarget(nullptr, 0, false);
    scheduler->unscheduleSelector(nullptr, p);
    scheduler->unscheduleSelector(schedule_selector(Probe::tick), nullptr);
    scheduler->unscheduleAllForTarget(nullptr);
    scheduler->unscheduleUpdateForTarget(nullptr);
    // Nothing is scheduled for p, so pausing and resuming it must not create an entry; the count
    // of 1 below confirms that no reference was taken.
    scheduler->pauseTarget(p);
    scheduler->resumeTarget(p);
    scheduler->update(0.1f);
    EXPECT_EQ(p->retainCount(), 1u);
    EXPECT_TRUE(log.empty());
}

TEST_F(SchedulerTest, RepeatLimitedTimerLeavesTheSchedulerThatRunsIt) {
    // Not the director's scheduler: the finished timer must still be removed from this one.
    CCScheduler* own = new CCScheduler();
    Probe* p = probe("p");
    // Repeat 0 without a delay: the first tick starts the timer, the second fires and removes it,
    // and the third finds nothing to run.
    own->scheduleSelector(schedule_selector(Probe::tick), p, 0.0f, 0, 0.0f, false);
    own->update(0.1f);
    own->update(0.1f);
    EXPECT_EQ(p->retainCount(), 1u);
    own->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"p tick"}));
    own->release();
}

TEST_F(SchedulerTest, ReleasingTheSchedulerReleasesEveryTarget) {
    installEngine();
    CCScheduler* own = new CCScheduler();
    Probe* p = probe("p");
    own->scheduleUpdateForTarget(p, 2, false);
    own->scheduleSelector(schedule_selector(Probe::tick), p, 1.0f, false);
    own->scheduleScriptFunc(9, 1.0f, false);
    drainPool();
    // The fixture's reference, the update entry and the timer element make three.
    EXPECT_EQ(p->retainCount(), 3u);
    // Released without unscheduling anything first, so the scheduler's own destruction has to let
    // go of the target and the script handler. Without a tick no script call is logged, only the
    // release.
    own->release();
    EXPECT_EQ(p->retainCount(), 1u);
    EXPECT_EQ(scriptLog, (std::vector<std::string>{"releaseHandler 9"}));
}

} // namespace
