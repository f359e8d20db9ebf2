/*
 * Checks the easing function at single points against values worked out by hand. It covers the
 * plain curves and the fallback for unknown types, then the curves that take parameters: elastic
 * with its period and the custom curve with its points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "armature/utils/CCTweenFunction.h"

using engine::extension::CCTweenEasing;
using namespace engine::extension;

TEST(ArmatureEasing, CurveValues) {
    struct Case {
        float t;
        int type;
        float expected;
    };
    // Some values by hand: bounce out at 0.25 is 7.5625 * 0.0625 = 0.47265625, and at 0.8 it is
    // already in the third arc, 0.9375 + 0.0025 = 0.94. Exponential in ends at 0.999, because its
    // formula subtracts 0.001. Back in dips below zero before it rises.
    const Case cases[] = {
        {0.25f, TWEEN_EASING_BOUNCE_OUT, 0.47265625f},
        {1.0f, TWEEN_EASING_EXPO_IN, 0.999f},
        {0.0f, TWEEN_EASING_EXPO_IN, 0.0f},
        {0.5f, TWEEN_EASING_QUAD_OUT, 0.75f},
        {0.5f, TWEEN_EASING_LINEAR, 0.5f},
        {0.25f, TWEEN_EASING_SINE_IN_OUT, 0.1464466f},
        // Unknown types ease as sine in-out.
        {0.25f, 31, 0.1464466f},
        {0.25f, 99, 0.1464466f},
        {0.25f, -5, 0.1464466f},
        {0.5f, TWEEN_EASING_CUBIC_IN_OUT, 0.5f},
        {0.5f, TWEEN_EASING_CIRC_OUT, 0.8660254f},
        {0.8f, TWEEN_EASING_BOUNCE_OUT, 0.94f},
        {0.25f, TWEEN_EASING_BACK_IN, -0.0641365625f},
        {1.0f, TWEEN_EASING_ELASTIC_OUT, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CCTweenEasing::ease(c.t, c.type), c.expected, 1e-6f) << "type " << c.type << " t " << c.t;
    }
}

TEST(ArmatureEasing, ElasticPeriods) {
    const float zero[] = {0.0f};
    const float t = 0.3f;
    // In-out: a parameter of 0 means the period 0.45, no parameters 0.3.
    const float withZero = CCTweenEasing::ease(t, TWEEN_EASING_ELASTIC_IN_OUT, zero, 1);
    const float explicit045[] = {0.45f};
    EXPECT_FLOAT_EQ(withZero, CCTweenEasing::ease(t, TWEEN_EASING_ELASTIC_IN_OUT, explicit045, 1));
    const float explicit03[] = {0.3f};
    EXPECT_FLOAT_EQ(CCTweenEasing::ease(t, TWEEN_EASING_ELASTIC_IN_OUT),
                    CCTweenEasing::ease(t, TWEEN_EASING_ELASTIC_IN_OUT, explicit03, 1));
    // Without this check the two equalities above would also pass if the parameter were ignored.
    EXPECT_NE(withZero, CCTweenEasing::ease(t, TWEEN_EASING_ELASTIC_IN_OUT));

    // In and out with a period of 0 or less would divide by zero: they take 0.3.
    const float negative[] = {-1.0f};
    for (int type : {TWEEN_EASING_ELASTIC_IN, TWEEN_EASING_ELASTIC_OUT}) {
        EXPECT_FLOAT_EQ(CCTweenEasing::ease(t, type, zero, 1), CCTweenEasing::ease(t, type)) << type;
        EXPECT_FLOAT_EQ(CCTweenEasing::ease(t, type, negative, 1), CCTweenEasing::ease(t, type)) << type;
        EXPECT_TRUE(std::isfinite(CCTweenEasing::ease(t, type, zero, 1)));
    }
}

TEST(ArmatureEasing, CustomCurveNeedsEightParameters) {
    // Fewer than eight would read past the list: no reshaping.
    const float four[] = {0.0f, 0.9f, 0.0f, 0.9f};
    // The result equals t itself, so a short list leaves the progress linear.
    EXPECT_FLOAT_EQ(CCTweenEasing::ease(0.5f, TWEEN_EASING_CUSTOM, four, 4), 0.5f);
    EXPECT_FLOAT_EQ(CCTweenEasing::ease(0.5f, TWEEN_EASING_CUSTOM), 0.5f);
    // y values 0, 1, 1, 1 at t = 0.5: 3 * 0.125 + 3 * 0.125 + 0.125.
    const float eight[] = {0.0f, 0.0f, 0.3f, 1.0f, 0.6f, 1.0f, 1.0f, 1.0f};
    EXPECT_FLOAT_EQ(CCTweenEasing::ease(0.5f, TWEEN_EASING_CUSTOM, eight, 8), 0.875f);
}
