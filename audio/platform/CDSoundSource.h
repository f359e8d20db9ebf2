#ifndef AUDIO_PLATFORM_CDSOUNDSOURCE_H
#define AUDIO_PLATFORM_CDSOUNDSOURCE_H

#include <AL/al.h>

#include "audio/platform/CDConfig.h"
#include "cocoa/CCObject.h"

namespace engine {
namespace audio {

class CDSoundEngine;

// A handle on one OpenAL source that the sound engine has locked for it: no round-robin play takes
// the source while the handle lives. Made only by CDSoundEngine::soundSourceForSound.
class CDSoundSource : public CCObject, public CDAudioTransportProtocol, public CDAudioInterruptProtocol {
public:
    CDSoundSource();
    // Unlocks the source.
    ~CDSoundSource() override;
    // Keeps the engine alive while the handle lives, so that the unlock never reaches a freed engine.
    bool init(ALuint sourceId, int sourceIndex, CDSoundEngine* engine);

    float pitch();
    void setPitch(float pitch);
    float gain();
    void setGain(float gain);
    float pan();
    void setPan(float pan);
    bool looping();
    void setLooping(bool looping);
    bool isPlaying();
    float durationInSeconds();

    int soundId() const { return soundId_; }
    // Attaches the engine's buffer of that id (stopping the source first when it plays).
    void setSoundId(int soundId);

    bool play() override;
    bool pause() override;
    bool stop() override;
    bool rewind() override;

    bool mute() override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    // The OpenAL error after the last operation.
    int lastError() const { return lastError_; }
    ALuint sourceId() const { return sourceId_; }
    int sourceIndex() const { return sourceIndex_; }

    // Used by the engine once a buffer is attached.
    void _setSoundIdValue(int soundId) { soundId_ = soundId; }

private:
    int lastError_;
    ALuint sourceId_;
    int sourceIndex_;
    CDSoundEngine* engine_;
    int soundId_;
    float preMuteGain_;
    bool enabled_;
    bool mute_;
};

} // namespace audio
} // namespace engine

#endif
