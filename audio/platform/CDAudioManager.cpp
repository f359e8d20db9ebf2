/*
 * Owns the audio session, the effects engine and two long-sound channels, and decides from a mode
 * whether background music may play. One instance is built under the class lock, on whichever
 * thread asks first. Music calls hand out waiting finish events before acting on channel 0, so
 * listeners hear of an ended track before the next step changes it. Interruptions detach the
 * OpenAL context and later put it back; resigning switches the category and, depending on the
 * configured behaviour, stops the channels and resumes them later. init() must run before the
 * music, mute and enable calls.
 */
#include "audio/platform/CDAudioManager.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "audio/platform/CDAudioPlayer.h"
#include "audio/platform/CDNotificationCenter.h"
#include "audio/platform/CDOperationQueue.h"
#include "audio/platform/CDSoundEngine.h"

namespace engine {
namespace audio {

namespace {

// The lock on the class: creation from the asynchronous initialiser and from the main thread
// make one instance.
std::recursive_mutex& classLock() {
    // Recursive because initAsynchronously() holds it while configure() takes it again, and
    // because an observer of the creation notice may call sharedManager() on the same thread.
    static std::recursive_mutex* mutex = new std::recursive_mutex();
    return *mutex;
}

CDAudioManager* g_sharedManager = nullptr;
bool g_configured = false;
int g_configuredMode = ModeExclusiveUnlessOtherAudio;
std::atomic<int> g_state(CDAudioManagerStateUninitialised);

constexpr int kActivationRetries = 10;
constexpr std::chrono::milliseconds kActivationRetryDelay(500);

} // namespace

CDAudioManager* CDAudioManager::sharedManager() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    if (!g_sharedManager) {
        const int mode = g_configured ? g_configuredMode : ModeExclusiveUnlessOtherAudio;
        CDAudioManager* manager = new CDAudioManager();
        // Runs while g_sharedManager is still null, so nothing called from init() may ask for
        // sharedManager(): the lock would admit the same thread and a second manager would be
        // built.
        manager->init(mode);
        g_sharedManager = manager;
        g_state = CDAudioManagerStateInitialised;
        CDNotificationCenter::defaultCenter()->postNotification(kCDN_AudioManagerInitialised);
    }
    return g_sharedManager;
}

CDAudioManager* CDAudioManager::existingManager() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    return g_sharedManager;
}

void CDAudioManager::configure(int mode) {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    g_configuredMode = mode;
    g_configured = true;
}

void CDAudioManager::initAsynchronously(int mode) {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    // Also returns when sharedManager() has already built one, and after end(), which leaves the
    // state as it was.
    if (g_state != CDAudioManagerStateUninitialised) {
        return;
    }
    // Set before the work is queued, so that a second call returns above instead of queueing
    // another creation.
    g_state = CDAudioManagerStateInitialising;
    configure(mode);
    CDOperationQueue::addOperation([]() { CDAudioManager::sharedManager(); });
}

int CDAudioManager::sharedManagerState() {
    return g_state.load();
}

void CDAudioManager::end() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    if (g_sharedManager) {
        CDAudioManager* manager = g_sharedManager;
        // Cleared before the release, so that existingManager() no longer hands out a manager
        // whose destructor is running.
        g_sharedManager = nullptr;
        manager->release();
    }
}

CDAudioManager::CDAudioManager()
    : soundEngine_(nullptr), backgroundMusic_(nullptr), audioSourceChannels_{nullptr, nullptr},
      mode_(ModeExclusiveUnlessOtherAudio), backgroundMusicCompletionListener_(nullptr),
      backgroundMusicCompletionSelector_(nullptr), willPlayBackgroundMusic_(false), mute_(false),
      enabled_(true), resigned_(false), interrupted_(false), audioSessionActive_(false),
      isObservingAppEvents_(false), resignBehavior_(ResignIgnore) {}

bool CDAudioManager::init(int mode) {
    CDAudioSession::sharedSession()->setDelegate(this);
    mute_ = false;
    enabled_ = true;
    resigned_ = false;
    interrupted_ = false;
    audioSessionActive_ = false;
    resignBehavior_ = ResignIgnore;
    mode_ = mode;
    setMode(mode);

    soundEngine_ = new CDSoundEngine();
    soundEngine_->init();

    for (int i = 0; i < 2; ++i) {
        audioSourceChannels_[i] = new CDLongAudioSource();
        audioSourceChannels_[i]->init();
        audioSourceChannels_[i]->setBackgroundMusic(i == 0);
    }
    // An alias without a reference of its own; the destructor releases the channel through the
    // array.
    backgroundMusic_ = audioSourceChannels_[0];
    backgroundMusic_->setDelegate(this);

    // The lambda holds a bare this, so the destructor must remove the observer.
    CDNotificationCenter::defaultCenter()->addObserver(
        this, kCDN_BadAlContext, [this](const std::string&, void*) { badAlContextHandler(); });
    return true;
}

CDAudioManager::~CDAudioManager() {
    stopBackgroundMusic();
    CC_SAFE_RELEASE_NULL(soundEngine_);
    CDNotificationCenter::defaultCenter()->removeObserver(this);
    audioSessionSetActive(false);
    // The session must not call back into a manager that is gone.
    if (CDAudioSession::sharedSession()->delegate() == this) {
        // Cleared only if still ours: a newer manager may have registered while someone kept this
        // one alive.
        CDAudioSession::sharedSession()->setDelegate(nullptr);
    }
    for (CDLongAudioSource*& channel : audioSourceChannels_) {
        if (channel) {
            channel->setDelegate(nullptr);
            channel->release();
            channel = nullptr;
        }
    }
    backgroundMusic_ = nullptr;
}

// The mode fixes both the session category and whether background music may start. Any value
// outside the four named cases asks the session what is playing at that moment, so calling this
// again with the same mode can give another answer.
void CDAudioManager::setMode(int mode) {
    mode_ = mode;
    switch (mode) {
    case ModeSharedEffects:
        audioSessionCategory_ = CDAudioSessionCategoryAmbient;
        willPlayBackgroundMusic_ = false;
        break;
    case ModeExclusive:
        audioSessionCategory_ = CDAudioSessionCategorySoloAmbient;
        willPlayBackgroundMusic_ = true;
        break;
    case ModeMediaPlayback:
        audioSessionCategory_ = CDAudioSessionCategoryPlayback;
        willPlayBackgroundMusic_ = true;
        break;
    case ModePlayAndRecord:
        audioSessionCategory_ = CDAudioSessionCategoryPlayAndRecord;
        willPlayBackgroundMusic_ = true;
        break;
    default:
        // Share the output when something else already plays, otherwise take it.
        if (isOtherAudioPlaying()) {
            audioSessionCategory_ = CDAudioSessionCategoryAmbient;
            willPlayBackgroundMusic_ = false;
        } else {
            audioSessionCategory_ = CDAudioSessionCategorySoloAmbient;
            willPlayBackgroundMusic_ = true;
        }
        break;
    }
    audioSessionSetCategory(audioSessionCategory_);
}

bool CDAudioManager::audioSessionSetCategory(const std::string& category) {
    return CDAudioSession::sharedSession()->setCategory(category);
}

bool CDAudioManager::audioSessionSetActive(bool active) {
    // The flag follows only a change the session accepted; after a refusal it keeps the last known
    // state.
    if (CDAudioSession::sharedSession()->setActive(active)) {
        audioSessionActive_ = active;
        return true;
    }
    return false;
}

bool CDAudioManager::isOtherAudioPlaying() {
    return CDAudioSession::sharedSession()->isOtherAudioPlaying();
}

bool CDAudioManager::isDeviceMuted() {
    return CDAudioSession::sharedSession()->audioRoute().empty();
}

CDLongAudioSource* CDAudioManager::audioSourceForChannel(int channel) {
    if (channel < 0 || channel > 1) {
        return nullptr;
    }
    return audioSourceChannels_[channel];
}

CDLongAudioSource* CDAudioManager::audioSourceLoad(const std::string& filePath, int channel) {
    CDLongAudioSource* source = audioSourceForChannel(channel);
    if (source) {
        source->load(filePath);
    }
    return source;
}

void CDAudioManager::preloadBackgroundMusic(const std::string& filePath) {
    CDAudioPlayer::dispatchPendingEvents();
    backgroundMusic_->load(filePath);
}

void CDAudioManager::playBackgroundMusic(const std::string& filePath, bool loop) {
    CDAudioPlayer::dispatchPendingEvents();
    // Loaded and given its loop count even when music is not allowed or the manager is muted; only
    // the start is withheld.
    backgroundMusic_->load(filePath);
    backgroundMusic_->setNumberOfLoops(loop ? -1 : 0);
    if (willPlayBackgroundMusic_ && !mute_) {
        backgroundMusic_->play();
    }
}

void CDAudioManager::stopBackgroundMusic() {
    CDAudioPlayer::dispatchPendingEvents();
    // The destructor also comes through here, possibly for a manager that was never initialised.
    if (backgroundMusic_) {
        backgroundMusic_->stop();
    }
}

void CDAudioManager::pauseBackgroundMusic() {
    CDAudioPlayer::dispatchPendingEvents();
    backgroundMusic_->pause();
}

void CDAudioManager::resumeBackgroundMusic() {
    CDAudioPlayer::dispatchPendingEvents();
    if (willPlayBackgroundMusic_ && !mute_ && backgroundMusic_->paused()) {
        backgroundMusic_->resume();
    }
}

void CDAudioManager::rewindBackgroundMusic() {
    CDAudioPlayer::dispatchPendingEvents();
    backgroundMusic_->rewind();
}

bool CDAudioManager::isBackgroundMusicPlaying() {
    // Read before dispatching, so that a finish which made the answer false reaches its listener
    // before the caller hears it; a listener may start music again, so then ask once more.
    bool playing = false;
    // Say a track has just ended: the first pass reads false and delivers the finish, whose
    // listener starts a new track. Delivery makes the loop run again, and the second pass reads
    // true with nothing left to deliver, so the caller gets true.
    do {
        playing = backgroundMusic_->isPlaying();
    } while (CDAudioPlayer::dispatchPendingEvents());
    return playing;
}

void CDAudioManager::setMute(bool muteValue) {
    if (muteValue == mute_) {
        return;
    }
    mute_ = muteValue;
    soundEngine_->setMute(muteValue);
    for (CDLongAudioSource* channel : audioSourceChannels_) {
        channel->setMute(muteValue);
    }
}

void CDAudioManager::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) {
        return;
    }
    enabled_ = enabledValue;
    soundEngine_->setEnabled(enabledValue);
    for (CDLongAudioSource* channel : audioSourceChannels_) {
        channel->setEnabled(enabledValue);
    }
}

void CDAudioManager::setBackgroundMusicCompletionListener(CCObject* listener, SEL_CallFunc selector) {
    // Pass null before the listener is destroyed; the pointer is called as it stands when a track
    // ends.
    backgroundMusicCompletionListener_ = listener;
    backgroundMusicCompletionSelector_ = selector;
}

void CDAudioManager::cdAudioSourceDidFinishPlaying(CDLongAudioSource* audioSource) {
    CC_UNUSED_PARAM(audioSource);
    if (backgroundMusicCompletionSelector_ && backgroundMusicCompletionListener_) {
        (backgroundMusicCompletionListener_->*backgroundMusicCompletionSelector_)();
    }
}

void CDAudioManager::setResignBehavior(int resignBehavior, bool autoHandle) {
    // Registers the observers once. A later call with autoHandle false changes the behaviour but
    // leaves them in place.
    if (autoHandle && !isObservingAppEvents_) {
        CDNotificationCenter* center = CDNotificationCenter::defaultCenter();
        center->addObserver(this, kCDN_ApplicationWillResignActive,
                            [this](const std::string&, void*) { applicationWillResignActive(); });
        center->addObserver(this, kCDN_ApplicationDidBecomeActive,
                            [this](const std::string&, void*) { applicationDidBecomeActive(); });
        center->addObserver(this, kCDN_ApplicationWillTerminate,
                            [this](const std::string&, void*) { stopBackgroundMusic(); });
        isObservingAppEvents_ = true;
    }
    resignBehavior_ = resignBehavior;
}

void CDAudioManager::applicationWillResignActive() {
    resigned_ = true;
    // mode_ is left alone, so that applicationDidBecomeActive() can restore the category from it.
    audioSessionSetCategory(CDAudioSessionCategoryAmbient);
    switch (resignBehavior_) {
    case ResignStop:
        for (CDLongAudioSource* channel : audioSourceChannels_) {
            channel->stop();
        }
        break;
    case ResignStopAndResume:
        for (CDLongAudioSource* channel : audioSourceChannels_) {
            // Asked before stop(), which would make the answer false; only channels marked here
            // are resumed later.
            channel->setSystemPaused(channel->isPlaying());
            channel->stop();
        }
        break;
    default:
        break;
    }
}

void CDAudioManager::applicationDidBecomeActive() {
    if (!resigned_) {
        return;
    }
    resigned_ = false;
    // Must come before the check below: in the default mode it looks again for other audio, and if
    // some is now playing the channels stay stopped.
    setMode(mode_);
    if (resignBehavior_ == ResignStopAndResume && willPlayBackgroundMusic_) {
        for (CDLongAudioSource* channel : audioSourceChannels_) {
            if (channel->systemPaused()) {
                channel->resume();
                channel->setSystemPaused(false);
            }
        }
    }
}

void CDAudioManager::beginInterruption() {
    audioSessionInterrupted();
}

void CDAudioManager::endInterruption() {
    audioSessionResumed();
}

void CDAudioManager::audioSessionInterrupted() {
    if (interrupted_) {
        return;
    }
    interrupted_ = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext()) {
        alGetError();
        alcMakeContextCurrent(nullptr);
    }
}

void CDAudioManager::audioSessionResumed() {
    if (!interrupted_) {
        return;
    }
    // Cleared before the wait, so that a bad-context notice arriving meanwhile does not start a
    // second recovery.
    interrupted_ = false;
    bool active = audioSessionSetActive(true);
    // One attempt above and up to ten here, half a second apart, so the calling thread can block
    // for about five seconds.
    for (int attempt = 0; !active && attempt < kActivationRetries; ++attempt) {
        std::this_thread::sleep_for(kActivationRetryDelay);
        active = audioSessionSetActive(true);
    }
    // Restored even when activation failed, but never over a context someone else has made
    // current.
    if (!alcGetCurrentContext() && soundEngine_ && soundEngine_->openALContext()) {
        alcMakeContextCurrent(soundEngine_->openALContext());
        alGetError();
    }
}

void CDAudioManager::badAlContextHandler() {
    // Acts only when the context is missing during an interruption whose end has not been
    // reported; other bad-context notices are ignored.
    if (interrupted_ && !alcGetCurrentContext()) {
        audioSessionResumed();
    }
}

void CDAudioManager::update(float dt) {
    CC_UNUSED_PARAM(dt);
    CDAudioPlayer::dispatchPendingEvents();
}

} // namespace audio
} // namespace engine
