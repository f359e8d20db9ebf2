/*
 * Declares a reference-counted easing curve whose ends and type can be changed between calls.
 * Progress is passed in each time and not stored, so interpolate depends just on its argument and
 * these three fields.
 */
#ifndef AUDIO_PLATFORM_CDFLOATINTERPOLATOR_H
#define AUDIO_PLATFORM_CDFLOATINTERPOLATOR_H

#include "audio/platform/CDConfig.h"
#include "cocoa/CCObject.h"

namespace engine {
namespace audio {

// Maps progress t (0..1) to a value between start and end along a curve.
class CDFloatInterpolator : public CCObject {
public:
    CDFloatInterpolator() : start_(0.0f), end_(0.0f), interpolationType_(InterpolationLinear) {}
    bool init(int type, float startVal, float endVal);
    static CDFloatInterpolator* create(int type, float startVal, float endVal);

    float interpolate(float t);

    float start() const { return start_; }
    void setStart(float value) { start_ = value; }
    float end() const { return end_; }
    void setEnd(float value) { end_ = value; }
    int interpolationType() const { return interpolationType_; }
    void setInterpolationType(int type) { interpolationType_ = type; }

private:
    float start_;
    float end_;
    // Not checked against CDInterpolationType; an unknown value makes interpolate return 0 while t
    // is below 1.
    int interpolationType_;
};

} // namespace audio
} // namespace engine

#endif
