/*
 * Drives sequences, spawns, repeats and targeted actions with hand-picked frame deltas and checks
 * the order of the start, update and stop calls that reach their parts. Recording actions made by
 * the fixture append to its one log, so calls to different parts show up interleaved. A table of
 * cases goes through one parameterized test that builds an action, runs it on the node and
 * compares the log frame by frame; other tests cover building, reversing, copying and removal in
 * mid-step. The first frame of an action counts as time 0, so four half-second steps need five
 * frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/action_test_support.h"
#include "actions/CCActionCallFunc.h"
#include "cocoa/CCArray.h"

using namespace engine;
using namespace engine_test;

namespace {

// The makers for recording parts are public because the case lambdas below call them through a
// pointer from outside the class.
class CompositeActionsTest : public ActionsTest {
public:
    RecordingInterval* rec(const char* name, float d) { return RecordingInterval::create(name, d, &log); }
    RecordingInstant* instant(const char* name) { return RecordingInstant::create(name, &log); }

protected:
    // Frames with one delta each; returns what each frame logged.
    std::vector<Log> frames(const std::vector<float>& dts) {
        std::vector<Log> out;
        for (float dt : dts) {
            out.push_back(frame(dt));
        }
        return out;
    }
};

// Counts native call-backs.
class Counter : public CCObject {
public:
    void hit() { ++hits; }
    int hits = 0;
};

// One row of the frame tables. The two vectors need equal lengths, since the comparison includes
// their sizes.
struct FramesCase {
    const char* name;
    // A factory rather than a finished action: the table is built before a fixture exists, and the
    // recording parts need the running fixture's log.
    std::function<CCAction*(CompositeActionsTest*)> make;
    std::vector<float> dts;
    std::vector<Log> expected;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const FramesCase& c, std::ostream* os) {
    *os << c.name;
}

class CompositeFramesTest : public CompositeActionsTest, public testing::WithParamInterface<FramesCase> {};

// Compares whole vectors, so a call in the wrong frame fails even when the overall order is right.
// The deltas must also be enough to finish the action.
TEST_P(CompositeFramesTest, LogsTheExpectedInnerCallsFrameByFrame) {
    const FramesCase& c = GetParam();
    run(c.make(this));
    EXPECT_EQ(frames(c.dts), c.expected);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u) << "done after the last frame";
}

// A sequence splits its progress in proportion to the durations. Case names become test names and
// must be unique within one instantiation; TwoInstants can appear again under Spawns because the
// prefix differs.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CompositeFramesTest,
    testing::Values(
        FramesCase{"TwoMovesHalfASecondAFrame",
                   [](CompositeActionsTest* t) {
                       // The total is 2 s and the split lies at 0.5. The third frame lands exactly
                       // on the split and already belongs to b: a gets its closing 1 and stop,
                       // then b starts at 0.
                       return CCSequence::createWithTwoActions(t->rec("a", 1), t->rec("b", 1));
                   },
                   {0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
                   {{"a start", "a 0"},
                    {"a 0.5"},
                    {"a 1", "a stop", "b start", "b 0"},
                    {"b 0.5"},
                    {"b 1", "b stop"}}},
        // One large frame finishes the first action before the second gets its share.
        FramesCase{"LargeFrameFinishesTheFirstHalf",
                   [](CompositeActionsTest* t) {
                       // The second frame brings the elapsed time to 1.5 of 2 s, progress 0.75.
                       // That is past the split, so a is closed with 1 and b receives (0.75 - 0.5)
                       // / 0.5 = 0.5.
                       return CCSequence::createWithTwoActions(t->rec("a", 1), t->rec("b", 1));
                   },
                   {0.1f, 1.5f, 1.0f},
                   {{"a start", "a 0"}, {"a 1", "a stop", "b start", "b 0.5"}, {"b 1", "b stop"}}},
        // A first half of no length is skipped over in the first frame: started, finished, stopped.
        FramesCase{"SkippedFirstHalf",
                   [](CompositeActionsTest* t) {
                       // The instant adds no length, so the split is at 0 and b owns the timeline
                       // from the first frame.
                       return CCSequence::createWithTwoActions(t->instant("i"), t->rec("b", 1));
                   },
                   {0.5f, 0.5f, 0.5f},
                   {{"i start", "i 1", "i stop", "b start", "b 0"}, {"b 0.5"}, {"b 1", "b stop"}}},
        // Played backwards: the second half first, then back into the first half.
        FramesCase{"PlayedBackwards",
                   [](CompositeActionsTest* t) {
                       // The wrapper hands on 1 minus its own progress. The first frame therefore
                       // asks for 1, which runs a to its end before b. At the fourth frame,
                       // progress 0.75, the sequence gets 0.25: b is set back to 0 and stopped,
                       // and a restarts at 0.25 / 0.5 = 0.5.
                       return CCReverseTime::create(
                           CCSequence::createWithTwoActions(t->rec("a", 1), t->rec("b", 1)));
                   },
                   {0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
                   {{"a start", "a 1", "a stop", "b start", "b 1"},
                    {"b 0.5"},
                    {"b 0"},
                    {"b 0", "b stop", "a start", "a 0.5"},
                    {"a 0", "a stop"}}},
        // Two instant actions: both in the first frame, and the sequence is done after the second.
        FramesCase{"TwoInstants",
                   [](CompositeActionsTest* t) {
                       // In the second frame y gets its stop without an update to 1.
                       return CCSequence::createWithTwoActions(t->instant("x"), t->instant("y"));
                   },
                   {0.1f, 0.1f},
                   {{"x start", "x 1", "x stop", "y start", "y 0"}, {"y stop"}}},
        FramesCase{"FoldedLeftToRight",
                   [](CompositeActionsTest* t) {
                       // Builds ((a, b), c), so the outer split is at 2 of 4 s. At the third frame
                       // the inner pair is driven to 1, which closes b, and c starts in the same
                       // frame.
                       return CCSequence::create(t->rec("a", 1), t->rec("b", 1), t->rec("c", 2), nullptr);
                   },
                   {1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
                   {{"a start", "a 0"},
                    {"a 1", "a stop", "b start", "b 0"},
                    {"b 1", "b stop", "c start", "c 0"},
                    {"c 0.5"},
                    {"c 1", "c stop"}}}),
    [](const testing::TestParamInfo<FramesCase>& info) { return info.param.name; });

// A spawn lasts as long as its longer side and hands the same progress to both. A padded side is a
// sequence, which starts its part at the first update and not when the spawn itself starts.
INSTANTIATE_TEST_SUITE_P(
    Spawns, CompositeFramesTest,
    testing::Values(
        // The shorter action is padded with a delay, so it holds its end state.
        FramesCase{"ShorterSideIsPadded",
                   [](CompositeActionsTest* t) {
                       // Side a becomes 1 s of action plus 2 s of delay, split at 1/3, so b starts
                       // before a. At 1.5 of 3 s the progress is 0.5, past that split: a is
                       // finished and b stands at 0.5.
                       return CCSpawn::createWithTwoActions(t->rec("a", 1), t->rec("b", 3));
                   },
                   {1.0f, 1.5f, 1.5f},
                   {{"b start", "a start", "a 0", "b 0"}, {"a 1", "a stop", "b 0.5"}, {"b 1", "b stop"}}},
        FramesCase{"LongerFirst",
                   [](CompositeActionsTest* t) {
                       // Here b is padded by 1 s. Progress 0.5 lands on its split, so b ends in
                       // the frame in which a is halfway.
                       return CCSpawn::createWithTwoActions(t->rec("a", 2), t->rec("b", 1));
                   },
                   {0.1f, 1.0f, 1.0f},
                   {{"a start", "a 0", "b start", "b 0"}, {"a 0.5", "b 1", "b stop"}, {"a 1", "a stop"}}},
        // Two instants are not padded: each is updated in both frames of the spawn.
        FramesCase{"TwoInstants",
                   [](CompositeActionsTest* t) {
                       return CCSpawn::createWithTwoActions(t->instant("x"), t->instant("y"));
                   },
                   {0.1f, 0.1f},
                   {{"x start", "y start", "x 0", "y 0"}, {"x 1", "y 1", "x stop", "y stop"}}},
        FramesCase{"SingleInstantPairedWithAnEmptyAction",
                   [](CompositeActionsTest* t) { return CCSpawn::create(t->instant("x"), nullptr); },
                   {0.1f, 0.1f},
                   {{"x start", "x 0"}, {"x 1", "x stop"}}}),
    [](const testing::TestParamInfo<FramesCase>& info) { return info.param.name; });

// In FourRounds the elapsed times are 0, 0.75, 1.5, 2.25, 3, 3.75 and 4.5. The fifth frame lands
// exactly on the end of round three: a gets 1, but its stop and restart wait for the next frame,
// which sends 1 again first. The doubled stop at the end is one from closing the last round and
// one from the repeat itself being stopped.
INSTANTIATE_TEST_SUITE_P(
    Repeats, CompositeFramesTest,
    testing::Values(
        // The frame that crosses into a round gives the inner action its progress within that round.
        FramesCase{"FourRounds",
                   [](CompositeActionsTest* t) { return CCRepeat::create(t->rec("a", 1), 4); },
                   {0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f},
                   {{"a start", "a 0"},
                    {"a 0.75"},
                    {"a 1", "a stop", "a start", "a 0.5"},
                    {"a 1", "a stop", "a start", "a 0.25"},
                    {"a 1"},
                    {"a 1", "a stop", "a start", "a 0.75"},
                    {"a 1", "a stop", "a stop"}}},
        // A large delta completes every crossed round with update 1, stop and restart in one frame.
        FramesCase{"LargeDeltaCrossesRounds",
                   [](CompositeActionsTest* t) { return CCRepeat::create(t->rec("a", 1), 4); },
                   {0.1f, 2.5f, 2.0f},
                   {{"a start", "a 0"},
                    {"a 1", "a stop", "a start", "a 1", "a stop", "a start", "a 0.5"},
                    {"a 1", "a stop", "a start", "a 1", "a stop", "a stop"}}},
        // An instant inner action created for 3 runs twice.
        FramesCase{"InstantRunsOneTimeLess",
                   [](CompositeActionsTest* t) { return CCRepeat::create(t->instant("x"), 3); },
                   {0.1f, 0.1f},
                   {{"x start"}, {"x 1", "x stop", "x start", "x 1", "x stop", "x start", "x stop"}}},
        FramesCase{"InstantForOneNeverRuns",
                   [](CompositeActionsTest* t) { return CCRepeat::create(t->instant("x"), 1); },
                   {0.1f},
                   {{"x start", "x stop"}}},
        // A count of 0 does not wrap around: the repeat is done at once.
        FramesCase{"InstantForZeroNeverRuns",
                   [](CompositeActionsTest* t) { return CCRepeat::create(t->instant("x"), 0); },
                   {0.1f},
                   {{"x start", "x stop"}}}),
    [](const testing::TestParamInfo<FramesCase>& info) { return info.param.name; });

TEST_F(CompositeActionsTest, ArrayAndListFormsFoldIntoNestedPairs) {
    EXPECT_EQ(CCSequence::create(static_cast<CCFiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(CCSequence::create(CCArray::create()), nullptr);
    EXPECT_EQ(CCSpawn::create(CCArray::create()), nullptr);
    // The cast picks the array overload; a bare nullptr would fit the list form as well and not
    // compile.
    EXPECT_EQ(CCSequence::create(static_cast<CCArray*>(nullptr)), nullptr);
    EXPECT_EQ(CCSequence::createWithTwoActions(rec("a", 1), nullptr), nullptr);
    EXPECT_EQ(CCSpawn::createWithTwoActions(nullptr, rec("a", 1)), nullptr);

    CCSequence* lone = CCSequence::create(CCArray::createWithObject(rec("a", 1.5f)));
    ASSERT_NE(lone, nullptr);
    EXPECT_FLOAT_EQ(lone->getDuration(), 1.5f);

    CCArray* three = CCArray::create();
    three->addObject(rec("a", 1));
    three->addObject(rec("b", 2));
    three->addObject(rec("c", 0.5f));
    CCSequence* sequence = CCSequence::create(three);
    ASSERT_NE(sequence, nullptr);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 3.5f);
    // The array can feed both containers because neither is run. A sequence adds the lengths up, 1
    // + 2 + 0.5, while a spawn takes the longest, 2.
    CCSpawn* spawn = CCSpawn::create(three);
    ASSERT_NE(spawn, nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 2.0f);

    // Sequences of instants have the smallest positive duration, so progress divides out.
    EXPECT_EQ(CCSequence::createWithTwoActions(instant("x"), instant("y"))->getDuration(), FLT_EPSILON);
}

TEST_F(CompositeActionsTest, RepeatForeverCarriesTheOvershootIntoTheNextRound) {
    // The expected logs show no stop between rounds, unlike CCRepeat: a new start follows the
    // closing 1 directly.
    run(CCRepeatForever::create(rec("a", 1)));
    EXPECT_EQ(frame(0.4f), (Log{"a start", "a 0"}));
    EXPECT_EQ(frame(0.4f), (Log{"a 0.4"}));
    EXPECT_EQ(frame(0.4f), (Log{"a 0.8"}));
    // Elapsed 1.2: the round ends and the next one begins with 0.2 s already gone.
    Log restart = frame(0.4f);
    ASSERT_EQ(restart.size(), 4u);
    EXPECT_EQ(restart[0], "a 1");
    EXPECT_EQ(restart[1], "a start");
    EXPECT_EQ(restart[2], "a 0");
    EXPECT_NEAR(std::stof(restart[3].substr(2)), 0.2f, 1e-5f);
    // A delta of several rounds restarts once per frame.
    Log big = frame(3.5f);
    // The round stood at 0.2 s, so 3.7 s is 2.7 s over. After one restart that overshoot exceeds a
    // full round, and a receives 1 instead of a second restart.
    EXPECT_EQ(big, (Log{"a 1", "a start", "a 0", "a 1"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u) << "never done";
}

TEST_F(CompositeActionsTest, TargetedActionActsOnItsForcedTarget) {
    auto* other = new CCNode();
    RecordingInterval* inner = rec("a", 1);
    CCTargetedAction* targeted = CCTargetedAction::create(other, inner);
    EXPECT_EQ(other->retainCount(), 2u);
    run(targeted);
    // The manager lists the action under node, where it was run, while the inner part works on
    // other.
    EXPECT_EQ(inner->getTarget(), other);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(other), 0u);
    EXPECT_EQ(framesUntilDone(0.5f), 3);
    EXPECT_EQ(inner->getTarget(), nullptr);

    auto* copy = static_cast<CCTargetedAction*>(targeted->copy());
    EXPECT_EQ(copy->getForcedTarget(), other);
    // The copy held its own reference to other, making three; changing its target gives that one
    // back.
    copy->setForcedTarget(node);
    EXPECT_EQ(other->retainCount(), 2u) << "the copy let go of the old target";
    copy->release();
    EXPECT_EQ(targeted->reverse(), nullptr);
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(other->retainCount(), 1u);
    other->release();
}

TEST_F(CompositeActionsTest, ReversesNestFromTheInside) {
    CCSequence* abc = CCSequence::create(rec("a", 1), rec("b", 2), rec("c", 3), nullptr);
    CCActionInterval* reversed = abc->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_FLOAT_EQ(reversed->getDuration(), 6.0f);
    log.clear();
    run(reversed);
    // 6 s in steps of 0.5 s is 12 steps, plus the first frame at time 0.
    EXPECT_EQ(framesUntilDone(0.5f), 13);
    Log started;
    for (const std::string& line : log) {
        if (line.size() > 6 && line.compare(line.size() - 6, 6, " start") == 0) {
            started.push_back(line);
        }
    }
    EXPECT_EQ(started, (Log{"~c start", "~b start", "~a start"}));

    CCSpawn* spawn = CCSpawn::createWithTwoActions(rec("a", 1), rec("b", 2));
    CCActionInterval* reversedSpawn = spawn->reverse();
    ASSERT_NE(reversedSpawn, nullptr);
    EXPECT_FLOAT_EQ(reversedSpawn->getDuration(), 2.0f);

    EXPECT_FLOAT_EQ(CCRepeat::create(rec("a", 1), 3)->reverse()->getDuration(), 3.0f);
    EXPECT_FLOAT_EQ(CCDelayTime::create(1.25f)->reverse()->getDuration(), 1.25f);
    EXPECT_NE(dynamic_cast<CCRepeatForever*>(CCRepeatForever::create(rec("a", 1))->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<ExtraAction*>(ExtraAction::create()->reverse()), nullptr);

    // A part without a reverse leaves the container without one.
    CCActionInterval* bare = CCActionInterval::create(1);
    EXPECT_EQ(CCSequence::createWithTwoActions(rec("a", 1), bare)->reverse(), nullptr);
    EXPECT_EQ(CCSpawn::createWithTwoActions(bare, rec("a", 1))->reverse(), nullptr);
    EXPECT_EQ(CCRepeat::create(bare, 2)->reverse(), nullptr);
    EXPECT_EQ(CCRepeatForever::create(bare)->reverse(), nullptr);

    // Reversing a reverse-time action gives the other action back, even an instant one.
    CCActionInterval* back = CCReverseTime::create(rec("a", 2))->reverse();
    ASSERT_NE(dynamic_cast<RecordingInterval*>(back), nullptr);
    EXPECT_EQ(static_cast<RecordingInterval*>(back)->name(), "a");
    // The result is an interval action, so the instant takes two frames, 0 and then 1, like the
    // spawn holding a single instant.
    CCActionInterval* instantBack = CCReverseTime::create(instant("x"))->reverse();
    ASSERT_NE(instantBack, nullptr);
    log.clear();
    run(instantBack);
    EXPECT_EQ(frame(0.1f), (Log{"x start", "x 0"}));
    EXPECT_EQ(frame(0.1f), (Log{"x 1", "x stop"}));
}

TEST_F(CompositeActionsTest, CopiesHoldCopiesOfTheirPartsAndStartOver) {
    RecordingInterval* a = rec("a", 1);
    CCSequence* sequence = CCSequence::createWithTwoActions(a, rec("b", 2));
    sequence->setTag(11);
    run(sequence);
    frame(0.1f);
    // Reaches 1.5 of 3 s: a has ended and b is running, so the original is in mid-play when it is
    // copied.
    frame(1.5f);

    struct CopyCase {
        const char* name;
        CCActionInterval* original;
        float duration;
    };
    const CopyCase cases[] = {
        {"sequence", sequence, 3.0f},
        {"spawn", CCSpawn::createWithTwoActions(rec("a", 1), rec("b", 2)), 2.0f},
        {"repeat", CCRepeat::create(rec("a", 1), 3), 3.0f},
        {"repeat of an instant", CCRepeat::create(instant("x"), 3), FLT_EPSILON},
        {"delay", CCDelayTime::create(0.5f), 0.5f},
        {"reverse time", CCReverseTime::create(rec("a", 2)), 2.0f},
        {"targeted", CCTargetedAction::create(node, rec("a", 4)), 4.0f},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.original->setTag(11);
        // copy hands over one reference that the test must release. The target has to be empty,
        // even for the sequence that is running on node.
        auto* copy = static_cast<CCActionInterval*>(c.original->copy());
        EXPECT_EQ(typeid(*copy), typeid(*c.original));
        EXPECT_EQ(copy->retainCount(), 1u);
        EXPECT_EQ(copy->getTag(), 11);
        EXPECT_EQ(copy->getTarget(), nullptr);
        EXPECT_FLOAT_EQ(copy->getDuration(), c.duration);
        copy->release();
    }

    // The copy of a running sequence starts from the beginning with its own parts.
    auto* copy = static_cast<CCSequence*>(sequence->copy());
    manager->addAction(copy, node, false);
    copy->release();
    Log copied = frame(0.1f);
    ASSERT_EQ(copied.size(), 3u);
    EXPECT_EQ(copied[0].substr(0, 2), "b ") << "the original runs on";
    EXPECT_EQ(Log(copied.begin() + 1, copied.end()), (Log{"a start", "a 0"}));
    EXPECT_EQ(a->getTarget(), nullptr) << "the original's part was not started again";

    // A repeat of an instant keeps the count it was created with in its copy.
    auto* repeatCopy = static_cast<CCRepeat*>(CCRepeat::create(instant("x"), 3)->copy());
    manager->removeAllActionsFromTarget(node);
    manager->addAction(repeatCopy, node, false);
    repeatCopy->release();
    frame(0.1f);
    Log second = frame(0.1f);
    EXPECT_EQ(std::count(second.begin(), second.end(), "x 1"), 2);
}

TEST_F(CompositeActionsTest, CallBackRemovingItsOwnTargetsActionsMidSequenceIsSafe) {
    auto* counter = new Counter();
    RecordingInterval* after = rec("after", 1);
    // Fires inside the sequence's own step, so the manager is told to drop the sequence while that
    // sequence's update is still on the stack.
    after->onUpdate = [this](float) { manager->removeAllActionsFromTarget(node); };
    run(CCSequence::create(CCCallFunc::create(counter, callfunc_selector(Counter::hit)), after,
                           rec("never", 1), nullptr));
    // Logs its start as it is added, before the frame; after starts when the sequence is first
    // stepped, hence the order expected below.
    run(rec("sibling", 1));
    EXPECT_EQ(frame(0.1f), (Log{"sibling start", "after start", "after 0"}))
        << "the sibling is never stepped";
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(frame(0.1f), Log{});
    counter->release();
}

} // namespace
