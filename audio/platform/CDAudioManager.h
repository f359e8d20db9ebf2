#ifndef AUDIO_PLATFORM_CDAUDIOMANAGER_H
#define AUDIO_PLATFORM_CDAUDIOMANAGER_H

#include <string>

#include "audio/platform/CDAudioSession.h"
#include "audio/platform/CDConfig.h"
#include "audio/platform/CDLongAudioSource.h"
#include "cocoa/CCObject.h"

namespace engine {
namespace audio {

class CDSoundEngine;

// The process-wide owner of the audio side: the session category chosen from a mode, the sound
// engine for effects, two long-sound channels (channel 0 carries the background music), and the
// handling of interruptions, a lost OpenAL context and, on request, resign/become-active events.
class CDAudioManager : public CCObject,
                       public CDLongAudioSourceDelegate,
                       public CDAudioInterruptProtocol,
                       public CDAudioSessionDelegate {
public:
    // Creates the manager on first use (with the configured mode, else 2) and posts
    // kCDN_AudioManagerInitialised on the creating thread.
    static CDAudioManager* sharedManager();
    // The manager when one exists; never creates it.
    static CDAudioManager* existingManager();
    // The mode for a manager created afterwards.
    static void configure(int mode);
    // Creates the manager on a background thread; only while the state is uninitialised.
    static void initAsynchronously(int mode);
    // A CDAudioManagerState.
    static int sharedManagerState();
    // Releases the manager; state and configured mode stay.
    static void end();

    CDAudioManager();
    ~CDAudioManager() override;
    bool init(int mode);

    void setMode(int mode);
    int mode() const { return mode_; }
    const std::string& audioSessionCategory() const { return audioSessionCategory_; }
    bool audioSessionSetCategory(const std::string& category);
    bool audioSessionSetActive(bool active);
    bool isOtherAudioPlaying();
    bool isDeviceMuted();

    CDSoundEngine* soundEngine() const { return soundEngine_; }
    CDLongAudioSource* backgroundMusic() const { return backgroundMusic_; }
    bool willPlayBackgroundMusic() const { return willPlayBackgroundMusic_; }

    // Channels 0 and 1; null for any other index.
    CDLongAudioSource* audioSourceForChannel(int channel);
    CDLongAudioSource* audioSourceLoad(const std::string& filePath, int channel);

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();

    bool mute() override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    // The listener is not retained.
    void setBackgroundMusicCompletionListener(CCObject* listener, SEL_CallFunc selector);
    void cdAudioSourceDidFinishPlaying(CDLongAudioSource* audioSource) override;

    void setResignBehavior(int resignBehavior, bool autoHandle);
    int resignBehavior() const { return resignBehavior_; }
    void applicationWillResignActive();
    void applicationDidBecomeActive();

    // CDAudioSessionDelegate
    void beginInterruption() override;
    void endInterruption() override;
    void audioSessionInterrupted();
    void audioSessionResumed();
    void badAlContextHandler();
    bool isInterrupted() const { return interrupted_; }
    bool isAudioSessionActive() const { return audioSessionActive_; }

    // Per-frame hook: hands finished music to its listeners on the calling (main) thread.
    void update(float dt) override;

private:
    CDSoundEngine* soundEngine_;
    CDLongAudioSource* backgroundMusic_;
    CDLongAudioSource* audioSourceChannels_[2];
    std::string audioSessionCategory_;
    int mode_;
    CCObject* backgroundMusicCompletionListener_;
    SEL_CallFunc backgroundMusicCompletionSelector_;
    bool willPlayBackgroundMusic_;
    bool mute_;
    bool enabled_;
    bool resigned_;
    bool interrupted_;
    bool audioSessionActive_;
    bool isObservingAppEvents_;
    int resignBehavior_;
};

} // namespace audio
} // namespace engine

#endif
