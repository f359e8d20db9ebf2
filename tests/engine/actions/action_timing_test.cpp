/*
 * Steps single actions by hand, without a manager, and checks the progress values they pass to
 * update(). Interval actions spend their first step on progress 0 whatever its delta, so the
 * expected step counts are one higher than duration divided by delta. The recording classes keep
 * each value they receive, and runToEnd() starts an action and counts its steps. The later tests
 * cover copies, speed scaling and the follow action, whose numbers depend on the 640 by 960 view
 * installed in SetUp.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "actions/CCAction.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "base_nodes/CCNode.h"
#include "support/runtime_test_support.h"

using namespace engine;

namespace {

// Records the progress values it is updated with.
class RecordingInterval : public CCActionInterval {
public:
    // The result is autoreleased, so tests use it without releasing it.
    static RecordingInterval* create(float d) {
        auto* action = new RecordingInterval();
        action->initWithDuration(d);
        action->autorelease();
        return action;
    }
    void update(float t) override { updates.push_back(t); }
    std::vector<float> updates;
};

// Has no factory of its own, so a test that makes one with new must release it.
class RecordingInstant : public CCActionInstant {
public:
    void update(float t) override { updates.push_back(t); }
    std::vector<float> updates;
};

class ActionTimingTest : public engine_test::RuntimeTest {
protected:
    void SetUp() override {
        node = new CCNode();
        // The follow action works from the screen size; half of it, (320, 480), is the point where
        // the followed node should appear.
        CCDirector::sharedDirector()->setOpenGLView(&view);
    }
    void TearDown() override {
        node->release();
        RuntimeTest::TearDown();
    }
    // Steps until done (at most `limit` steps); returns the number of steps taken.
    static int runToEnd(CCAction* action, CCNode* target, float dt, int limit = 20) {
        // Starting here resets the clock, so an action that has already run can be passed in
        // again.
        action->startWithTarget(target);
        for (int steps = 1; steps <= limit; ++steps) {
            action->step(dt);
            if (action->isDone()) {
                return steps;
            }
        }
        // Cannot be mistaken for a step count, which starts at 1.
        return -1;
    }

    engine_test::FakeGLView view{640, 960};
    CCNode* node = nullptr;
};

struct TimingCase {
    const char* name;
    float duration;
    float dt;
    // The length of this list is also the number of steps expected.
    std::vector<float> updates;
};

// With duration 2 and delta 0.5, elapsed time goes 0, 0.5, 1, 1.5, 2 and progress is that divided
// by 2. A delta of 5 on a duration of 1 is cut to progress 1. A negative duration is already
// exceeded at elapsed 0, so one step ends it.
TEST_F(ActionTimingTest, IntervalProgressFollowsElapsedTimeAndEndsAtOne) {
    const TimingCase cases[] = {
        {"duration 2 by 0.5", 2.0f, 0.5f, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {"zero duration", 0.0f, 0.5f, {0.0f, 1.0f}},
        {"negative duration", -1.0f, 0.5f, {0.0f}},
        {"delta past the end", 1.0f, 5.0f, {0.0f, 1.0f}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingInterval* action = RecordingInterval::create(c.duration);
        EXPECT_EQ(runToEnd(action, node, c.dt), static_cast<int>(c.updates.size()));
        EXPECT_EQ(action->updates, c.updates);
    }
    // A zero duration is stored as a tiny positive number, which keeps the division for progress
    // defined. A negative one is kept as given.
    EXPECT_EQ(RecordingInterval::create(0.0f)->getDuration(), FLT_EPSILON);
    EXPECT_EQ(RecordingInterval::create(-1.0f)->getDuration(), -1.0f);
}

TEST_F(ActionTimingTest, RestartingResetsTheClockAndDropsTheFirstDelta) {
    RecordingInterval* action = RecordingInterval::create(1.0f);
    runToEnd(action, node, 0.5f);
    // Stopping clears the target but keeps the original one, which still tells where the action
    // belonged.
    action->stop();
    EXPECT_EQ(action->getTarget(), nullptr);
    EXPECT_EQ(action->getOriginalTarget(), node);
    action->updates.clear();
    action->startWithTarget(node);
    // Had this delta counted, progress would be 0.75; the restarted clock drops it just as on the
    // first run.
    action->step(0.75f);
    EXPECT_EQ(action->updates, (std::vector<float>{0.0f}));
    EXPECT_FALSE(action->isDone());
}

TEST_F(ActionTimingTest, InstantActionAppliesItsEndInItsFirstStep) {
    auto* action = new RecordingInstant();
    // Even a delta of zero finishes it, and the only progress it reports is 1.
    EXPECT_EQ(runToEnd(action, node, 0.0f), 1);
    EXPECT_EQ(action->updates, (std::vector<float>{1.0f}));
    EXPECT_EQ(action->getDuration(), 0.0f);

    action->setTag(4);
    CCFiniteTimeAction* reversed = action->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_NE(reversed, action);
    EXPECT_EQ(reversed->getTag(), 4);
    action->release();
}

TEST_F(ActionTimingTest, CopyHasNoTargetAndStartsFromTheBeginning) {
    CCActionInterval* action = CCActionInterval::create(2.0f);
    action->setTag(7);
    action->startWithTarget(node);
    // This step is the dropped one, so after the next the original stands at 1.5 of 2 seconds
    // while the copy must begin at 0.
    action->step(0.0f);
    action->step(1.5f);

    // copy() hands over a reference that the caller must release, unlike the autoreleased results
    // of create().
    auto* copy = static_cast<CCActionInterval*>(action->copy());
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_EQ(copy->getOriginalTarget(), nullptr);
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getDuration(), 2.0f);
    EXPECT_EQ(copy->getElapsed(), 0.0f);
    copy->startWithTarget(node);
    copy->step(1.0f);
    EXPECT_EQ(copy->getElapsed(), 0.0f);
    copy->release();

    EXPECT_EQ(action->reverse(), nullptr);
    EXPECT_EQ(action->getAmplitudeRate(), 0.0f);
}

TEST_F(ActionTimingTest, SpeedScalesTheInnerActionsDeltas) {
    RecordingInterval* inner = RecordingInterval::create(1.0f);
    CCSpeed* fast = CCSpeed::create(inner, 2.0f);
    // The dropped first frame, then 4 frames of 0.125 s at double speed.
    EXPECT_EQ(runToEnd(fast, node, 0.125f), 5);
    EXPECT_EQ(inner->updates, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    fast->stop();
    EXPECT_EQ(inner->getTarget(), nullptr);

    RecordingInterval* held = RecordingInterval::create(1.0f);
    CCSpeed* stopped = CCSpeed::create(held, 0.0f);
    // At speed 0 the inner action only gets deltas of 0, so even 50 steps do not end it.
    EXPECT_EQ(runToEnd(stopped, node, 0.5f, 50), -1);
    EXPECT_EQ(held->updates.back(), 0.0f);
    stopped->setSpeed(4.0f);
    // The first-step drop is long past, so 0.25 times 4 gives the full second at once.
    stopped->step(0.25f);
    EXPECT_TRUE(stopped->isDone());

    auto* copy = static_cast<CCSpeed*>(fast->copy());
    EXPECT_EQ(copy->getSpeed(), 2.0f);
    // The inner action is copied too, so the two speed actions do not share one clock.
    EXPECT_NE(copy->getInnerAction(), inner);
    EXPECT_EQ(copy->getInnerAction()->getDuration(), 1.0f);
    copy->release();

    // The inner action has no reverse, so neither has the speed action.
    EXPECT_EQ(fast->reverse(), nullptr);
    EXPECT_EQ(CCSpeed::create(nullptr, 1.0f), nullptr);
}

TEST_F(ActionTimingTest, FollowCentresTheFollowedNodeWithinTheWorld) {
    auto* followed = new CCNode();
    // The follow action counts as done when the followed node is not running, so the node has to
    // be entered first.
    followed->onEnter();

    struct FollowCase {
        const char* name;
        CCRect world;
        CCPoint followedAt;
        CCPoint expected;
    };
    // The position is half the screen minus the followed point, limited to between screen size
    // minus world size and 0. For (1000, 1500) that is (-680, -1020), limited to (-640, -960); for
    // (100, 100) it is (220, 380), limited to (0, 0).
    const FollowCase cases[] = {
        {"no world", CCRectZero, CCPoint(100, 200), CCPoint(220, 280)},
        {"inside a large world", CCRect(0, 0, 1280, 1920), CCPoint(100, 100), CCPoint(0, 0)},
        {"far corner of a large world", CCRect(0, 0, 1280, 1920), CCPoint(1000, 1500), CCPoint(-640, -960)},
        {"middle of a large world", CCRect(0, 0, 1280, 1920), CCPoint(640, 960), CCPoint(-320, -480)},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A place no case expects, so a step that failed to move the node would show.
        node->setPosition(CCPoint(-1, -1));
        followed->setPosition(c.followedAt);
        CCFollow* follow = CCFollow::create(followed, c.world);
        // A zero rectangle stands for no boundaries at all.
        EXPECT_EQ(follow->isBoundarySet(), !c.world.equals(CCRectZero));
        follow->startWithTarget(node);
        follow->step(0.0f);
        EXPECT_FLOAT_EQ(node->getPosition().x, c.expected.x);
        EXPECT_FLOAT_EQ(node->getPosition().y, c.expected.y);
        EXPECT_FALSE(follow->isDone());
    }

    // A world that fits on the screen: the target never moves.
    CCFollow* small = CCFollow::create(followed, CCRect(0, 0, 320, 480));
    EXPECT_TRUE(small->isBoundaryFullyCovered());
    node->setPosition(CCPoint(5, 6));
    small->startWithTarget(node);
    small->step(0.0f);
    EXPECT_EQ(node->getPosition().x, 5.0f);
    EXPECT_EQ(node->getPosition().y, 6.0f);

    followed->onExit();
    EXPECT_TRUE(small->isDone());
    followed->release();
}

TEST_F(ActionTimingTest, FollowCopyKeepsTheFollowedNodeAndBoundaries) {
    auto* followed = new CCNode();
    CCFollow* follow = CCFollow::create(followed, CCRect(0, 0, 1280, 1920));
    follow->setTag(3);
    // The test holds one reference and the follow action another; the copy adds a third and gives
    // it back when released.
    EXPECT_EQ(followed->retainCount(), 2u);
    auto* copy = static_cast<CCFollow*>(follow->copy());
    EXPECT_EQ(followed->retainCount(), 3u);
    EXPECT_EQ(copy->getFollowedNode(), followed);
    EXPECT_EQ(copy->getTag(), 3);
    EXPECT_TRUE(copy->isBoundarySet());
    // Screen minus world: 640 - 1280 = -640, and 960 - 1920 = -960 for the bottom.
    EXPECT_EQ(copy->getLeftBoundary(), -640.0f);
    EXPECT_EQ(copy->getBottomBoundary(), -960.0f);
    copy->release();
    EXPECT_EQ(followed->retainCount(), 2u);
    followed->release();
}

TEST_F(ActionTimingTest, FollowWithoutAFollowedNodeIsDoneAndMovesNothing) {
    // A missing node still gives an action, whereas CCSpeed::create() returns null without an
    // inner action.
    CCFollow* follow = CCFollow::create(nullptr);
    ASSERT_NE(follow, nullptr);
    node->setPosition(CCPoint(1, 2));
    follow->startWithTarget(node);
    follow->step(0.1f);
    EXPECT_TRUE(follow->isDone());
    EXPECT_EQ(node->getPosition().x, 1.0f);
}

} // namespace
