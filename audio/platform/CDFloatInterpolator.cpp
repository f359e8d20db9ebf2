/*
 * Computes a value between two ends from a progress figure, using a linear, smooth-step or
 * exponential curve.
 */
#include "audio/platform/CDFloatInterpolator.h"

#include <cmath>

namespace engine {
namespace audio {

bool CDFloatInterpolator::init(int type, float startVal, float endVal) {
    interpolationType_ = type;
    start_ = startVal;
    end_ = endVal;
    return true;
}

CDFloatInterpolator* CDFloatInterpolator::create(int type, float startVal, float endVal) {
    CDFloatInterpolator* interpolator = new CDFloatInterpolator();
    interpolator->init(type, startVal, endVal);
    interpolator->autorelease();
    return interpolator;
}

float CDFloatInterpolator::interpolate(float t) {
    // Written as a negated comparison so that NaN, like any t of 1 or more, gives exactly end_.
    if (!(t < 1.0f)) {
        return end_;
    }
    const float delta = end_ - start_;
    switch (interpolationType_) {
    case InterpolationLinear:
        return start_ + t * delta;
    case InterpolationSmoothStep: {
        const float u = static_cast<float>(t * t * (3.0 - 2.0 * t));
        return start_ + u * delta;
    }
    case InterpolationExponential:
        if (end_ > start_) {
            // Without this case the curve would start slightly below start_, since 2^-10 - 0.001
            // is about -0.00002. At t = 0.5 the factor is 2^-5 - 0.001, about 0.030.
            if (t == 0.0f) {
                return start_;
            }
            return start_ + (std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f) * delta;
        }
        return start_ + delta * (1.0f - std::pow(2.0f, -10.0f * t));
    default:
        return 0.0f;
    }
}

} // namespace audio
} // namespace engine
