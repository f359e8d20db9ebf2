/*
 * Forwards the game's sound calls to the platform engine. Calls that take a file name first turn
 * it into a full path through the file utilities, and the volume setters bring the value into
 * range; the rest pass straight on. The platform engine is looked up again whenever it is needed,
 * so nothing here has to be told when end() tears it down. The single instance is created on first
 * use, without a lock.
 */
#include "audio/SimpleAudioEngine.h"

#include <string>
#include <typeinfo>

#include "audio/platform/CDConfig.h"
#include "audio/platform/SimpleAudioEngine.h"
#include "platform/CCFileUtils.h"

namespace engine {

namespace {

SimpleAudioEngine* g_instance = nullptr;

// Do not cache the result: after end() a kept pointer would refer to an engine that has been torn
// down.
audio::SimpleAudioEngine* platformEngine() {
    return audio::SimpleAudioEngine::sharedEngine();
}

// A null name resolves to nothing; callers then do nothing (or refuse the play).
bool fullPath(const char* name, std::string* out) {
    // out stays untouched on this path, so callers must use it only after a true result.
    if (!name) {
        return false;
    }
    *out = CCFileUtils::sharedFileUtils()->fullPathForFilename(name);
    return true;
}

float clampVolume(float volume) {
    // Written as a negated less-than so that NaN, for which the comparison is false, lands in this
    // branch; volume > 1.0f would let it through. So 1.7 becomes 1, -0.2 becomes 0 and 0.4 is
    // kept.
    if (!(volume < 1.0f)) {
        volume = 1.0f;
    }
    if (volume < 0.0f) {
        volume = 0.0f;
    }
    return volume;
}

} // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine() {
    if (!g_instance) {
        g_instance = new SimpleAudioEngine();
    }
    return g_instance;
}

// The facade holds no state and scripts keep values of it, so it outlives every end.
void SimpleAudioEngine::end() {
    audio::SimpleAudioEngine::end();
}

unsigned int SimpleAudioEngine::getClassTypeInfo() {
    // typeid names are chosen by the compiler, so the hash may differ between builds for different
    // platforms; do not store it.
    return ccTypeIdHash(typeid(SimpleAudioEngine).name());
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* pszFilePath) {
    std::string path;
    if (fullPath(pszFilePath, &path)) {
        platformEngine()->preloadBackgroundMusic(path);
    }
}

void SimpleAudioEngine::playBackgroundMusic(const char* pszFilePath, bool bLoop) {
    std::string path;
    if (fullPath(pszFilePath, &path)) {
        platformEngine()->playBackgroundMusic(path, bLoop);
    }
}

void SimpleAudioEngine::stopBackgroundMusic(bool bReleaseData) {
    (void)bReleaseData;
    platformEngine()->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    platformEngine()->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    platformEngine()->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic() {
    platformEngine()->rewindBackgroundMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic() {
    return platformEngine()->willPlayBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() {
    return platformEngine()->isBackgroundMusicPlaying();
}

float SimpleAudioEngine::getBackgroundMusicVolume() {
    return platformEngine()->backgroundMusicVolume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    platformEngine()->setBackgroundMusicVolume(clampVolume(volume));
}

float SimpleAudioEngine::getEffectsVolume() {
    return platformEngine()->effectsVolume();
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    platformEngine()->setEffectsVolume(clampVolume(volume));
}

unsigned int SimpleAudioEngine::playEffect(const char* pszFilePath, bool bLoop) {
    std::string path;
    if (!fullPath(pszFilePath, &path)) {
        // Returned before the platform engine is asked for, so a null name does not start the
        // audio side just to be refused.
        return audio::kCDRefused;
    }
    return platformEngine()->playEffect(path, bLoop);
}

void SimpleAudioEngine::stopEffect(unsigned int nSoundId) {
    platformEngine()->stopEffect(nSoundId);
}

void SimpleAudioEngine::pauseEffect(unsigned int nSoundId) {
    platformEngine()->pauseEffect(nSoundId);
}

void SimpleAudioEngine::resumeEffect(unsigned int nSoundId) {
    platformEngine()->resumeEffect(nSoundId);
}

void SimpleAudioEngine::pauseAllEffects() {
    platformEngine()->pauseAllEffects();
}

void SimpleAudioEngine::resumeAllEffects() {
    platformEngine()->resumeAllEffects();
}

void SimpleAudioEngine::stopAllEffects() {
    platformEngine()->stopAllEffects();
}

void SimpleAudioEngine::preloadEffect(const char* pszFilePath) {
    std::string path;
    if (fullPath(pszFilePath, &path)) {
        platformEngine()->preloadEffect(path);
    }
}

void SimpleAudioEngine::unloadEffect(const char* pszFilePath) {
    std::string path;
    if (fullPath(pszFilePath, &path)) {
        platformEngine()->unloadEffect(path);
    }
}

} // namespace engine
