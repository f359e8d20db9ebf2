#ifndef AUDIO_PLATFORM_CDSOUNDENGINE_H
#define AUDIO_PLATFORM_CDSOUNDENGINE_H

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "audio/platform/CDConfig.h"
#include "cocoa/CCObject.h"

namespace engine {

class CCArray;

namespace audio {

class CDSoundSource;

// Plays short sounds through OpenAL: one device and context, a growable table of buffers addressed
// by a small integer (the buffer or sound id), up to 32 sources, and source groups from which a
// source is picked round-robin for each play.
class CDSoundEngine : public CCObject, public CDAudioInterruptProtocol {
public:
    struct BufferInfo {
        ALuint alBuffer;
        int state;     // CDBufferState
        int format;    // OpenAL format
        int size;      // bytes
        int frequency; // Hz
    };
    struct SourceInfo {
        ALuint alSource;
        ALuint attachedBuffer;
    };
    struct SourceGroup {
        int nextStart;
        int cursor;
        int count;
        bool blocked;
        bool nonInterruptible;
        // Source index << 1, with bit 0 set while the source is locked.
        std::vector<int> entries;
    };

    // The mixer rate used by engines created afterwards.
    static void setMixerSampleRate(float rate);

    CDSoundEngine();
    ~CDSoundEngine() override;
    // Opens OpenAL; false (not functioning) when there is no device or context.
    bool init();

    // Source groups: the sizes must add up to at most sourceTotal(); a definition beyond that,
    // or with a negative size, is refused (false) and leaves the groups as they were.
    bool defineSourceGroups(const int* sourceGroupDefinitions, int total);
    // The same from an array of boxed numbers (CCInteger, CCFloat, CCDouble, CCBool); any other
    // element counts as 0.
    bool defineSourceGroups(CCArray* sourceGroupDefinitions);
    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    // Passing true blocks the group (plays on it are refused) and stops it; false unblocks it.
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    // Whether the group is blocked.
    bool sourceGroupEnabled(int sourceGroupId);
    void stopSourceGroup(int sourceGroupId);

    // Buffers. Usable from a loader thread as well as the main thread.
    bool loadBuffer(int soundId, const std::string& filePath);
    bool loadBufferFromData(int soundId, void* soundData, int format, int size, int freq);
    bool unloadBuffer(int soundId);
    bool validateBufferId(int soundId);
    float bufferDurationInSeconds(int soundId);
    int bufferSizeInBytes(int soundId);
    int bufferFrequencyInHertz(int soundId);
    int bufferTotal();
    int bufferState(int soundId);
    // Loads each CDBufferLoadRequest of the array on a background thread, then posts
    // kCDN_AsynchLoadComplete.
    void loadBuffersAsynchronously(CCArray* loadRequests);

    float masterGain();
    void setMasterGain(float gain);
    bool mute() override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    // The OpenAL source name that plays, or kCDRefused / kCDNoSourceFound.
    ALuint playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    void resumeSound(ALuint sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();
    // A sound source on a source of the group, locked for it; autoreleased, or null.
    CDSoundSource* soundSourceForSound(int soundId, int sourceGroupId);

    ALCcontext* openALContext() { return context_; }
    int lastErrorCode() { return lastErrorCode_; }
    bool functioning() { return functioning_; }
    float asynchLoadProgress() { return asynchLoadProgress_.load(); }
    void setAsynchLoadProgress(float progress) { asynchLoadProgress_.store(progress); }
    bool getGainWorks() { return getGainWorks_; }
    int sourceTotal() { return sourceTotal_; }
    unsigned int sourceGroupTotal() { return static_cast<unsigned int>(sourceGroups_.size()); }
    // A copy of a group's state (for diagnostics and tests); an empty group for an id out of range.
    SourceGroup sourceGroupInfo(int sourceGroupId);
    SourceInfo sourceInfo(int sourceIndex);

    // Used by CDSoundSource.
    bool _soundSourceAttachToBuffer(CDSoundSource* soundSource, int soundId);
    void _soundSourcePreRelease(CDSoundSource* soundSource);
    void _lockSource(int sourceIndex, bool lock);
    // A source index of the group, or kCDNoSourceFound.
    int _getSourceIndexForSourceGroup(int sourceGroupId);
    void _dumpSourceGroupsInfo() {}

private:
    bool _initOpenAL();
    void _generateBuffers(int startIndex, int endIndex);
    void _generateSources();
    void _testGetGain();
    bool _resizeBuffers(int increment);
    bool _setUpSourceGroups(const int* definitions, int total);
    void _freeSourceGroups();
    bool _redefineSourceGroups(const int* definitions, int total);

    // Guards the buffer table and buffer loading; taken by every reader, since a load on another
    // thread may grow (move) the table.
    std::recursive_mutex mutexBufferLoad_;
    std::mutex mutexAsynchLoad_;
    std::vector<BufferInfo> buffers_;
    SourceInfo sources_[CD_MAX_SOURCES];
    std::vector<SourceGroup> sourceGroups_;
    ALCdevice* device_;
    ALCcontext* context_;
    float preMuteGain_;
    bool mute_;
    bool enabled_;
    std::atomic<int> lastErrorCode_;
    bool functioning_;
    std::atomic<float> asynchLoadProgress_;
    bool getGainWorks_;
    int sourceTotal_;
};

} // namespace audio
} // namespace engine

#endif
