#ifndef AUDIO_PLATFORM_CDCONFIG_H
#define AUDIO_PLATFORM_CDCONFIG_H

// Constants, enumerations and small interfaces shared by the audio classes.

namespace engine {
namespace audio {

// Play results that are not OpenAL source names.
constexpr unsigned int kCDRefused = 0xFEEDBAB;
constexpr unsigned int kCDNoSourceFound = 0xFEEDFAC;

constexpr int CD_BUFFERS_START = 64;
constexpr int CD_BUFFERS_INCREMENT = 16;
constexpr int CD_MAX_SOURCES = 32;
constexpr float CD_SAMPLE_RATE_DEFAULT = 44100.0f;

// Notification names, posted to CDNotificationCenter::defaultCenter().
constexpr const char* kCDN_AudioManagerInitialised = "kCDN_AudioManagerInitialised";
constexpr const char* kCDN_BadAlContext = "kCDN_BadAlContext";
constexpr const char* kCDN_AsynchLoadComplete = "kCDN_AsynchLoadComplete";

// Application life-cycle notifications the audio manager can observe (setResignBehavior).
constexpr const char* kCDN_ApplicationWillResignActive = "ApplicationWillResignActiveNotification";
constexpr const char* kCDN_ApplicationDidBecomeActive = "ApplicationDidBecomeActiveNotification";
constexpr const char* kCDN_ApplicationWillTerminate = "ApplicationWillTerminateNotification";

enum CDBufferState { CD_BS_EMPTY = 0, CD_BS_LOADED = 1, CD_BS_FAILED = 2 };

enum CDAudioManagerMode {
    ModeSharedEffects = 0,
    ModeExclusive = 1,
    ModeExclusiveUnlessOtherAudio = 2,
    ModeMediaPlayback = 3,
    ModePlayAndRecord = 4,
};

enum CDAudioManagerState {
    CDAudioManagerStateUninitialised = 0,
    CDAudioManagerStateInitialising = 1,
    CDAudioManagerStateInitialised = 2,
};

enum CDResignBehavior { ResignIgnore = 0, ResignStopAndResume = 1, ResignStop = 2 };

enum CDLongSourceState { LongSourceInitial = 0, LongSourceLoaded = 1 };

enum CDInterpolationType {
    InterpolationLinear = 0,
    InterpolationSmoothStep = 1,
    InterpolationExponential = 2
};

// Objects whose sound can be muted and disabled as a whole.
class CDAudioInterruptProtocol {
public:
    virtual bool mute() = 0;
    virtual void setMute(bool muteValue) = 0;
    virtual bool enabled() = 0;
    virtual void setEnabled(bool enabledValue) = 0;

protected:
    ~CDAudioInterruptProtocol() = default;
};

// Objects with play/pause/stop/rewind transport; each returns true when the call succeeded.
class CDAudioTransportProtocol {
public:
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool rewind() = 0;

protected:
    ~CDAudioTransportProtocol() = default;
};

} // namespace audio
} // namespace engine

#endif
