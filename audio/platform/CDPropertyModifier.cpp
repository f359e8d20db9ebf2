/*
 * Drives one float property of a retained target from progress values supplied by the caller.
 * modify turns progress into a value with the interpolator and passes it to _setTargetProperty,
 * which each subclass implements by casting the target to the one class it handles. When progress
 * reaches 1 the exact end value is written and, if asked for, _stopTarget runs. The start and end
 * values live both here and in the interpolator, so their setters update both.
 */
#include "audio/platform/CDPropertyModifier.h"

#include "audio/platform/CDLongAudioSource.h"
#include "audio/platform/CDSoundEngine.h"
#include "audio/platform/CDSoundSource.h"

namespace engine {
namespace audio {

CDPropertyModifier::CDPropertyModifier()
    : interpolator_(nullptr), startValue_(0.0f), endValue_(0.0f), target_(nullptr),
      stopTargetWhenComplete_(false) {}

CDPropertyModifier::~CDPropertyModifier() {
    CC_SAFE_RELEASE(target_);
    CC_SAFE_RELEASE(interpolator_);
}

bool CDPropertyModifier::init(CCObject* target, int interpolationType, float startVal, float endVal) {
    // Retain comes before release, so that calling init again with the same target cannot destroy
    // it in between.
    CC_SAFE_RETAIN(target);
    CC_SAFE_RELEASE(target_);
    target_ = target;
    startValue_ = startVal;
    endValue_ = endVal;
    // The reference from new is kept by this object and given up in the destructor or by the next
    // init.
    CDFloatInterpolator* interpolator = new CDFloatInterpolator();
    interpolator->init(interpolationType, startVal, endVal);
    CC_SAFE_RELEASE(interpolator_);
    interpolator_ = interpolator;
    // init clears the flag, so setStopTargetWhenComplete has to be called after it.
    stopTargetWhenComplete_ = false;
    return true;
}

// Progress of 1 or more bypasses the interpolator, so the property lands exactly on the end value
// without rounding: 1.2 has the same effect as 1.0. Progress below 0 is handed to the interpolator
// unchanged. Nothing records completion, so each further call with 1 or more writes the end value
// and stops the target again.
void CDPropertyModifier::modify(float t) {
    if (t < 1.0f) {
        _setTargetProperty(interpolator_ ? interpolator_->interpolate(t) : endValue_);
    } else {
        _setTargetProperty(endValue_);
        if (stopTargetWhenComplete_) {
            _stopTarget();
        }
    }
}

void CDPropertyModifier::setStartValue(float value) {
    startValue_ = value;
    if (interpolator_) {
        interpolator_->setStart(value);
    }
}

void CDPropertyModifier::setEndValue(float value) {
    endValue_ = value;
    if (interpolator_) {
        interpolator_->setEnd(value);
    }
}

// Reports linear until init has created the interpolator.
int CDPropertyModifier::interpolationType() const {
    return interpolator_ ? interpolator_->interpolationType() : InterpolationLinear;
}

// Before init there is nothing to store the type in, so it is dropped; init brings its own.
void CDPropertyModifier::setInterpolationType(int type) {
    if (interpolator_) {
        interpolator_->setInterpolationType(type);
    }
}

namespace {

// The result is autoreleased, so a caller that needs it beyond the current pool must retain it.
template <typename T>
T* createModifier(CCObject* target, int interpolationType, float startVal, float endVal) {
    T* modifier = new T();
    modifier->init(target, interpolationType, startVal, endVal);
    modifier->autorelease();
    return modifier;
}

} // namespace

// Each subclass acts only on a target of its kind; any other target is left alone.

CDSoundSourceFader* CDSoundSourceFader::create(CCObject* target, int type, float startVal, float endVal) {
    return createModifier<CDSoundSourceFader>(target, type, startVal, endVal);
}
// The cast is repeated on each call and also yields null for a null target, so neither case needs
// its own check.
void CDSoundSourceFader::_setTargetProperty(float value) {
    if (CDSoundSource* s = dynamic_cast<CDSoundSource*>(target_)) {
        s->setGain(value);
    }
}
// A result of 0 can mean a silent source or a target of another kind.
float CDSoundSourceFader::_getTargetProperty() {
    CDSoundSource* s = dynamic_cast<CDSoundSource*>(target_);
    return s ? s->gain() : 0.0f;
}
void CDSoundSourceFader::_stopTarget() {
    if (CDSoundSource* s = dynamic_cast<CDSoundSource*>(target_)) {
        s->stop();
    }
}
// modify does not consult this; the casts decide what is acted on, and they accept subclasses as
// well.
const std::type_info& CDSoundSourceFader::_allowableType() {
    return typeid(CDSoundSource);
}

CDSoundSourcePanner* CDSoundSourcePanner::create(CCObject* target, int type, float startVal, float endVal) {
    return createModifier<CDSoundSourcePanner>(target, type, startVal, endVal);
}
void CDSoundSourcePanner::_setTargetProperty(float value) {
    if (CDSoundSource* s = dynamic_cast<CDSoundSource*>(target_)) {
        s->setPan(value);
    }
}
float CDSoundSourcePanner::_getTargetProperty() {
    CDSoundSource* s = dynamic_cast<CDSoundSource*>(target_);
    return s ? s->pan() : 0.0f;
}
// Completion stops the sound itself, not just the panning.
void CDSoundSourcePanner::_stopTarget() {
    if (CDSoundSource* s = dynamic_cast<CDSoundSource*>(target_)) {
        s->stop();
    }
}
const std::type_info& CDSoundSourcePanner::_allowableType() {
    return typeid(CDSoundSource);
}

CDSoundSourcePitchBender* CDSoundSourcePitchBender::create(CCObject* target, int type, float startVal,
                                                           float endVal) {
    return createModifier<CDSoundSourcePitchBender>(target, type, startVal, endVal);
}
void CDSoundSourcePitchBender::_setTargetProperty(float value) {
    if (CDSoundSource* s = dynamic_cast<CDSoundSource*>(target_)) {
        s->setPitch(value);
    }
}
// Returns 0 for an unsuitable target, although an unchanged pitch is 1.
float CDSoundSourcePitchBender::_getTargetProperty() {
    CDSoundSource* s = dynamic_cast<CDSoundSource*>(target_);
    return s ? s->pitch() : 0.0f;
}
void CDSoundSourcePitchBender::_stopTarget() {
    if (CDSoundSource* s = dynamic_cast<CDSoundSource*>(target_)) {
        s->stop();
    }
}
const std::type_info& CDSoundSourcePitchBender::_allowableType() {
    return typeid(CDSoundSource);
}

CDSoundEngineFader* CDSoundEngineFader::create(CCObject* target, int type, float startVal, float endVal) {
    return createModifier<CDSoundEngineFader>(target, type, startVal, endVal);
}
// While the engine is muted, setMasterGain only stores the value, so a fade goes on silently and
// is heard from its current point after unmuting.
void CDSoundEngineFader::_setTargetProperty(float value) {
    if (CDSoundEngine* e = dynamic_cast<CDSoundEngine*>(target_)) {
        e->setMasterGain(value);
    }
}
float CDSoundEngineFader::_getTargetProperty() {
    CDSoundEngine* e = dynamic_cast<CDSoundEngine*>(target_);
    return e ? e->masterGain() : 0.0f;
}
// This reaches all of the engine's sources, including those locked for a CDSoundSource.
void CDSoundEngineFader::_stopTarget() {
    if (CDSoundEngine* e = dynamic_cast<CDSoundEngine*>(target_)) {
        e->stopAllSounds();
    }
}
const std::type_info& CDSoundEngineFader::_allowableType() {
    return typeid(CDSoundEngine);
}

CDLongAudioSourceFader* CDLongAudioSourceFader::create(CCObject* target, int type, float startVal,
                                                       float endVal) {
    return createModifier<CDLongAudioSourceFader>(target, type, startVal, endVal);
}
void CDLongAudioSourceFader::_setTargetProperty(float value) {
    if (CDLongAudioSource* s = dynamic_cast<CDLongAudioSource*>(target_)) {
        s->setVolume(value);
    }
}
float CDLongAudioSourceFader::_getTargetProperty() {
    CDLongAudioSource* s = dynamic_cast<CDLongAudioSource*>(target_);
    return s ? s->volume() : 0.0f;
}
void CDLongAudioSourceFader::_stopTarget() {
    if (CDLongAudioSource* s = dynamic_cast<CDLongAudioSource*>(target_)) {
        s->pause();
    }
}
const std::type_info& CDLongAudioSourceFader::_allowableType() {
    return typeid(CDLongAudioSource);
}

} // namespace audio
} // namespace engine
