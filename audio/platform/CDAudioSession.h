#ifndef AUDIO_PLATFORM_CDAUDIOSESSION_H
#define AUDIO_PLATFORM_CDAUDIOSESSION_H

#include <mutex>
#include <string>

namespace engine {
namespace audio {

// Session categories.
constexpr const char* CDAudioSessionCategoryAmbient = "AVAudioSessionCategoryAmbient";
constexpr const char* CDAudioSessionCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
constexpr const char* CDAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
constexpr const char* CDAudioSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

// Told when the system takes the audio away and gives it back.
class CDAudioSessionDelegate {
public:
    virtual void beginInterruption() {}
    virtual void endInterruption() {}

protected:
    ~CDAudioSessionDelegate() = default;
};

// The process's audio session. On this platform nothing else competes for the output, so the
// session keeps the category and the active flag, reports no other audio, and turns the
// application's trips to the background into interruptions: output pauses, the music players
// and the delegate are told, and everything comes back in the foreground.
class CDAudioSession {
public:
    static CDAudioSession* sharedSession();

    void setDelegate(CDAudioSessionDelegate* delegate);
    CDAudioSessionDelegate* delegate();

    // False for an unknown category, which leaves the current one.
    bool setCategory(const std::string& category);
    std::string category();

    // False while activations are being refused (see refuseActivations).
    bool setActive(bool active);
    bool isActive();

    bool isOtherAudioPlaying();
    // The output route, "" when there is no output device.
    std::string audioRoute();

    // Interruption: pauses the output and the playing music players, then tells the delegate;
    // the end gives the output back, tells the delegate, then the interrupted players.
    void beginInterruption();
    void endInterruption();
    bool isInterrupted();

    // The application's background and foreground events.
    void applicationDidEnterBackground() { beginInterruption(); }
    void applicationWillEnterForeground() { endInterruption(); }

    // For hosts and tests that need another program's audio or a busy system to be seen.
    void setOtherAudioPlaying(bool playing);
    void refuseActivations(int count);

private:
    CDAudioSession();

    std::recursive_mutex mutex_;
    CDAudioSessionDelegate* delegate_;
    std::string category_;
    bool active_;
    bool interrupted_;
    bool otherAudioPlaying_;
    int refusedActivations_;
};

} // namespace audio
} // namespace engine

#endif
