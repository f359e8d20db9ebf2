/*
 * Offers one shared object for playing music and sound effects, passing each request on to lower
 * layers. Music, mute and enabled calls go to the audio manager, while effects are first turned
 * from a file path into a buffer id by the buffer manager and then played by the sound engine. The
 * pointers to these layers are shared by the whole class: init fills them and end clears them.
 * Forwarding methods test the pointers they need, so after end they do nothing or return a neutral
 * value such as false, 0 or kCDRefused.
 */
#include "audio/platform/SimpleAudioEngine.h"

#include <mutex>

#include "audio/platform/CDAudioManager.h"
#include "audio/platform/CDBufferManager.h"
#include "audio/platform/CDSoundEngine.h"
#include "audio/platform/CDSoundSource.h"

namespace engine {
namespace audio {

namespace {

// Recursive because the lock is taken again on the same thread: sharedEngine holds it while
// calling init, and end holds it while a final release may run the destructor. The mutex is
// allocated once and never deleted, so it remains usable even while static objects are being
// destroyed at exit.
std::recursive_mutex& classLock() {
    static std::recursive_mutex* mutex = new std::recursive_mutex();
    return *mutex;
}

// Held by the class, not by the instance.
SimpleAudioEngine* g_sharedEngine = nullptr;
// Borrowed: neither this pointer nor g_soundEngine is retained or released here, so both must be
// cleared before the manager goes away.
CDAudioManager* g_am = nullptr;
CDSoundEngine* g_soundEngine = nullptr;
// Owned, unlike the two above: created by init and released by end or by a further init.
CDBufferManager* g_bufferManager = nullptr;

} // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    if (!g_sharedEngine) {
        SimpleAudioEngine* instance = new SimpleAudioEngine();
        // Published before init runs, so a nested sharedEngine call during init gets this instance
        // instead of creating a second one.
        g_sharedEngine = instance;
        instance->init();
    }
    return g_sharedEngine;
}

// Returns null rather than creating an engine, which suits callers that must not start audio just
// by asking.
SimpleAudioEngine* SimpleAudioEngine::existingEngine() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    return g_sharedEngine;
}

// Tears down in a fixed order: the borrowed pointers are cleared, the manager is ended, then the
// buffer manager and the instance are released. A later sharedEngine call builds everything anew.
void SimpleAudioEngine::end() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    g_am = nullptr;
    // The engine goes with the manager; nothing may reach it through the class any more.
    g_soundEngine = nullptr;
    CDAudioManager::end();
    CC_SAFE_RELEASE_NULL(g_bufferManager);
    // The shared pointer is cleared before the release, so it never refers to an instance that is
    // being destroyed. If someone else retained the instance it lives on, but its calls find no
    // manager.
    SimpleAudioEngine* instance = g_sharedEngine;
    g_sharedEngine = nullptr;
    CC_SAFE_RELEASE(instance);
}

SimpleAudioEngine::SimpleAudioEngine() : mute_(false), enabled_(true) {}

// When end drops the last reference these pointers are already null.
SimpleAudioEngine::~SimpleAudioEngine() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    g_am = nullptr;
    g_soundEngine = nullptr;
    g_bufferManager = nullptr;
}

// The manager must come first, since the sound engine is obtained from it and the buffer manager
// is then set up with that engine.
bool SimpleAudioEngine::init() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    g_am = CDAudioManager::sharedManager();
    g_soundEngine = g_am->soundEngine();
    // A repeated init drops the previous buffer manager here instead of leaking it.
    CC_SAFE_RELEASE_NULL(g_bufferManager);
    g_bufferManager = new CDBufferManager();
    g_bufferManager->initWithEngine(g_soundEngine);
    mute_ = false;
    enabled_ = true;
    return true;
}

CDBufferManager* SimpleAudioEngine::bufferManager() {
    return g_bufferManager;
}

// Music: the manager. Calls after end (no manager) do nothing.

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& filePath) {
    if (g_am) {
        g_am->preloadBackgroundMusic(filePath);
    }
}

// Without a loop argument, music loops.
void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath) {
    playBackgroundMusic(filePath, true);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath, bool loop) {
    if (g_am) {
        g_am->playBackgroundMusic(filePath, loop);
    }
}

void SimpleAudioEngine::stopBackgroundMusic() {
    if (g_am) {
        g_am->stopBackgroundMusic();
    }
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    if (g_am) {
        g_am->pauseBackgroundMusic();
    }
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    if (g_am) {
        g_am->resumeBackgroundMusic();
    }
}

void SimpleAudioEngine::rewindBackgroundMusic() {
    if (g_am) {
        g_am->rewindBackgroundMusic();
    }
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() {
    return g_am ? g_am->isBackgroundMusicPlaying() : false;
}

bool SimpleAudioEngine::willPlayBackgroundMusic() {
    return g_am ? g_am->willPlayBackgroundMusic() : false;
}

// Gives 0 once the manager is gone, which a caller cannot tell apart from a volume set to 0.
float SimpleAudioEngine::backgroundMusicVolume() {
    return g_am ? g_am->backgroundMusic()->volume() : 0.0f;
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    if (g_am) {
        g_am->backgroundMusic()->setVolume(volume);
    }
}

// Effects: the sound engine through the facade's buffer manager.

float SimpleAudioEngine::effectsVolume() {
    return g_soundEngine ? g_soundEngine->masterGain() : 0.0f;
}

// This is the engine's master gain, separate from the gain passed to playEffect for a single
// sound.
void SimpleAudioEngine::setEffectsVolume(float volume) {
    if (g_soundEngine) {
        g_soundEngine->setMasterGain(volume);
    }
}

// Plays with pitch 1, pan 0 (centre) and gain 1, that is, the sound as recorded.
ALuint SimpleAudioEngine::playEffect(const std::string& filePath, bool loop) {
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

// The result is the OpenAL source name that plays, not the buffer id; keep it to stop, pause or
// resume this effect. Effects always use source group 0.
ALuint SimpleAudioEngine::playEffect(const std::string& filePath, bool loop, float pitch, float pan,
                                     float gain) {
    if (!g_bufferManager || !g_soundEngine) {
        return kCDRefused;
    }
    // An id of -1 means there is no buffer for the file, so nothing is played.
    const int soundId = g_bufferManager->bufferForFile(filePath, true);
    if (soundId == -1) {
        return kCDRefused;
    }
    return g_soundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

// Despite its name, soundId must be the value playEffect returned, because the engine expects a
// source name here; the same holds for pauseEffect and resumeEffect.
void SimpleAudioEngine::stopEffect(ALuint soundId) {
    if (g_soundEngine) {
        g_soundEngine->stopSound(soundId);
    }
}

void SimpleAudioEngine::pauseEffect(ALuint soundId) {
    if (g_soundEngine) {
        g_soundEngine->pauseSound(soundId);
    }
}

void SimpleAudioEngine::resumeEffect(ALuint soundId) {
    if (g_soundEngine) {
        g_soundEngine->resumeSound(soundId);
    }
}

void SimpleAudioEngine::pauseAllEffects() {
    if (g_soundEngine) {
        g_soundEngine->pauseAllSounds();
    }
}

void SimpleAudioEngine::resumeAllEffects() {
    if (g_soundEngine) {
        g_soundEngine->resumeAllSounds();
    }
}

void SimpleAudioEngine::stopAllEffects() {
    if (g_soundEngine) {
        g_soundEngine->stopAllSounds();
    }
}

// Makes the same buffer request as playEffect but ignores the resulting id, so a failure goes
// unreported here.
void SimpleAudioEngine::preloadEffect(const std::string& filePath) {
    if (g_bufferManager) {
        g_bufferManager->bufferForFile(filePath, true);
    }
}

void SimpleAudioEngine::unloadEffect(const std::string& filePath) {
    if (g_bufferManager) {
        g_bufferManager->releaseBufferForFile(filePath);
    }
}

// The handle comes autoreleased and keeps a source of group 0 locked while it lives, so a caller
// must retain it to keep it and release it to give the source back to effects. Null means no
// buffer or no source.
CDSoundSource* SimpleAudioEngine::soundSourceForFile(const std::string& filePath) {
    if (!g_bufferManager || !g_soundEngine) {
        return nullptr;
    }
    const int soundId = g_bufferManager->bufferForFile(filePath, true);
    if (soundId == -1) {
        return nullptr;
    }
    return g_soundEngine->soundSourceForSound(soundId, 0);
}

// The check compares with this object's own flag, so a repeated value is not forwarded even if the
// manager's state was changed directly in the meantime.
void SimpleAudioEngine::setMute(bool muteValue) {
    if (muteValue == mute_) {
        return;
    }
    mute_ = muteValue;
    if (g_am) {
        g_am->setMute(muteValue);
    }
}

void SimpleAudioEngine::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) {
        return;
    }
    // The flag is recorded even without a manager, in which case nothing else happens.
    enabled_ = enabledValue;
    if (g_am) {
        g_am->setEnabled(enabledValue);
    }
}

} // namespace audio
} // namespace engine
