#ifndef EXTENSIONS_COMPONENTS_CCCOMAUDIO_H
#define EXTENSIONS_COMPONENTS_CCCOMAUDIO_H

#include <string>

#include "support/component/CCComponent.h"

namespace engine {
namespace extension {

// A game object's sound: background music or an effect, through the audio facade. It remembers one
// file and loop flag for the argument-less play calls.
class CCComAudio : public CCComponent {
public:
    CCComAudio();

    static CCComAudio* create();
    static CCObject* createInstance();

    bool init() override;
    // Leaving the node silences the music and every effect.
    void onExit() override;
    bool serialize(void* r) override;

    void end();
    void preloadBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic(const char* pszFilePath, bool bLoop);
    void playBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic();
    void stopBackgroundMusic(bool bReleaseData);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    void setEffectsVolume(float volume);
    unsigned int playEffect(const char* pszFilePath, bool bLoop);
    unsigned int playEffect(const char* pszFilePath);
    unsigned int playEffect();
    void pauseEffect(unsigned int nSoundId);
    void pauseAllEffects();
    void resumeEffect(unsigned int nSoundId);
    void resumeAllEffects();
    void stopEffect(unsigned int nSoundId);
    void stopAllEffects();
    void preloadEffect(const char* pszFilePath);
    void unloadEffect(const char* pszFilePath);

    void setFile(const char* pszFilePath);
    const char* getFile() const { return m_strFilePath.c_str(); }
    void setLoop(bool bLoop) { m_bLoop = bLoop; }
    bool isLoop() const { return m_bLoop; }

private:
    std::string m_strFilePath;
    bool m_bLoop = false;
};

} // namespace extension
} // namespace engine

#endif
