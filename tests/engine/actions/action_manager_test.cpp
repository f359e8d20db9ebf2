/*
 * Drives a CCActionManager frame by frame with scripted actions and compares the order of their
 * logged step and stop calls with an expected list. The actions and the fixture share one log,
 * which frame() clears before a single update and then returns. Hooks on the actions call back
 * into the manager while it is still walking its lists, which is where most of the delicate cases
 * lie. TearDown then demands that every action and node is back to one reference, so each test is
 * also a check on retain and release.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CCScheduler.h"
#include "actions/CCAction.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCSet.h"
#include "support/runtime_test_support.h"

using namespace engine;

namespace {

// An action that logs "<name> step" / "<name> stop" and is done after a number of steps.
class ScriptedAction : public CCAction {
public:
    // The default of 1000 steps is far more than any test runs, so an action ends by itself only
    // when a test passes a smaller count.
    ScriptedAction(const char* name, std::vector<std::string>* log, int stepsUntilDone = 1000)
        : m_name(name), m_log(log), m_stepsLeft(stepsUntilDone) {}

    // The log entry and the count come before the hook, so whatever the hook does to the manager
    // shows up after this action's own "step" line.
    void step(float) override {
        m_log->push_back(m_name + " step");
        --m_stepsLeft;
        if (onStep) {
            onStep();
        }
    }
    // A count of 1 drops to 0 in the first step, so that action is done right after it.
    bool isDone() override { return m_stepsLeft <= 0; }
    void stop() override {
        m_log->push_back(m_name + " stop");
        if (onStop) {
            onStop();
        }
        // The base class clears the target, so it runs last and the hook still sees the action
        // attached to its node.
        CCAction::stop();
    }

    std::function<void()> onStep;
    std::function<void()> onStop;

private:
    std::string m_name;
    // Borrowed from whoever creates the action; in these tests it is the fixture's log, which
    // outlives the actions.
    std::vector<std::string>* m_log;
    int m_stepsLeft;
};

class ActionManagerTest : public engine_test::RuntimeTest {
protected:
    void SetUp() override {
        manager = new CCActionManager();
        // The reference to the pointer lets the loop fill the array itself, not a local copy.
        for (CCNode*& n : nodes) {
            n = new CCNode();
        }
    }
    // The order matters: the manager goes first so that it gives up its lists, then the pool is
    // emptied, and only then are the counts read. A count above one at that point means a retain
    // without its release.
    void TearDown() override {
        manager->release();
        // Objects waiting for autorelease may still hold nodes or actions, and would spoil the
        // counts checked below.
        CCPoolManager::sharedPoolManager()->pop(); // the end of a frame

        for (ScriptedAction* a : actions) {
            EXPECT_EQ(a->retainCount(), 1u) << "the manager kept a reference";
            a->release();
        }
        for (CCNode* n : nodes) {
            EXPECT_EQ(n->retainCount(), 1u) << "the manager kept a target";
            n->release();
        }
        RuntimeTest::TearDown();
    }
    // The fixture keeps the reference from new, so a test may go on using the raw pointer after
    // the manager has dropped the action.
    ScriptedAction* action(const char* name, int stepsUntilDone = 1000) {
        actions.push_back(new ScriptedAction(name, &log, stepsUntilDone));
        return actions.back();
    }
    // The result is a copy holding only what this one update logged. The delta has no influence,
    // since ScriptedAction ignores it.
    std::vector<std::string> frame() {
        log.clear();
        manager->update(0.1f);
        return log;
    }

    CCActionManager* manager = nullptr;
    CCNode* nodes[3] = {};
    std::vector<ScriptedAction*> actions;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(ActionManagerTest, StepsTargetsInCreationOrderAndActionsInAddedOrder) {
    // nodes[1] gets its entry first and so has the first turn, although it stands second in the
    // array. b2 joins that entry and therefore steps before a1, which was added earlier.
    manager->addAction(action("b1"), nodes[1], false);
    manager->addAction(action("a1"), nodes[0], false);
    manager->addAction(action("b2"), nodes[1], false);
    // The target is set before any frame has run: adding an action also starts it.
    EXPECT_EQ(actions[0]->getTarget(), nodes[1]);
    EXPECT_EQ(frame(), (Log{"b1 step", "b2 step", "a1 step"}));
    // One reference is the fixture's and one the manager's; two actions on the same node still
    // cost a single retain.
    EXPECT_EQ(nodes[1]->retainCount(), 2u);
}

TEST_F(ActionManagerTest, PausedFlagCountsOnlyForANewEntry) {
    manager->addAction(action("p1"), nodes[0], true);
    manager->addAction(action("p2"), nodes[0], false); // the entry stays paused
    manager->addAction(action("r1"), nodes[1], false);
    EXPECT_EQ(frame(), (Log{"r1 step"}));
    // Paused actions are counted too, so "running" here means listed, not stepping.
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[0]), 2u);

    manager->resumeTarget(nodes[0]);
    manager->pauseTarget(nodes[1]);
    manager->pauseTarget(nodes[2]); // no entry: nothing, and a later entry takes its own flag
    manager->addAction(action("n1"), nodes[2], false);
    EXPECT_EQ(frame(), (Log{"p1 step", "p2 step", "n1 step"}));
}

// The manager must hold an extra reference while an action steps. Otherwise removing it from its
// own hook could destroy the object whose method is still on the stack.
TEST_F(ActionManagerTest, ActionRemovingItselfLivesUntilItsStepReturns) {
    ScriptedAction* self = action("self");
    ScriptedAction* next = action("next");
    manager->addAction(self, nodes[0], false);
    manager->addAction(next, nodes[0], false);
    self->onStep = [&] {
        manager->removeAction(self);
        // The list has already let go here, so the two references are the fixture's and the one
        // held for the current step.
        EXPECT_EQ(self->retainCount(), 2u) << "kept alive during its own step";
    };
    // The removal shifts "next" into the freed place, and it must still get its step in this
    // frame.
    EXPECT_EQ(frame(), (Log{"self step", "next step"}));
    EXPECT_EQ(self->retainCount(), 1u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[0]), 1u);
}

TEST_F(ActionManagerTest, RemovingAllActionsOfItsOwnTargetEndsThatTargetsTurn) {
    ScriptedAction* killer = action("killer");
    manager->addAction(killer, nodes[0], false);
    manager->addAction(action("skipped"), nodes[0], false);
    manager->addAction(action("other"), nodes[1], false);
    // Emptying the list in the middle of its turn leaves "skipped" without a step, while the walk
    // has to carry on to nodes[1]. The entry cannot be deleted inside the hook because the update
    // is still using it.
    killer->onStep = [&] { manager->removeAllActionsFromTarget(nodes[0]); };
    EXPECT_EQ(frame(), (Log{"killer step", "other step"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[0]), 0u);
    EXPECT_EQ(nodes[0]->retainCount(), 1u) << "the entry was deleted after its turn";
}

// Deletion of an emptied entry is decided at the end of its turn, by whether it is still empty.
// Here it has one action again, so it must be kept.
TEST_F(ActionManagerTest, EntryEmptiedDuringItsTurnSurvivesWhenActionsAreAddedBack) {
    ScriptedAction* killer = action("killer");
    ScriptedAction* fresh = action("fresh");
    manager->addAction(killer, nodes[0], false);
    killer->onStep = [&] {
        manager->removeAllActionsFromTarget(nodes[0]);
        manager->addAction(fresh, nodes[0], false);
    };
    // The fresh action waits for the next frame, unlike an action appended behind the one now
    // stepping.
    EXPECT_EQ(frame(), (Log{"killer step"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[0]), 1u);
    EXPECT_EQ(frame(), (Log{"fresh step"}));
}

// The list is read as it grows: the child lands behind the spawner, in a place the walk has not
// reached yet.
TEST_F(ActionManagerTest, ActionAddedDuringAStepRunsInTheSameFrame) {
    ScriptedAction* spawner = action("spawner");
    ScriptedAction* child = action("child");
    manager->addAction(spawner, nodes[0], false);
    bool once = true;
    spawner->onStep = [&] {
        if (once) {
            once = false;
            manager->addAction(child, nodes[0], false);
        }
    };
    EXPECT_EQ(frame(), (Log{"spawner step", "child step"}));
}

TEST_F(ActionManagerTest, FinishedActionIsStoppedThenRemovedInTheSameFrame) {
    // One step is enough to finish, so step, stop and removal all fall in the first frame.
    ScriptedAction* once = action("once", 1);
    once->setTag(9);
    manager->addAction(once, nodes[0], false);
    once->onStop = [&] {
        EXPECT_EQ(manager->getActionByTag(9, nodes[0]), once) << "still listed while stopping";
    };
    EXPECT_EQ(frame(), (Log{"once step", "once stop"}));
    EXPECT_EQ(manager->getActionByTag(9, nodes[0]), nullptr);
    EXPECT_EQ(once->getTarget(), nullptr);
    // With its last action gone the entry is deleted, and its hold on the node goes with it.
    EXPECT_EQ(nodes[0]->retainCount(), 1u);
}

TEST_F(ActionManagerTest, ActionWhoseStopRemovesItselfIsReleasedOnce) {
    ScriptedAction* once = action("once", 1);
    manager->addAction(once, nodes[0], false);
    manager->addAction(action("after"), nodes[0], false);
    // The hook takes the action out before the manager gets to its own removal. That second
    // removal must find nothing to do, or the reference would be given back twice.
    once->onStop = [&] { manager->removeAction(once); };
    EXPECT_EQ(frame(), (Log{"once step", "once stop", "after step"}));
    EXPECT_EQ(once->retainCount(), 1u);
}

// Removal by tag also compares the original target, while lookup by tag does not, so the two can
// pick different actions from the same list.
TEST_F(ActionManagerTest, RemoveByTagTakesTheFirstActionStartedWithThatTarget) {
    ScriptedAction* first = action("first");
    ScriptedAction* second = action("second");
    ScriptedAction* foreign = action("foreign");
    for (ScriptedAction* a : {foreign, first, second}) {
        a->setTag(5);
        manager->addAction(a, nodes[0], false);
    }
    // All three share tag 5 and "foreign" is first in the list. With nodes[1] as its original
    // target, removal passes over it and takes "first".
    foreign->setOriginalTarget(nodes[1]);
    EXPECT_EQ(manager->getActionByTag(5, nodes[0]), foreign) << "lookup ignores the original target";

    manager->removeActionByTag(5, nodes[0]);
    EXPECT_EQ(frame(), (Log{"foreign step", "second step"}));
    // An unknown tag and a node without an entry are both ignored, leaving the two remaining
    // actions listed.
    manager->removeActionByTag(6, nodes[0]);
    manager->removeActionByTag(5, nodes[2]);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[0]), 2u);
    foreign->setOriginalTarget(nodes[0]);
}

TEST_F(ActionManagerTest, RemovalOfUnknownThingsDoesNothing) {
    ScriptedAction* listed = action("listed");
    ScriptedAction* loose = action("loose");
    manager->addAction(listed, nodes[0], false);
    // The loose action now names nodes[0], which does have an entry, yet it was never put in that
    // list. Removal has to search the list and must not take "listed" instead.
    loose->startWithTarget(nodes[0]);
    manager->removeAction(loose);
    manager->removeAction(nullptr);
    manager->removeAllActionsFromTarget(nullptr);
    manager->removeAllActionsFromTarget(nodes[1]);
    EXPECT_EQ(manager->getActionByTag(1, nodes[1]), nullptr);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[1]), 0u);
    EXPECT_EQ(frame(), (Log{"listed step"}));
}

TEST_F(ActionManagerTest, AddingAnActionAlreadyRunningIsRefused) {
    ScriptedAction* a = action("a");
    manager->addAction(a, nodes[0], false);
    manager->addAction(a, nodes[0], false);
    manager->addAction(a, nodes[1], false);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[0]), 1u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[1]), 0u);
    // A refused add must not restart the action, so the original target stays the node of the
    // first add.
    EXPECT_EQ(a->getOriginalTarget(), nodes[0]);
    EXPECT_EQ(frame(), (Log{"a step"}));

    // Nor by another manager, or once its original target was changed by hand; taken out of its
    // list (removed, its target's actions removed, or its entry deleted), it may run again.
    CCActionManager* other = new CCActionManager();
    other->addAction(a, nodes[1], false);
    a->setOriginalTarget(nodes[1]);
    manager->addAction(a, nodes[1], false);
    EXPECT_EQ(other->numberOfRunningActionsInTarget(nodes[1]), 0u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[1]), 0u);
    // Removal looks up the entry through the original target, so it has to name the listing node
    // again before the loop.
    a->setOriginalTarget(nodes[0]);
    // The plus sign turns each lambda into a plain function pointer, giving the three one common
    // type to loop over.
    for (auto remove : {+[](CCActionManager*m, CCAction*x, CCNode*) { m->removeAction(x); },
                        +[](CCActionManager*m, CCAction*, CCNode*n) { m->removeAllActionsFromTarget(n); },
                        +[](CCActionManager*m, CCAction*, CCNode*) { m->removeAllActions(); }}) {
        CCNode* target = a->getOriginalTarget();
        remove(manager, a, target);
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(target), 0u);
        // This add succeeds only if the removal really freed the action. Afterwards it goes back
        // to the first manager under nodes[0], so the next round starts from the same state.
        other->addAction(a, nodes[1], false);
        EXPECT_EQ(other->numberOfRunningActionsInTarget(nodes[1]), 1u);
        other->removeAction(a);
        manager->addAction(a, nodes[0], false);
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[0]), 1u);
    }
    other->release();
}

TEST_F(ActionManagerTest, PauseAllThenResumeRestoresExactlyTheRunningTargets) {
    manager->addAction(action("a"), nodes[0], false);
    manager->addAction(action("b"), nodes[1], true);
    manager->addAction(action("c"), nodes[2], false);
    // "b" was already paused, so it is left out of the set; resuming the set then wakes "a" and
    // "c" but not "b".
    CCSet* paused = manager->pauseAllRunningActions();
    EXPECT_EQ(paused->count(), 2);
    EXPECT_TRUE(paused->containsObject(nodes[0]));
    EXPECT_TRUE(paused->containsObject(nodes[2]));
    EXPECT_TRUE(frame().empty());
    manager->resumeTargets(paused);
    EXPECT_EQ(frame(), (Log{"a step", "c step"}));
}

TEST_F(ActionManagerTest, RemoveAllActionsFromInsideAStepStopsEveryTarget) {
    ScriptedAction* killer = action("killer");
    manager->addAction(action("first"), nodes[0], false);
    manager->addAction(killer, nodes[1], false);
    manager->addAction(action("last"), nodes[2], false);
    // "first" has had its turn by now, so only "last" loses its step. The second, empty frame
    // shows that no entry came back.
    killer->onStep = [&] { manager->removeAllActions(); };
    EXPECT_EQ(frame(), (Log{"first step", "killer step"}));
    EXPECT_TRUE(frame().empty());
}

TEST_F(ActionManagerTest, DirectorStepsActionsBeforeOtherUpdates) {
    class Updater : public CCObject {
    public:
        explicit Updater(std::vector<std::string>* log) : m_log(log) {}
        void update(float) override { m_log->push_back("update"); }

    private:
        std::vector<std::string>* m_log;
    };
    CCDirector* director = CCDirector::sharedDirector();
    auto* updater = new Updater(&log);
    // The updater is scheduled before the action is added and at the earliest priority open to
    // ordinary targets, so only the manager's own priority can put the action first.
    director->getScheduler()->scheduleUpdateForTarget(updater, kCCPriorityNonSystemMin, false);
    director->getActionManager()->addAction(action("action"), nodes[0], false);
    director->startAnimation();
    clock.advance(16000);
    director->mainLoop();
    EXPECT_EQ(log, (Log{"action step", "update"}));
    // These belong to the shared director, not to the fixture's manager. Left in place, they would
    // still hold the node and the action when TearDown checks the counts.
    director->getScheduler()->unscheduleAllForTarget(updater);
    director->getActionManager()->removeAllActionsFromTarget(nodes[0]);
    updater->release();
}

} // namespace
