#ifndef AUDIO_PLATFORM_CDPROPERTYMODIFIER_H
#define AUDIO_PLATFORM_CDPROPERTYMODIFIER_H

#include <typeinfo>

#include "audio/platform/CDConfig.h"
#include "audio/platform/CDFloatInterpolator.h"
#include "cocoa/CCObject.h"

namespace engine {
namespace audio {

// Moves one float property of an audio object from a start to an end value as the caller feeds
// progress through modify. Subclasses say which property and how the target stops.
class CDPropertyModifier : public CCObject {
public:
    CDPropertyModifier();
    ~CDPropertyModifier() override;
    // Retains the target.
    bool init(CCObject* target, int interpolationType, float startVal, float endVal);

    void modify(float t);

    float startValue() const { return startValue_; }
    void setStartValue(float value);
    float endValue() const { return endValue_; }
    void setEndValue(float value);
    int interpolationType() const;
    void setInterpolationType(int type);
    bool stopTargetWhenComplete() const { return stopTargetWhenComplete_; }
    void setStopTargetWhenComplete(bool value) { stopTargetWhenComplete_ = value; }
    CCObject* target() const { return target_; }

    virtual void _setTargetProperty(float value) { CC_UNUSED_PARAM(value); }
    virtual float _getTargetProperty() { return 0.0f; }
    virtual void _stopTarget() {}
    // The kind of target the modifier is meant for.
    virtual const std::type_info& _allowableType() { return typeid(CCObject); }

protected:
    CDFloatInterpolator* interpolator_;
    float startValue_;
    float endValue_;
    CCObject* target_;
    bool stopTargetWhenComplete_;
};

// Fades a CDSoundSource's gain; stopping stops the source.
class CDSoundSourceFader : public CDPropertyModifier {
public:
    static CDSoundSourceFader* create(CCObject* target, int interpolationType, float startVal, float endVal);
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const std::type_info& _allowableType() override;
};

// Pans a CDSoundSource.
class CDSoundSourcePanner : public CDPropertyModifier {
public:
    static CDSoundSourcePanner* create(CCObject* target, int interpolationType, float startVal, float endVal);
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const std::type_info& _allowableType() override;
};

// Bends a CDSoundSource's pitch.
class CDSoundSourcePitchBender : public CDPropertyModifier {
public:
    static CDSoundSourcePitchBender* create(CCObject* target, int interpolationType, float startVal,
                                            float endVal);
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const std::type_info& _allowableType() override;
};

// Fades a CDSoundEngine's master gain; stopping stops all its sounds.
class CDSoundEngineFader : public CDPropertyModifier {
public:
    static CDSoundEngineFader* create(CCObject* target, int interpolationType, float startVal, float endVal);
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const std::type_info& _allowableType() override;
};

// Fades a CDLongAudioSource's volume; stopping pauses it.
class CDLongAudioSourceFader : public CDPropertyModifier {
public:
    static CDLongAudioSourceFader* create(CCObject* target, int interpolationType, float startVal,
                                          float endVal);
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const std::type_info& _allowableType() override;
};

} // namespace audio
} // namespace engine

#endif
