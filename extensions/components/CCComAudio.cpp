/*
 * Forwards a component's sound calls to the one shared audio engine and keeps a file path and loop
 * flag of its own. The preload calls and setFile() store the path that the argument-less play
 * calls use later. serialize() picks music or effect from the class name in the JSON entry: music
 * starts at once, an effect is only preloaded. Volume, pause and stop calls act on the shared
 * engine, so they reach sounds started elsewhere too.
 */
#include "components/CCComAudio.h"

#include <cstring>

#include "audio/SimpleAudioEngine.h"
#include "components/ComponentFile.h"
#include "readers/JsonValueHelper.h"

namespace engine {
namespace extension {

namespace {

// Fetched anew on each call, so the component holds no engine pointer across end().
SimpleAudioEngine* audio() {
    return SimpleAudioEngine::sharedEngine();
}

} // namespace

CCComAudio::CCComAudio() {
    m_strName = "CCComAudio";
}

CCComAudio* CCComAudio::create() {
    auto* made = new CCComAudio();
    made->init();
    made->autorelease();
    return made;
}

CCObject* CCComAudio::createInstance() {
    return create();
}

bool CCComAudio::init() {
    return true;
}

void CCComAudio::onExit() {
    // Both calls go to the shared engine, so sounds begun by other components stop as well. The
    // true asks the engine to release the music data too.
    stopBackgroundMusic(true);
    stopAllEffects();
}

bool CCComAudio::serialize(void* r) {
    ComponentHeader header;
    const char* path = nullptr;
    if (!readComponentHeader(this, r, header) || !(path = localFilePath(header))) {
        return false;
    }
    const std::string fullPath = sceneResourcePath(path);
    // An empty result means the name was missing or refused, or that no path was found for it.
    if (fullPath.empty()) {
        return false;
    }
    if (std::strcmp(header.className, "CCBackgroundAudio") == 0) {
        preloadBackgroundMusic(fullPath.c_str());
        // This must follow the preload, which resets the loop flag to false. The flag sits in the
        // component's own JSON object, not in its fileData, and any non-zero number turns it on:
        // "loop": 1 makes the next line play with true.
        setLoop(JsonValueHelper::getIntMember(*static_cast<const rapidjson::Value*>(r), "loop", 0) != 0);
        playBackgroundMusic(fullPath.c_str(), m_bLoop);
    } else if (std::strcmp(header.className, "CCComAudio") == 0) {
        preloadEffect(fullPath.c_str());
    } else {
        // The component has already taken its name from the JSON by this point, even though the
        // load fails.
        return false;
    }
    return true;
}

void CCComAudio::end() {
    // Ends the shared engine for the whole program, not just for this component.
    SimpleAudioEngine::end();
}

void CCComAudio::preloadBackgroundMusic(const char* pszFilePath) {
    audio()->preloadBackgroundMusic(pszFilePath);
    // Remembering the path is what lets playBackgroundMusic() run without arguments. The loop flag
    // starts over at false for each new file, so setLoop() belongs after the preload.
    setFile(pszFilePath);
    setLoop(false);
}

void CCComAudio::playBackgroundMusic(const char* pszFilePath, bool bLoop) {
    // Plays the given file without changing the remembered path or loop flag.
    audio()->playBackgroundMusic(pszFilePath, bLoop);
}

void CCComAudio::playBackgroundMusic(const char* pszFilePath) {
    audio()->playBackgroundMusic(pszFilePath, false);
}

void CCComAudio::playBackgroundMusic() {
    audio()->playBackgroundMusic(m_strFilePath.c_str(), m_bLoop);
}

void CCComAudio::stopBackgroundMusic(bool bReleaseData) {
    audio()->stopBackgroundMusic(bReleaseData);
}

void CCComAudio::stopBackgroundMusic() {
    audio()->stopBackgroundMusic();
}

void CCComAudio::pauseBackgroundMusic() {
    audio()->pauseBackgroundMusic();
}

void CCComAudio::resumeBackgroundMusic() {
    audio()->resumeBackgroundMusic();
}

void CCComAudio::rewindBackgroundMusic() {
    audio()->rewindBackgroundMusic();
}

bool CCComAudio::willPlayBackgroundMusic() {
    return audio()->willPlayBackgroundMusic();
}

bool CCComAudio::isBackgroundMusicPlaying() {
    return audio()->isBackgroundMusicPlaying();
}

float CCComAudio::getBackgroundMusicVolume() {
    return audio()->getBackgroundMusicVolume();
}

void CCComAudio::setBackgroundMusicVolume(float volume) {
    audio()->setBackgroundMusicVolume(volume);
}

float CCComAudio::getEffectsVolume() {
    return audio()->getEffectsVolume();
}

void CCComAudio::setEffectsVolume(float volume) {
    audio()->setEffectsVolume(volume);
}

unsigned int CCComAudio::playEffect(const char* pszFilePath, bool bLoop) {
    return audio()->playEffect(pszFilePath, bLoop);
}

unsigned int CCComAudio::playEffect(const char* pszFilePath) {
    return audio()->playEffect(pszFilePath, false);
}

unsigned int CCComAudio::playEffect() {
    // Effects and music share the one remembered path, so the latest preload or setFile() decides
    // what plays here. The returned id is the one pauseEffect(), resumeEffect() and stopEffect()
    // take.
    return audio()->playEffect(m_strFilePath.c_str(), m_bLoop);
}

void CCComAudio::pauseEffect(unsigned int nSoundId) {
    audio()->pauseEffect(nSoundId);
}

void CCComAudio::pauseAllEffects() {
    audio()->pauseAllEffects();
}

void CCComAudio::resumeEffect(unsigned int nSoundId) {
    audio()->resumeEffect(nSoundId);
}

void CCComAudio::resumeAllEffects() {
    audio()->resumeAllEffects();
}

void CCComAudio::stopEffect(unsigned int nSoundId) {
    audio()->stopEffect(nSoundId);
}

void CCComAudio::stopAllEffects() {
    audio()->stopAllEffects();
}

void CCComAudio::preloadEffect(const char* pszFilePath) {
    audio()->preloadEffect(pszFilePath);
    setFile(pszFilePath);
    setLoop(false);
}

void CCComAudio::unloadEffect(const char* pszFilePath) {
    audio()->unloadEffect(pszFilePath);
}

void CCComAudio::setFile(const char* pszFilePath) {
    // A std::string cannot be built from a null pointer, so null clears the remembered path
    // instead.
    m_strFilePath = pszFilePath ? pszFilePath : "";
}

} // namespace extension
} // namespace engine
