/*
 * Checks the easing wrappers in two ways. The curve checks call update on an unstarted ease and
 * read back the progress its inner action received, which keeps timing out of the result; other
 * tests run an ease through the manager with frame deltas. The rest cover what the wrappers do
 * with their inner action: null and zero-length ones, reversing and copying. The inner recording
 * action's name gains a ~ when it is reversed, which is how the tests tell a reversed part from a
 * plain copy.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>

#include "support/action_test_support.h"
#include "actions/CCActionEase.h"

namespace engine_test {
namespace {

using EaseFactory = std::function<CCActionEase*(CCActionInterval*)>;

class EaseActionsTest : public ActionsTest {
protected:
    // An inner action that keeps the last progress handed to it.
    RecordingInterval* capturing(float* seen, float d = 1.0f) {
        // The callback keeps the bare pointer, so the float must live as long as the action is
        // still updated.
        RecordingInterval* inner = RecordingInterval::create("in", d, &log);
        inner->onUpdate = [seen](float t) { *seen = t; };
        return inner;
    }
};

struct CurveCase {
    const char* name;
    EaseFactory make;
    float expected[5]; // at t = 0, 0.25, 0.5, 0.8, 1
};

TEST_F(EaseActionsTest, CurvesPassReshapedProgressToTheInnerAction) {
    const float times[5] = {0.0f, 0.25f, 0.5f, 0.8f, 1.0f};
    // The values can be checked by hand. With rate 2, in gives 0.25 * 0.25 = 0.0625 and out the
    // square root, 0.5; inout at 0.8 gives 1 - 0.4 * 0.4 / 2 = 0.92. expin at 0.5 is 2^-5 - 0.001
    // = 0.03025. expinout has no exact ends: at 0 it is 2^-10 / 2, and at 1 it misses 1 by the
    // same amount. The plain, rate, elastic and bounce rows pass progress on unchanged, even with
    // a rate of 3. The elasticin, elasticout and back rows leave the range 0 to 1, so results must
    // not be clamped.
    const CurveCase cases[] = {
        {"plain", [](CCActionInterval* a) { return CCActionEase::create(a); }, {0, 0.25f, 0.5f, 0.8f, 1}},
        {"rate",
         [](CCActionInterval* a) { return CCEaseRateAction::create(a, 3); },
         {0, 0.25f, 0.5f, 0.8f, 1}},
        {"in", [](CCActionInterval* a) { return CCEaseIn::create(a, 2); }, {0, 0.0625f, 0.25f, 0.64f, 1}},
        {"out",
         [](CCActionInterval* a) { return CCEaseOut::create(a, 2); },
         {0, 0.5f, 0.7071068f, 0.8944272f, 1}},
        {"inout", [](CCActionInterval* a) { return CCEaseInOut::create(a, 2); }, {0, 0.125f, 0.5f, 0.92f, 1}},
        {"expin",
         [](CCActionInterval* a) { return CCEaseExponentialIn::create(a); },
         {0, 0.004524272f, 0.03025f, 0.249f, 0.999f}},
        {"expout",
         [](CCActionInterval* a) { return CCEaseExponentialOut::create(a); },
         {0, 0.8232233f, 0.96875f, 0.9960938f, 1}},
        {"expinout",
         [](CCActionInterval* a) { return CCEaseExponentialInOut::create(a); },
         {0.00048828125f, 0.015625f, 0.5f, 0.9921875f, 0.99951171875f}},
        {"sinein",
         [](CCActionInterval* a) { return CCEaseSineIn::create(a); },
         {0, 0.07612047f, 0.2928932f, 0.690983f, 1}},
        {"sineout",
         [](CCActionInterval* a) { return CCEaseSineOut::create(a); },
         {0, 0.3826834f, 0.7071068f, 0.9510565f, 1}},
        {"sineinout",
         [](CCActionInterval* a) { return CCEaseSineInOut::create(a); },
         {0, 0.1464466f, 0.5f, 0.9045085f, 1}},
        {"elastic", [](CCActionInterval* a) { return CCEaseElastic::create(a); }, {0, 0.25f, 0.5f, 0.8f, 1}},
        {"elasticin",
         [](CCActionInterval* a) { return CCEaseElasticIn::create(a); },
         {0, -0.005524272f, -0.015625f, -0.125f, 1}},
        {"elasticout",
         [](CCActionInterval* a) { return CCEaseElasticOut::create(a); },
         {0, 0.9116116f, 1.015625f, 1.001953f, 1}},
        {"elasticinout",
         [](CCActionInterval* a) { return CCEaseElasticInOut::create(a); },
         {0, -0.007812498f, 0.5f, 0.9921875f, 1}},
        {"bounce", [](CCActionInterval* a) { return CCEaseBounce::create(a); }, {0, 0.25f, 0.5f, 0.8f, 1}},
        {"bouncein",
         [](CCActionInterval* a) { return CCEaseBounceIn::create(a); },
         {0, 0.02734375f, 0.234375f, 0.6975f, 1}},
        {"bounceout",
         [](CCActionInterval* a) { return CCEaseBounceOut::create(a); },
         {0, 0.4726562f, 0.765625f, 0.94f, 1}},
        {"bounceinout",
         [](CCActionInterval* a) { return CCEaseBounceInOut::create(a); },
         {0, 0.1171875f, 0.5f, 0.88625f, 1}},
        {"backin",
         [](CCActionInterval* a) { return CCEaseBackIn::create(a); },
         {0, -0.06413656f, -0.0876975f, 0.2941978f, 1}},
        {"backout",
         [](CCActionInterval* a) { return CCEaseBackOut::create(a); },
         {0, 0.8174097f, 1.087697f, 1.046451f, 1}},
        {"backinout",
         [](CCActionInterval* a) { return CCEaseBackInOut::create(a); },
         {0, -0.09968184f, 0.5f, 1.092556f, 1}},
    };
    for (const CurveCase& c : cases) {
        // Lies outside the range of the table, so an update that does not reach the inner action
        // fails the first comparison.
        float seen = -100;
        CCActionEase* ease = c.make(capturing(&seen));
        ASSERT_NE(ease, nullptr) << c.name;
        for (int i = 0; i < 5; ++i) {
            // Called without starting the ease: the curve depends on the progress passed in, not
            // on a target or elapsed time.
            ease->update(times[i]);
            EXPECT_NEAR(seen, c.expected[i], 2e-6) << c.name << " at " << times[i];
        }
    }
}

TEST_F(EaseActionsTest, EndsAreExactWhereTheCurvesPromiseThem) {
    float seen = -1;
    CCActionEase* expIn = CCEaseExponentialIn::create(capturing(&seen));
    // The formula alone would give 2^-10 - 0.001, just below 0, so progress 0 has to be handled
    // apart.
    expIn->update(0);
    EXPECT_EQ(seen, 0.0f);
    expIn->update(1);
    EXPECT_EQ(seen, 0.999f); // 2^0 - 0.001: never quite 1

    CCActionEase* elastic = CCEaseElasticOut::create(capturing(&seen));
    elastic->update(1);
    EXPECT_EQ(seen, 1.0f);
    elastic->update(0);
    EXPECT_EQ(seen, 0.0f);

    // The bounce curve is a static function, so it can be checked without an inner action.
    EXPECT_EQ(CCEaseBounce::bounceTime(1.0f), 1.0f);
    EXPECT_EQ(CCEaseBounce::bounceTime(0.0f), 0.0f);
    // Just below a threshold compared in double precision stays on the earlier parabola.
    EXPECT_NEAR(CCEaseBounce::bounceTime(0.36363635f), 1.0f, 1e-6);
}

TEST_F(EaseActionsTest, ElasticInOutReplacesAZeroPeriodOnceItRunsInside) {
    float seen = -1;
    CCEaseElasticInOut* ease = CCEaseElasticInOut::create(capturing(&seen), 0.0f);
    // Both ends are answered without touching the period, so the zero stays in place until a value
    // in between arrives.
    ease->update(0);
    ease->update(1);
    EXPECT_EQ(ease->getPeriod(), 0.0f);
    ease->update(0.5f);
    // 0.45000002f lies one float step above 0.45f, so this exact comparison needs the constant as
    // written.
    EXPECT_EQ(ease->getPeriod(), 0.45000002f);
    EXPECT_NEAR(seen, 0.5f, 1e-6);
    EXPECT_EQ(CCEaseElasticIn::create(capturing(&seen))->getPeriod(), 0.3f);
    EXPECT_EQ(CCEaseElasticIn::create(capturing(&seen), 0.5f)->getPeriod(), 0.5f);
}

TEST_F(EaseActionsTest, RunsTheInnerActionOnItsOwnClock) {
    CCActionInterval* inner = RecordingInterval::create("in", 1.0f, &log);
    CCEaseIn* ease = CCEaseIn::create(inner, 2);
    EXPECT_FLOAT_EQ(ease->getDuration(), 1.0f);
    EXPECT_EQ(ease->getInnerAction(), inner);
    run(ease);
    // The ease takes its 1 s from the inner action. Its elapsed times are 0, 0.5 and 1 s, and with
    // rate 2 the middle one arrives as 0.5 * 0.5 = 0.25.
    EXPECT_EQ(frame(0.5f), (Log{"in start", "in 0"}));
    EXPECT_EQ(frame(0.5f), (Log{"in 0.25"}));
    EXPECT_EQ(frame(0.5f), (Log{"in 1", "in stop"}));
    EXPECT_EQ(inner->getTarget(), nullptr);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(EaseActionsTest, AZeroDurationInnerGivesTheSmallestDuration) {
    CCActionEase* ease = CCEaseSineIn::create(RecordingInterval::create("in", 0.0f, &log));
    EXPECT_EQ(ease->getDuration(), FLT_EPSILON);
    run(ease);
    // One frame at time 0 and one that goes past the tiny duration.
    EXPECT_EQ(framesUntilDone(0.1f), 2);
}

TEST_F(EaseActionsTest, NullInnerActionsGiveNoEase) {
    EXPECT_EQ(CCActionEase::create(nullptr), nullptr);
    EXPECT_EQ(CCEaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(CCEaseElasticOut::create(nullptr), nullptr);
    EXPECT_EQ(CCEaseBackInOut::create(nullptr), nullptr);
}

// Gives null for an action of another class, so a non-null result also confirms the class.
template <typename T> T* as(CCActionInterval* action) {
    return dynamic_cast<T*>(action);
}

TEST_F(EaseActionsTest, ReversesWrapTheInnerReverse) {
    auto inner = [this] { return RecordingInterval::create("m", 2.0f, &log); };
    // The casts are unchecked: the argument must be an ease around a RecordingInterval.
    auto innerName = [](CCActionInterval* ease) {
        return static_cast<RecordingInterval*>(static_cast<CCActionEase*>(ease)->getInnerAction())->name();
    };

    CCActionInterval* r = CCEaseIn::create(inner(), 2)->reverse();
    ASSERT_NE(as<CCEaseIn>(r), nullptr);
    // Reversing in or out keeps the class and inverts the rate, 2 to 0.5 and 4 to 0.25. The inout
    // curve is symmetric about its middle, and its rate stays.
    EXPECT_EQ(as<CCEaseIn>(r)->getRate(), 0.5f);
    EXPECT_EQ(innerName(r), "~m");
    EXPECT_EQ(as<CCEaseOut>(CCEaseOut::create(inner(), 4)->reverse())->getRate(), 0.25f);
    EXPECT_EQ(as<CCEaseInOut>(CCEaseInOut::create(inner(), 2)->reverse())->getRate(), 2.0f);
    EXPECT_EQ(as<CCEaseRateAction>(CCEaseRateAction::create(inner(), 4)->reverse())->getRate(), 0.25f);
    EXPECT_EQ(CCEaseElastic::create(inner())->reverse(), nullptr);
    // The elastic in and out classes swap instead and carry the period over unchanged.
    EXPECT_EQ(as<CCEaseElasticOut>(CCEaseElasticIn::create(inner(), 0.7f)->reverse())->getPeriod(), 0.7f);
    EXPECT_EQ(as<CCEaseElasticIn>(CCEaseElasticOut::create(inner(), 0.6f)->reverse())->getPeriod(), 0.6f);
    EXPECT_EQ(as<CCEaseElasticInOut>(CCEaseElasticInOut::create(inner(), 0.2f)->reverse())->getPeriod(),
              0.2f);

    struct Pair {
        CCActionInterval* reversed;
        const std::type_info& expected;
    };
    const Pair pairs[] = {
        {CCActionEase::create(inner())->reverse(), typeid(CCActionEase)},
        {CCEaseExponentialIn::create(inner())->reverse(), typeid(CCEaseExponentialOut)},
        {CCEaseExponentialOut::create(inner())->reverse(), typeid(CCEaseExponentialIn)},
        {CCEaseExponentialInOut::create(inner())->reverse(), typeid(CCEaseExponentialInOut)},
        {CCEaseSineIn::create(inner())->reverse(), typeid(CCEaseSineOut)},
        {CCEaseSineOut::create(inner())->reverse(), typeid(CCEaseSineIn)},
        {CCEaseSineInOut::create(inner())->reverse(), typeid(CCEaseSineInOut)},
        {CCEaseBounce::create(inner())->reverse(), typeid(CCEaseBounce)},
        {CCEaseBounceIn::create(inner())->reverse(), typeid(CCEaseBounceOut)},
        {CCEaseBounceOut::create(inner())->reverse(), typeid(CCEaseBounceIn)},
        {CCEaseBounceInOut::create(inner())->reverse(), typeid(CCEaseBounceInOut)},
        {CCEaseBackIn::create(inner())->reverse(), typeid(CCEaseBackOut)},
        {CCEaseBackOut::create(inner())->reverse(), typeid(CCEaseBackIn)},
        {CCEaseBackInOut::create(inner())->reverse(), typeid(CCEaseBackInOut)},
    };
    for (const Pair& p : pairs) {
        ASSERT_NE(p.reversed, nullptr) << p.expected.name();
        // typeid on the dereferenced pointer gives the exact class, while a dynamic_cast would
        // also accept a derived one.
        EXPECT_EQ(typeid(*p.reversed), p.expected);
        EXPECT_EQ(innerName(p.reversed), "~m");
        EXPECT_FLOAT_EQ(p.reversed->getDuration(), 2.0f);
    }
    // An inner action without a reverse gives no reversed ease.
    EXPECT_EQ(CCEaseSineIn::create(CCActionInterval::create(1))->reverse(), nullptr);
}

TEST_F(EaseActionsTest, CopiesKeepClassParametersAndTagWithTheirOwnInnerCopy) {
    CCActionInterval* inner = RecordingInterval::create("m", 2.0f, &log);
    // The five eases share one inner action, which works here because they are copied and not run.
    // The later lookups by index depend on this order.
    CCActionEase* eases[] = {CCActionEase::create(inner), CCEaseIn::create(inner, 3),
                             CCEaseElasticInOut::create(inner, 0.6f), CCEaseBounceOut::create(inner),
                             CCEaseBackIn::create(inner)};
    for (CCActionEase* ease : eases) {
        ease->setTag(42);
        // A copy arrives with one reference owned by the test. The deleter gives it back through
        // release, since the object is reference-counted and must not be deleted directly.
        std::unique_ptr<CCActionEase, void (*)(CCActionEase*)> copy(static_cast<CCActionEase*>(ease->copy()),
                                                                    [](CCActionEase* a) { a->release(); });
        EXPECT_EQ(typeid(*copy), typeid(*ease));
        EXPECT_EQ(copy->getTag(), 42);
        EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
        // Same name but another object: the inner action was copied, not shared.
        EXPECT_NE(copy->getInnerAction(), inner);
        EXPECT_EQ(static_cast<RecordingInterval*>(copy->getInnerAction())->name(), "m");
    }
    CCEaseIn* rateCopy = static_cast<CCEaseIn*>(eases[1]->copy()->autorelease());
    EXPECT_EQ(rateCopy->getRate(), 3.0f);
    CCEaseElasticInOut* periodCopy = static_cast<CCEaseElasticInOut*>(eases[2]->copy()->autorelease());
    EXPECT_EQ(periodCopy->getPeriod(), 0.6f);
}

} // namespace
} // namespace engine_test
