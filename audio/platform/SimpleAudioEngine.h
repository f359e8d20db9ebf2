#ifndef AUDIO_PLATFORM_SIMPLEAUDIOENGINE_H
#define AUDIO_PLATFORM_SIMPLEAUDIOENGINE_H

#include <AL/al.h>

#include <string>

#include "audio/platform/CDConfig.h"
#include "cocoa/CCObject.h"

namespace engine {
namespace audio {

class CDAudioManager;
class CDBufferManager;
class CDSoundEngine;
class CDSoundSource;

// The platform side of the audio facade: owns no sound itself and forwards to the audio manager
// (music), its sound engine (effects) and a buffer manager of its own (file name to buffer id).
class SimpleAudioEngine : public CCObject, public CDAudioInterruptProtocol {
public:
    static SimpleAudioEngine* sharedEngine();
    // Tears down the facade and the audio manager; a later sharedEngine starts over.
    static void end();
    // The instance when one exists; never creates it.
    static SimpleAudioEngine* existingEngine();

    SimpleAudioEngine();
    ~SimpleAudioEngine() override;
    bool init();

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    bool willPlayBackgroundMusic();

    // Not clamped here.
    float backgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float effectsVolume();
    void setEffectsVolume(float volume);

    // The OpenAL source name that plays the effect, or kCDRefused / kCDNoSourceFound.
    ALuint playEffect(const std::string& filePath, bool loop);
    ALuint playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    void stopEffect(ALuint soundId);
    void pauseEffect(ALuint soundId);
    void resumeEffect(ALuint soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);
    // A sound source on the file's buffer in group 0 (autoreleased), or null.
    CDSoundSource* soundSourceForFile(const std::string& filePath);

    bool mute() override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    // The facade's buffer manager (diagnostics, tests).
    CDBufferManager* bufferManager();

private:
    bool mute_;
    bool enabled_;
};

} // namespace audio
} // namespace engine

#endif
