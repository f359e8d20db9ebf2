#ifndef AUDIO_SIMPLEAUDIOENGINE_H
#define AUDIO_SIMPLEAUDIOENGINE_H

#include "platform/CCTypeInfo.h"

namespace engine {

// The one door through which the game makes sound: background music (one long file) and sound
// effects (short files held in buffers). File names are resolved through the file utilities and
// every call goes to the platform side (audio::SimpleAudioEngine). Main thread only.
class SimpleAudioEngine : public TypeInfo {
public:
    static SimpleAudioEngine* sharedEngine();
    // Tears the platform side down; the instance stays (the next call starts the platform side anew).
    static void end();

    // Recomputed on every call from the class's type name.
    unsigned int getClassTypeInfo() override;

    void preloadBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic(const char* pszFilePath, bool bLoop = false);
    // The flag is accepted and ignored.
    void stopBackgroundMusic(bool bReleaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();

    float getBackgroundMusicVolume();
    // Clamped to 0..1; NaN counts as 1.
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    void setEffectsVolume(float volume);

    // The sound id (the OpenAL source that plays), or 0xFEEDBAB / 0xFEEDFAC when nothing plays.
    unsigned int playEffect(const char* pszFilePath, bool bLoop = false);
    void stopEffect(unsigned int nSoundId);
    void pauseEffect(unsigned int nSoundId);
    void resumeEffect(unsigned int nSoundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const char* pszFilePath);
    void unloadEffect(const char* pszFilePath);

private:
    SimpleAudioEngine() = default;
};

} // namespace engine

#endif
