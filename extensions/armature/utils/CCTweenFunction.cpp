/*
 * Maps the progress t of a tween to an eased progress along a curve chosen by type. All the work
 * happens in one switch, helped by small functions for the bounce, the elastic period and the
 * sine-in-out; nothing is kept between calls. The extra parameters matter only to the custom and
 * elastic curves. The curves are meant for t from 0 to 1, and t is not clamped here.
 */
#include "armature/utils/CCTweenFunction.h"

#include <cmath>

namespace engine {
namespace extension {

namespace {

// The curves were tuned with these single-precision constants.
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolas with the same steepness, each shifted to the middle of its section and lifted so
// that the sections meet at 1. At t = 0.5 the second applies: 7.5625 * 0.04545 squared + 0.75 is
// about 0.7656.
float bounce(float t) {
    const double v = t;
    if (v < 1 / 2.75) {
        return 7.5625f * t * t;
    }
    if (v < 2 / 2.75) {
        t -= 0.54545456f;
        return 7.5625f * t * t + 0.75f;
    }
    if (v < 2.5 / 2.75) {
        t -= 0.8181818f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 0.95454544f;
    return 7.5625f * t * t + 0.984375f;
}

// Serves the elastic in and out curves; the in-out curve has its own fallback.
float elasticPeriod(const float* params, int count) {
    const float period = count > 0 && params ? params[0] : 0.3f;
    // A period of zero or less would divide by zero.
    return period > 0.0f ? period : 0.3f;
}

float sineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

} // namespace

float CCTweenEasing::ease(float t, int type, const float* params, int paramCount) {
    switch (type) {
    case TWEEN_EASING_CUSTOM: {
        // Four control points: only their y values (the odd entries) shape the curve.
        if (!params || paramCount < 8) {
            return t;
        }
        // A cubic Bezier in y with t used directly as the curve parameter. Eight values are
        // required because params[7] is read; y values 0, 0, 1, 1 give 0.5 at t = 0.5.
        const float u = 1.0f - t;
        return params[1] * u * u * u + 3.0f * params[3] * t * u * u + 3.0f * params[5] * t * t * u +
               params[7] * t * t * t;
    }
    case TWEEN_EASING_LINEAR:
        return t;
    case TWEEN_EASING_SINE_IN:
        return 1.0f - std::cos(t * kHalfPi);
    case TWEEN_EASING_SINE_OUT:
        return std::sin(t * kHalfPi);
    case TWEEN_EASING_SINE_IN_OUT:
        return sineInOut(t);
    case TWEEN_EASING_QUAD_IN:
        return t * t;
    case TWEEN_EASING_QUAD_OUT:
        return -t * (t - 2.0f);
    case TWEEN_EASING_QUAD_IN_OUT: {
        // The in-out curves double t and join two half-height pieces at 0.5. Here t = 0.25 gives
        // 0.125 and t = 0.75 gives 0.875.
        const float s = t * 2.0f;
        if (s < 1.0f) {
            return 0.5f * s * s;
        }
        const float g = s - 1.0f;
        return -0.5f * (g * (g - 2.0f) - 1.0f);
    }
    case TWEEN_EASING_CUBIC_IN:
        return t * t * t;
    case TWEEN_EASING_CUBIC_OUT: {
        const float v = t - 1.0f;
        return v * v * v + 1.0f;
    }
    case TWEEN_EASING_CUBIC_IN_OUT: {
        const float s = t * 2.0f;
        if (s < 1.0f) {
            return 0.5f * s * s * s;
        }
        const float c = s - 2.0f;
        return 0.5f * (c * c * c + 2.0f);
    }
    case TWEEN_EASING_QUART_IN:
        return t * t * t * t;
    case TWEEN_EASING_QUART_OUT: {
        const float v = t - 1.0f;
        // An even power loses the sign of v, hence the negation, which the cubic and quintic
        // versions do not need.
        return -(v * v * v * v - 1.0f);
    }
    case TWEEN_EASING_QUART_IN_OUT: {
        const float s = t * 2.0f;
        if (s < 1.0f) {
            return 0.5f * s * s * s * s;
        }
        const float c = s - 2.0f;
        return -0.5f * (c * c * c * c - 2.0f);
    }
    case TWEEN_EASING_QUINT_IN:
        return t * t * t * t * t;
    case TWEEN_EASING_QUINT_OUT: {
        const float v = t - 1.0f;
        return v * v * v * v * v + 1.0f;
    }
    case TWEEN_EASING_QUINT_IN_OUT: {
        const float s = t * 2.0f;
        if (s < 1.0f) {
            return 0.5f * s * s * s * s * s;
        }
        const float c = s - 2.0f;
        return 0.5f * (c * c * c * c * c + 2.0f);
    }
    case TWEEN_EASING_EXPO_IN:
        // 2 to the power -10 is about 0.00098, so the curve does not reach 0 by itself; t = 0 is
        // answered exactly.
        return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f;
    case TWEEN_EASING_EXPO_OUT:
        return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case TWEEN_EASING_EXPO_IN_OUT: {
        const float s = t * 2.0f;
        if (s < 1.0f) {
            return 0.5f * std::pow(2.0f, 10.0f * (s - 1.0f));
        }
        return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (s - 1.0f)));
    }
    case TWEEN_EASING_CIRC_IN:
        // t must not exceed 1, or the root's argument turns negative and the result is NaN.
        return static_cast<float>(-(std::sqrt(1.0 - static_cast<double>(t) * t) - 1.0));
    case TWEEN_EASING_CIRC_OUT: {
        const double v = static_cast<double>(t) - 1.0;
        return static_cast<float>(std::sqrt(1.0 - v * v));
    }
    case TWEEN_EASING_CIRC_IN_OUT: {
        const double s = static_cast<double>(t) * 2.0;
        if (s < 1.0) {
            return static_cast<float>(-0.5 * (std::sqrt(1.0 - s * s) - 1.0));
        }
        const double c = s - 2.0;
        return static_cast<float>(0.5 * (std::sqrt(1.0 - c * c) + 1.0));
    }
    case TWEEN_EASING_ELASTIC_IN: {
        if (t == 0.0f || t == 1.0f) {
            return t;
        }
        const float period = elasticPeriod(params, paramCount);
        // A quarter period of shift puts the sine at its full swing where v is 0, so the curve
        // arrives at 1.
        const float s = period / 4.0f;
        const float v = t - 1.0f;
        return -std::pow(2.0f, 10.0f * v) * std::sin((v - s) * kTwoPi / period);
    }
    case TWEEN_EASING_ELASTIC_OUT: {
        if (t == 0.0f || t == 1.0f) {
            return t;
        }
        const float period = elasticPeriod(params, paramCount);
        const float s = period / 4.0f;
        return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / period) + 1.0f;
    }
    case TWEEN_EASING_ELASTIC_IN_OUT: {
        // Without parameters the period is 0.3; a given period of exactly 0 becomes 0.45.
        float period = paramCount > 0 && params ? params[0] : 0.3f;
        if (period == 0.0f) {
            period = 0.45f;
        }
        if (t == 0.0f || t == 1.0f) {
            return t;
        }
        const float v = t * 2.0f - 1.0f;
        const float s = period / 4.0f;
        if (v < 0.0f) {
            return -0.5f * std::pow(2.0f, 10.0f * v) * std::sin((v - s) * kTwoPi / period);
        }
        return std::pow(2.0f, -10.0f * v) * std::sin((v - s) * kTwoPi / period) * 0.5f + 1.0f;
    }
    case TWEEN_EASING_BACK_IN:
        // The two factors differ by 1, so the curve ends at 1. It first dips below 0, to about
        // -0.088 at t = 0.5.
        return t * t * (2.70158f * t - 1.70158f);
    case TWEEN_EASING_BACK_OUT: {
        const float v = t - 1.0f;
        return v * v * (2.70158f * v + 1.70158f) + 1.0f;
    }
    case TWEEN_EASING_BACK_IN_OUT: {
        const float s = t * 2.0f;
        if (s < 1.0f) {
            return 0.5f * s * s * (3.5949094f * s - 2.5949094f);
        }
        const float c = s - 2.0f;
        return 0.5f * c * c * (3.5949094f * c + 2.5949094f) + 1.0f;
    }
    case TWEEN_EASING_BOUNCE_IN:
        // The out curve run backwards and turned upside down.
        return 1.0f - bounce(1.0f - t);
    case TWEEN_EASING_BOUNCE_OUT:
        return bounce(t);
    case TWEEN_EASING_BOUNCE_IN_OUT:
        if (static_cast<double>(t) < 0.5) {
            // Each half is squeezed into half the time and height: t = 0.25 gives 0.5 * (1 -
            // 0.7656), about 0.117.
            return 0.5f * (1.0f - bounce(1.0f - t * 2.0f));
        }
        return bounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
    // Type numbers without a case of their own get the sine-in-out curve.
    default:
        return sineInOut(t);
    }
}

} // namespace extension
} // namespace engine
