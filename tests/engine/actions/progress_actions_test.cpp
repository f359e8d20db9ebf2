/*
 * Runs progress and tween actions through the action manager with hand-fed time steps and compares
 * what reaches their target after each step. The fixture holds one timer for the percentage
 * checks, and a recording node stands in as the target for tweens. Since an action spends its
 * first update on starting its clock, tests either feed an update of 0 first or allow for one
 * extra frame. Copies and reverses go down the same path as the actions they come from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/action_test_support.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionProgressTimer.h"
#include "actions/CCActionTween.h"
#include "misc_nodes/CCProgressTimer.h"

using namespace engine;
using namespace engine_test;

namespace {

// A node that records every tween value it is handed.
class TweenTarget : public CCNode, public CCActionTweenDelegate {
public:
    // Both vectors grow by one per call, so equal indexes belong to the same call. Storing the key
    // as a std::string copies its characters, so the record does not depend on how long the
    // pointer stays valid.
    void updateTweenAction(float value, const char* key) override {
        values.push_back(value);
        keys.push_back(key);
    }
    std::vector<float> values;
    std::vector<std::string> keys;
};

class ProgressActionsTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        // No sprite: the percentage is kept without any geometry (and without GL).
        timer = CCProgressTimer::create(nullptr);
        // Paired with the release in TearDown; the fixture's own reference keeps the timer alive
        // between frames.
        timer->retain();
    }
    void TearDown() override {
        // Actions go first, while the timer and the manager both still exist; the base class is
        // torn down last because this call needs its manager.
        manager->removeAllActionsFromTarget(timer);
        timer->release();
        ActionsTest::TearDown();
    }
    // Percentages after each 0.5 s frame until the action is done.
    std::vector<float> percentages(CCAction* action) {
        run(action, timer);
        std::vector<float> out;
        // The cap of 20 frames, 10 s in all, ends the loop even if an action never finishes.
        for (int i = 0; i < 20 && manager->numberOfRunningActionsInTarget(timer) > 0; ++i) {
            manager->update(0.5f);
            out.push_back(timer->getPercentage());
        }
        return out;
    }

    CCProgressTimer* timer = nullptr;
};

TEST_F(ProgressActionsTest, ProgressToRunsFromTheCurrentPercentageAndRefillsAFullTimer) {
    // With 2 s and 0.5 s frames each step is a quarter of the way: 40 to 10 moves by -7.5 a frame,
    // and 100 to 100 runs as 0 to 100 in steps of 25.
    const struct {
        float start;
        float to;
        std::vector<float> expected;
    } cases[] = {
        {40, 10, {32.5f, 25, 17.5f, 10}},
        {100, 100, {25, 50, 75, 100}}, // full counts as empty
        {0, 80, {20, 40, 60, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        timer->setPercentage(c.start);
        // The first frame only starts the action's clock.
        std::vector<float> seen = percentages(CCProgressTo::create(2, c.to));
        ASSERT_FALSE(seen.empty());
        // Four frames cover the 2 s, so a fifth entry can only be the clock-starting frame at the
        // front. Dropping it lines the rest up with the table.
        if (seen.size() == c.expected.size() + 1) {
            seen.erase(seen.begin());
        }
        ASSERT_EQ(seen.size(), c.expected.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_NEAR(seen[i], c.expected[i], 1e-4f) << "frame " << i;
        }
    }
}

TEST_F(ProgressActionsTest, ProgressToHasNoReverseAndCopiesItsTarget) {
    CCProgressTo* action = CCProgressTo::create(1, 60);
    action->setTag(7);
    EXPECT_EQ(action->reverse(), nullptr);
    CCProgressTo* copy = static_cast<CCProgressTo*>(action->copy()->autorelease());
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f);
    // The copy starts at 20 and the original is never run, so reaching 60 shows that the end value
    // was copied.
    timer->setPercentage(20);
    run(copy, timer);
    manager->update(0);
    manager->update(1);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 60.0f);
}

TEST_F(ProgressActionsTest, FromToAndItsReverseIgnoreTheStartValue) {
    // 70 lies on neither end of the run, so a result that depended on it would miss the 25
    // expected after a quarter of the time.
    timer->setPercentage(70);
    CCProgressFromTo* action = CCProgressFromTo::create(2, 0, 100);
    CCActionInterval* back = action->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), 2.0f);

    run(action, timer);
    manager->update(0);
    manager->update(0.5f);
    EXPECT_NEAR(timer->getPercentage(), 25.0f, 1e-4f);
    manager->update(1.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.0f);

    // The reverse runs from 100 down to 0, so 0.5 s of its 2 s gives 75.
    run(back, timer);
    manager->update(0);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.0f);
    manager->update(0.5f);
    EXPECT_NEAR(timer->getPercentage(), 75.0f, 1e-4f);
    manager->update(1.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0.0f);

    // Copied after the original has finished, yet it runs from 0 again: 1 s of 2 s gives 50.
    CCProgressFromTo* copy = static_cast<CCProgressFromTo*>(action->copy()->autorelease());
    run(copy, timer);
    manager->update(0);
    manager->update(1);
    EXPECT_NEAR(timer->getPercentage(), 50.0f, 1e-4f);
}

TEST_F(ProgressActionsTest, ProgressActionsLeaveOtherNodesAlone) {
    // A plain node has no percentage to write into; the run must not touch it.
    run(CCProgressTo::create(1, 50));
    run(CCProgressFromTo::create(1, 0, 50));
    // One frame starts the clocks and two of 0.5 s cover the 1 s; both actions run side by side,
    // so they share these three frames.
    EXPECT_EQ(framesUntilDone(0.5f), 3);
}

TEST_F(ProgressActionsTest, TweenHandsValuesAndKeyToItsTarget) {
    TweenTarget* target = new TweenTarget();
    CCActionTween* tween = CCActionTween::create(2, "zoomScale", 0, 10);
    ASSERT_NE(tween, nullptr);
    run(tween, target);
    manager->update(0);
    manager->update(1);
    manager->update(1);
    ASSERT_EQ(target->values.size(), 3u);
    EXPECT_FLOAT_EQ(target->values[0], 0.0f);
    EXPECT_FLOAT_EQ(target->values[1], 5.0f);
    EXPECT_EQ(target->values[2], 10.0f); // exactly the end point
    for (const std::string& key : target->keys) {
        EXPECT_EQ(key, "zoomScale");
    }

    // Emptied so that indexes 0 to 2 again mean the start, middle and end of the next run.
    target->values.clear();
    target->keys.clear();
    CCActionInterval* back = CCActionTween::create(2, "zoomScale", 0, 10)->reverse();
    ASSERT_NE(back, nullptr);
    back->setTag(3);
    // Copying the reverse rather than the original checks that the swapped ends, the key and the
    // tag all survive: the values come out as 10, 5, 0.
    CCActionTween* copy = static_cast<CCActionTween*>(back->copy()->autorelease());
    EXPECT_EQ(copy->getTag(), 3);
    run(copy, target);
    manager->update(0);
    manager->update(1);
    manager->update(1);
    ASSERT_EQ(target->values.size(), 3u);
    EXPECT_FLOAT_EQ(target->values[0], 10.0f);
    EXPECT_FLOAT_EQ(target->values[1], 5.0f);
    EXPECT_EQ(target->values[2], 0.0f);
    EXPECT_EQ(target->keys.back(), "zoomScale");

    manager->removeAllActionsFromTarget(target);
    target->release();

    // Without the delegate interface the target is left alone.
    run(CCActionTween::create(1, "x", 0, 1));
    EXPECT_EQ(framesUntilDone(0.5f), 3);
}

} // namespace
