/*
 * Plays short sounds through OpenAL. Samples sit in a table of buffers indexed by sound id, and a
 * fixed set of sources, divided into groups, plays them. init opens the device and context,
 * creates both sets and puts all sources into group 0. A load fills a buffer slot; playSound then
 * picks a source from a group, attaches the buffer and starts it, while soundSourceForSound locks
 * a source for one owner. A recursive mutex guards the buffer table, since loads may run on other
 * threads. If OpenAL cannot be opened, the engine stays non-functioning and refuses plays.
 */
#include "audio/platform/CDSoundEngine.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "audio/platform/CDAsynchBufferLoader.h"
#include "audio/platform/CDAudioDevice.h"
#include "audio/platform/CDNotificationCenter.h"
#include "audio/platform/CDOpenALSupport.h"
#include "audio/platform/CDOperationQueue.h"
#include "audio/platform/CDSoundSource.h"
#include "audio/platform/CDUtilities.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"

namespace engine {
namespace audio {

namespace {

std::mutex g_mixerRateMutex;
bool g_mixerRateSet = false;
float g_mixerRate = CD_SAMPLE_RATE_DEFAULT;

} // namespace

// The rate is shared by all engines and read only in _initOpenAL, so it affects engines
// initialised afterwards, not one already running.
void CDSoundEngine::setMixerSampleRate(float rate) {
    std::lock_guard<std::mutex> lock(g_mixerRateMutex);
    g_mixerRateSet = true;
    g_mixerRate = rate;
}

CDSoundEngine::CDSoundEngine()
    : device_(nullptr), context_(nullptr), preMuteGain_(1.0f), mute_(false), enabled_(false),
      lastErrorCode_(AL_NO_ERROR), functioning_(false), asynchLoadProgress_(0.0f), getGainWorks_(false),
      sourceTotal_(0) {
    for (SourceInfo& s : sources_) {
        s.alSource = 0;
        s.attachedBuffer = 0;
    }
}

// Returns true even when OpenAL could not be opened; functioning_ holds the real outcome.
bool CDSoundEngine::init() {
    asynchLoadProgress_ = 0.0f;
    // The table must have its slots before _initOpenAL runs, because that call creates one OpenAL
    // buffer for each existing slot.
    buffers_.assign(CD_BUFFERS_START, BufferInfo{0, CD_BS_EMPTY, 0, 0, 0});
    if (_initOpenAL()) {
        // Until defineSourceGroups is called, a single group with id 0 holds every source.
        const int sizes[1] = {sourceTotal_};
        _setUpSourceGroups(sizes, 1);
        functioning_ = true;
        preMuteGain_ = masterGain();
        mute_ = false;
        enabled_ = true;
        _testGetGain();
    } else {
        functioning_ = false;
    }
    return true;
}

bool CDSoundEngine::_initOpenAL() {
    float rate = CD_SAMPLE_RATE_DEFAULT;
    {
        std::lock_guard<std::mutex> lock(g_mixerRateMutex);
        if (g_mixerRateSet) {
            rate = g_mixerRate;
        }
    }
    cdSetMixerOutputRate(rate);

    device_ = CDAudioDevice::open();
    if (!device_) {
        return false;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_) {
        // The destructor does nothing without a context, so the device has to be closed here.
        CDAudioDevice::close(device_);
        device_ = nullptr;
        return false;
    }
    alcMakeContextCurrent(context_);
    _generateBuffers(0, static_cast<int>(buffers_.size()) - 1);
    _generateSources();
    alGetError();
    return true;
}

// Both indexes are inclusive. A slot whose buffer cannot be created is marked failed and the loop
// goes on with the next.
void CDSoundEngine::_generateBuffers(int startIndex, int endIndex) {
    if (buffers_.empty()) {
        return;
    }
    alGetError();
    for (int i = startIndex; i <= endIndex && i < static_cast<int>(buffers_.size()); ++i) {
        BufferInfo& b = buffers_[i];
        b.alBuffer = 0;
        b.format = 0;
        b.size = 0;
        b.frequency = 0;
        alGenBuffers(1, &b.alBuffer);
        // A failed slot is not lost for good: the next load sees a state other than empty and goes
        // through unloadBuffer, which asks OpenAL for a new buffer.
        b.state = alGetError() != AL_NO_ERROR ? CD_BS_FAILED : CD_BS_EMPTY;
    }
}

// The device decides how many sources exist. They are requested one by one up to CD_MAX_SOURCES,
// and the first error just ends the loop, leaving sourceTotal_ at the number obtained.
void CDSoundEngine::_generateSources() {
    sourceTotal_ = 0;
    alGetError();
    while (sourceTotal_ < CD_MAX_SOURCES) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        alSourcei(source, AL_BUFFER, 0);
        // A source that does not accept a basic call is given back and not counted.
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &source);
            alGetError();
            break;
        }
        sources_[sourceTotal_].alSource = source;
        sources_[sourceTotal_].attachedBuffer = 0;
        ++sourceTotal_;
    }
}

// Checks whether the gain read back from a source equals the gain written to it. Writing 0 first
// ensures that a driver that ignores the second write cannot pass with an old value.
void CDSoundEngine::_testGetGain() {
    if (sourceTotal_ <= 0) {
        getGainWorks_ = false;
        return;
    }
    const ALuint source = sources_[0].alSource;
    alSourcef(source, AL_GAIN, 0.0f);
    alSourcef(source, AL_GAIN, 0.7f);
    ALfloat value = 0.0f;
    alGetSourcef(source, AL_GAIN, &value);
    getGainWorks_ = value == 0.7f;
    // Leave the source at its default gain; plays set their own.
    alSourcef(source, AL_GAIN, 1.0f);
    alGetError();
}

CDSoundEngine::~CDSoundEngine() {
    if (!context_) {
        return;
    }
    // Tear down in our own context, whatever is current (an interruption may have cleared it).
    ALCcontext* previous = alcGetCurrentContext();
    if (previous != context_) {
        alcMakeContextCurrent(context_);
    }
    // The order matters from here on: sources are stopped and detached before the buffers go,
    // because OpenAL refuses to delete a buffer that is still attached to a source.
    stopAllSounds();
    _freeSourceGroups();
    for (int i = 0; i < sourceTotal_; ++i) {
        alSourcei(sources_[i].alSource, AL_BUFFER, 0);
        alDeleteSources(1, &sources_[i].alSource);
        lastErrorCode_ = alGetError();
    }
    {
        std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
        for (BufferInfo& b : buffers_) {
            alDeleteBuffers(1, &b.alBuffer);
        }
        alGetError();
        buffers_.clear();
    }
    // A context must not be current when it is destroyed. If another one was current on entry it
    // is made current again, otherwise none is.
    alcMakeContextCurrent(previous != context_ ? previous : nullptr);
    alcDestroyContext(context_);
    context_ = nullptr;
    CDAudioDevice::close(device_);
    device_ = nullptr;
}

// Source groups.

bool CDSoundEngine::_setUpSourceGroups(const int* definitions, int total) {
    if (total < 0) {
        return false;
    }
    // The groups are built aside and swapped in when complete, so a failure leaves the existing
    // ones in place.
    std::vector<SourceGroup> groups;
    try {
        groups.resize(static_cast<size_t>(total));
    } catch (const std::bad_alloc&) {
        return false;
    }
    int base = 0;
    for (int i = 0; i < total; ++i) {
        SourceGroup& g = groups[i];
        g.nextStart = 0;
        g.cursor = 0;
        g.blocked = false;
        g.nonInterruptible = false;
        // The sizes must not be negative and must not add up to more than sourceTotal_;
        // _redefineSourceGroups checks this before it calls.
        g.count = definitions[i];
        g.entries.resize(static_cast<size_t>(g.count));
        for (int j = 0; j < g.count; ++j) {
            // An entry holds the source index shifted left by one, with the lowest bit as the lock
            // flag. Sizes 2 and 3 give entries 0, 2 for the first group and 4, 6, 8 for the
            // second; locking source 3 turns its 6 into 7.
            g.entries[j] = (base + j) << 1;
        }
        base += g.count;
    }
    sourceGroups_.swap(groups);
    return true;
}

void CDSoundEngine::_freeSourceGroups() {
    sourceGroups_.clear();
}

bool CDSoundEngine::_redefineSourceGroups(const int* definitions, int total) {
    if (total < 0 || (total > 0 && !definitions)) {
        return false;
    }
    // The sum has 64 bits, so that large sizes cannot wrap round and slip under the limit.
    long long sum = 0;
    for (int i = 0; i < total; ++i) {
        if (definitions[i] < 0) {
            return false;
        }
        sum += definitions[i];
    }
    // The sizes may add up to less than the total. Sources left over belong to no group and are
    // not picked for playing.
    if (sum > sourceTotal_) {
        return false;
    }
    // Sources held by sound sources stay locked in the new groups.
    bool locked[CD_MAX_SOURCES] = {};
    // The locks live only in the group entries, so they must be collected before the groups are
    // freed below.
    for (const SourceGroup& g : sourceGroups_) {
        for (int entry : g.entries) {
            if ((entry & 1) && (entry >> 1) < CD_MAX_SOURCES) {
                locked[entry >> 1] = true;
            }
        }
    }
    if (!sourceGroups_.empty()) {
        stopAllSounds();
        _freeSourceGroups();
    }
    if (!_setUpSourceGroups(definitions, total)) {
        return false;
    }
    for (int i = 0; i < CD_MAX_SOURCES; ++i) {
        if (locked[i]) {
            // The lock follows the source, not its old group: source 5 may have been in group 0
            // and now sit in group 1.
            _lockSource(i, true);
        }
    }
    return true;
}

bool CDSoundEngine::defineSourceGroups(const int* sourceGroupDefinitions, int total) {
    return _redefineSourceGroups(sourceGroupDefinitions, total);
}

bool CDSoundEngine::defineSourceGroups(CCArray* sourceGroupDefinitions) {
    if (!sourceGroupDefinitions) {
        return false;
    }
    // Each array element gives exactly one size, so group ids match array positions. Fractions are
    // cut off (3.9 becomes 3), true counts as 1, and an object of another type gives 0, which
    // makes an empty group.
    std::vector<int> sizes;
    const unsigned int n = sourceGroupDefinitions->count();
    for (unsigned int i = 0; i < n; ++i) {
        CCObject* o = sourceGroupDefinitions->objectAtIndex(i);
        int value = 0;
        if (CCInteger* v = dynamic_cast<CCInteger*>(o)) {
            value = v->getValue();
        } else if (CCFloat* f = dynamic_cast<CCFloat*>(o)) {
            value = static_cast<int>(f->getValue());
        } else if (CCDouble* d = dynamic_cast<CCDouble*>(o)) {
            value = static_cast<int>(d->getValue());
        } else if (CCBool* b = dynamic_cast<CCBool*>(o)) {
            value = b->getValue() ? 1 : 0;
        }
        sizes.push_back(value);
    }
    return _redefineSourceGroups(sizes.data(), static_cast<int>(sizes.size()));
}

// Takes effect at the next pick; sounds already playing are not touched.
void CDSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible) {
    if (sourceGroupId >= 0 && sourceGroupId < static_cast<int>(sourceGroups_.size())) {
        sourceGroups_[sourceGroupId].nonInterruptible = isNonInterruptible;
    }
}

void CDSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabled) {
    if (sourceGroupId < 0 || sourceGroupId >= static_cast<int>(sourceGroups_.size())) {
        return;
    }
    // The flag is a "blocked" flag: true blocks the group.
    sourceGroups_[sourceGroupId].blocked = enabled;
    if (enabled) {
        stopSourceGroup(sourceGroupId);
    }
}

bool CDSoundEngine::sourceGroupEnabled(int sourceGroupId) {
    if (sourceGroupId < 0 || sourceGroupId >= static_cast<int>(sourceGroups_.size())) {
        return false;
    }
    return sourceGroups_[sourceGroupId].blocked;
}

void CDSoundEngine::stopSourceGroup(int sourceGroupId) {
    if (!functioning_ || sourceGroupId < 0 || sourceGroupId >= static_cast<int>(sourceGroups_.size())) {
        return;
    }
    // The shift drops the lock bit, so locked sources in the group are stopped as well.
    for (int entry : sourceGroups_[sourceGroupId].entries) {
        alSourceStop(sources_[entry >> 1].alSource);
    }
    alGetError();
}

// Returns a copy, so changing it has no effect on the engine. An unknown id gives an empty group.
CDSoundEngine::SourceGroup CDSoundEngine::sourceGroupInfo(int sourceGroupId) {
    if (sourceGroupId < 0 || sourceGroupId >= static_cast<int>(sourceGroups_.size())) {
        return SourceGroup{0, 0, 0, false, false, {}};
    }
    return sourceGroups_[sourceGroupId];
}

CDSoundEngine::SourceInfo CDSoundEngine::sourceInfo(int sourceIndex) {
    if (sourceIndex < 0 || sourceIndex >= sourceTotal_) {
        return SourceInfo{0, 0};
    }
    return sources_[sourceIndex];
}

// Picks round robin, beginning after the source chosen last and skipping locked entries. With
// three sources and nextStart 2, positions 2, 0 and 1 are tried in that order. In an interruptible
// group the first unlocked source is taken even while it plays, which cuts its sound off.
int CDSoundEngine::_getSourceIndexForSourceGroup(int sourceGroupId) {
    if (sourceGroupId < 0 || sourceGroupId >= static_cast<int>(sourceGroups_.size())) {
        return static_cast<int>(kCDNoSourceFound);
    }
    SourceGroup& g = sourceGroups_[sourceGroupId];
    if (g.count <= 0) {
        return static_cast<int>(kCDNoSourceFound);
    }
    if (g.nextStart < 0 || g.nextStart >= g.count) {
        g.nextStart = 0;
    }
    g.cursor = g.nextStart;
    for (;;) {
        const int entry = g.entries[g.cursor];
        if ((entry & 1) == 0) {
            const int index = entry >> 1;
            bool take = true;
            if (g.nonInterruptible) {
                ALint state = AL_STOPPED;
                alGetSourcei(sources_[index].alSource, AL_SOURCE_STATE, &state);
                // Only a playing source counts as busy, so a paused one in such a group can still
                // be taken.
                take = state != AL_PLAYING;
            }
            if (take) {
                g.nextStart = g.cursor + 1;
                if (g.nextStart >= g.count) {
                    g.nextStart = 0;
                }
                return index;
            }
        }
        ++g.cursor;
        if (g.cursor >= g.count) {
            g.cursor = 0;
        }
        // Back at the starting position, the whole group has been tried without success.
        if (g.cursor == g.nextStart) {
            if (g.nextStart >= g.count) {
                g.nextStart = 0;
            }
            return static_cast<int>(kCDNoSourceFound);
        }
    }
}

// A source index appears in one group at most, so the search ends at the first match. An index
// outside the groups changes nothing.
void CDSoundEngine::_lockSource(int sourceIndex, bool lock) {
    for (SourceGroup& g : sourceGroups_) {
        for (int& entry : g.entries) {
            if ((entry >> 1) == sourceIndex) {
                entry = lock ? (entry | 1) : (entry & ~1);
                return;
            }
        }
    }
}

// Buffers.

bool CDSoundEngine::loadBuffer(int soundId, const std::string& filePath) {
    const std::string path = CDUtilities::fullPathFromRelativePath(filePath);
    if (path.empty()) {
        return false;
    }
    int size = 0;
    int format = 0;
    int rate = 0;
    // Decoding happens before the buffer lock is taken, so reading a long file does not hold up
    // playSound on another thread.
    void* data = cdLoadAudioData(path.c_str(), &size, &format, &rate);
    // Null data is passed on deliberately: it marks the slot as failed. The block can be freed
    // right after, since OpenAL copies the samples.
    const bool result = loadBufferFromData(soundId, data, format, size, rate);
    std::free(data);
    return result;
}

bool CDSoundEngine::_resizeBuffers(int increment) {
    const int oldTotal = static_cast<int>(buffers_.size());
    try {
        buffers_.resize(static_cast<size_t>(oldTotal) + static_cast<size_t>(increment),
                        BufferInfo{0, CD_BS_EMPTY, 0, 0, 0});
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Only the new slots get buffers; the existing ones keep theirs along with their contents.
    _generateBuffers(oldTotal, oldTotal + increment - 1);
    return true;
}

bool CDSoundEngine::loadBufferFromData(int soundId, void* soundData, int format, int size, int freq) {
    // The mutex must be recursive, because unloadBuffer is called below and takes it again.
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    if (!functioning_ || soundId < 0) {
        return false;
    }
    const int total = static_cast<int>(buffers_.size());
    if (soundId >= total) {
        // The table grows in whole steps of CD_BUFFERS_INCREMENT. With 16 slots and a step of 8,
        // for instance, id 30 gives ((30 - 16) / 8 + 1) * 8 = 16 more slots, 32 in all. The 64-bit
        // arithmetic lets the overflow check below work.
        const long long increment =
            (static_cast<long long>(soundId - total) / CD_BUFFERS_INCREMENT + 1) * CD_BUFFERS_INCREMENT;
        if (increment > INT32_MAX - total || !_resizeBuffers(static_cast<int>(increment))) {
            return false;
        }
    }
    BufferInfo& b = buffers_[soundId];
    // This test comes after the growth, so a failed load of a new id still leaves a slot whose
    // state reports the failure.
    if (!soundData) {
        b.state = CD_BS_FAILED;
        return false;
    }
    // OpenAL rejects new data for a buffer in use by a source, so a used slot is first detached
    // and given a fresh buffer.
    if (b.state != CD_BS_EMPTY && !unloadBuffer(soundId)) {
        return false;
    }
    alGetError();
    alBufferData(b.alBuffer, format, soundData, size, freq);
    const ALenum error = alGetError();
    lastErrorCode_ = error;
    if (error != AL_NO_ERROR) {
        b.state = CD_BS_FAILED;
        return false;
    }
    b.format = format;
    b.size = size;
    b.frequency = freq;
    b.state = CD_BS_LOADED;
    return true;
}

// Empties a slot while keeping its sound id. Sources that have the buffer attached are stopped and
// detached first, which cuts off any sound they play, and then the OpenAL buffer is replaced by a
// new one. An error on deleting or creating leaves the slot marked as failed.
bool CDSoundEngine::unloadBuffer(int soundId) {
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    if (soundId < 0 || soundId >= static_cast<int>(buffers_.size())) {
        return false;
    }
    BufferInfo& b = buffers_[soundId];
    for (int i = 0; i < sourceTotal_; ++i) {
        if (sources_[i].attachedBuffer == b.alBuffer) {
            alSourceStop(sources_[i].alSource);
            lastErrorCode_ = alGetError();
            alSourcei(sources_[i].alSource, AL_BUFFER, 0);
            const ALenum error = alGetError();
            lastErrorCode_ = error;
            if (error == AL_NO_ERROR) {
                sources_[i].attachedBuffer = 0;
            }
        }
    }
    alDeleteBuffers(1, &b.alBuffer);
    ALenum error = alGetError();
    lastErrorCode_ = error;
    if (error != AL_NO_ERROR) {
        b.state = CD_BS_FAILED;
        return false;
    }
    // The slot needs a valid buffer name straight away, since loadBufferFromData fills it without
    // creating one.
    alGenBuffers(1, &b.alBuffer);
    error = alGetError();
    lastErrorCode_ = error;
    if (error != AL_NO_ERROR) {
        b.state = CD_BS_FAILED;
        return false;
    }
    b.format = 0;
    b.size = 0;
    b.frequency = 0;
    b.state = CD_BS_EMPTY;
    return true;
}

bool CDSoundEngine::validateBufferId(int soundId) {
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    return soundId >= 0 && soundId < static_cast<int>(buffers_.size()) &&
           buffers_[soundId].state == CD_BS_LOADED;
}

// The factor is one divided by the bytes per frame. 176400 bytes of 16-bit stereo at 44100 Hz last
// 0.25 * 176400 / 44100 = 1 second. A sound that is not loaded gives -1.
float CDSoundEngine::bufferDurationInSeconds(int soundId) {
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    if (!validateBufferId(soundId)) {
        return -1.0f;
    }
    const BufferInfo& b = buffers_[soundId];
    float factor = 0.0f;
    switch (b.format) {
    case AL_FORMAT_MONO8:
        factor = 1.0f;
        break;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
        factor = 0.5f;
        break;
    case AL_FORMAT_STEREO16:
        factor = 0.25f;
        break;
    default:
        break;
    }
    return factor * static_cast<float>(b.size) / static_cast<float>(b.frequency);
}

int CDSoundEngine::bufferSizeInBytes(int soundId) {
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    return validateBufferId(soundId) ? buffers_[soundId].size : -1;
}

int CDSoundEngine::bufferFrequencyInHertz(int soundId) {
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    return validateBufferId(soundId) ? buffers_[soundId].frequency : -1;
}

int CDSoundEngine::bufferTotal() {
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    return static_cast<int>(buffers_.size());
}

// Returns -1 for an id outside the table, otherwise the slot's CD_BS_ state, which also tells a
// failed load from an empty slot.
int CDSoundEngine::bufferState(int soundId) {
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    if (soundId < 0 || soundId >= static_cast<int>(buffers_.size())) {
        return -1;
    }
    return buffers_[soundId].state;
}

void CDSoundEngine::loadBuffersAsynchronously(CCArray* loadRequests) {
    std::lock_guard<std::mutex> lock(mutexAsynchLoad_);
    // Progress is reset before the thread starts, so a caller polling it does not see the value of
    // an earlier load.
    asynchLoadProgress_ = 0.0f;
    CDAsynchBufferLoader* loader = new CDAsynchBufferLoader();
    loader->init(loadRequests, this);
    CDOperationQueue::addOperation([loader]() {
        loader->main();
        // The creation reference is given up here, on the worker thread, once main has returned.
        loader->release();
    });
}

// Gain, mute and enable.

float CDSoundEngine::masterGain() {
    // While muted the listener's gain is 0, so the remembered gain is reported instead.
    if (mute_) {
        return preMuteGain_;
    }
    ALfloat gain = 1.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

void CDSoundEngine::setMasterGain(float gain) {
    // A change made while muted is kept for later. With a gain of 0.6, muting saves 0.6; setting
    // 0.3 replaces the saved value, and unmuting then applies 0.3.
    if (mute_) {
        preMuteGain_ = gain;
    } else {
        alListenerf(AL_GAIN, gain);
    }
}

void CDSoundEngine::setMute(bool muteValue) {
    if (muteValue == mute_) {
        return;
    }
    if (muteValue) {
        // The gain must be read before mute_ is set, because masterGain would then return the old
        // saved value.
        preMuteGain_ = masterGain();
        mute_ = true;
        alListenerf(AL_GAIN, 0.0f);
    } else {
        // The flag must be cleared first, otherwise setMasterGain would store the gain without
        // applying it.
        mute_ = false;
        setMasterGain(preMuteGain_);
    }
}

// Disabling stops all sounds; enabling again only permits new plays and restarts nothing.
void CDSoundEngine::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) {
        return;
    }
    enabled_ = enabledValue;
    if (!enabled_) {
        stopAllSounds();
    }
}

// Playing.

ALuint CDSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain,
                                bool loop) {
    // kCDRefused means the request itself was turned down: engine off, sound not loaded or group
    // blocked. kCDNoSourceFound means that no source was available or that OpenAL could not start
    // it. On success the result is the OpenAL source name that stopSound and its companions take.
    if (!enabled_ || !functioning_) {
        return kCDRefused;
    }
    bool badContext = false;
    ALuint result = kCDNoSourceFound;
    {
        std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
        if (soundId < 0 || soundId >= static_cast<int>(buffers_.size()) ||
            buffers_[soundId].state != CD_BS_LOADED) {
            return kCDRefused;
        }
        // An unknown group id passes this test and ends in kCDNoSourceFound, because the picker
        // rejects it.
        if (sourceGroupId >= 0 && sourceGroupId < static_cast<int>(sourceGroups_.size()) &&
            sourceGroups_[sourceGroupId].blocked) {
            return kCDRefused;
        }
        const int index = _getSourceIndexForSourceGroup(sourceGroupId);
        if (index == static_cast<int>(kCDNoSourceFound)) {
            return kCDNoSourceFound;
        }
        const ALuint source = sources_[index].alSource;
        const ALuint buffer = buffers_[soundId].alBuffer;
        alGetError();
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        // OpenAL does not let the buffer of a playing source be changed.
        if (state == AL_PLAYING) {
            alSourceStop(source);
        }
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcef(source, AL_PITCH, pitch);
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(source, AL_GAIN, gain);
        // Pan is the x coordinate of the source. OpenAL positions only mono sounds, so stereo
        // buffers are normally not panned by it.
        alSource3f(source, AL_POSITION, pan, 0.0f, 0.0f);
        // Errors from the settings above are dropped, so that the check below judges the start
        // alone.
        alGetError();
        alSourcePlay(source);
        const ALenum error = alGetError();
        lastErrorCode_ = error;
        if (error == AL_NO_ERROR) {
            // unloadBuffer relies on this record to find the sources it has to stop and detach.
            sources_[index].attachedBuffer = buffer;
            result = source;
        } else {
            // Having no current context separates a lost context from other play errors; only the
            // former is announced.
            badContext = alcGetCurrentContext() == nullptr;
        }
    }
    // Posted outside the lock: the manager may spend a while restoring the context.
    if (badContext) {
        CDNotificationCenter::defaultCenter()->postNotification(kCDN_BadAlContext);
    }
    return result;
}

// Takes the source name returned by playSound. The OpenAL error that an invalid name raises is
// discarded.
void CDSoundEngine::stopSound(ALuint sourceId) {
    if (!functioning_) {
        return;
    }
    alSourceStop(sourceId);
    alGetError();
}

void CDSoundEngine::pauseSound(ALuint sourceId) {
    if (!functioning_) {
        return;
    }
    alSourcePause(sourceId);
    alGetError();
}

void CDSoundEngine::resumeSound(ALuint sourceId) {
    if (!functioning_) {
        return;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // Playing a source that is already playing would restart it from the beginning, and a stopped
    // one would start anew, so only paused sources are resumed.
    if (state == AL_PAUSED) {
        alSourcePlay(sourceId);
    }
    alGetError();
}

// Needs no check of functioning_: when OpenAL could not be opened, sourceTotal_ is 0 and the loop
// is empty.
void CDSoundEngine::stopAllSounds() {
    for (int i = 0; i < sourceTotal_; ++i) {
        alSourceStop(sources_[i].alSource);
    }
    alGetError();
}

void CDSoundEngine::pauseAllSounds() {
    for (int i = 0; i < sourceTotal_; ++i) {
        pauseSound(sources_[i].alSource);
    }
    alGetError();
}

// Resumes every paused source, including ones paused singly with pauseSound before pauseAllSounds
// was called.
void CDSoundEngine::resumeAllSounds() {
    for (int i = 0; i < sourceTotal_; ++i) {
        resumeSound(sources_[i].alSource);
    }
    alGetError();
}

// Takes a source out of its group's rotation for the returned object. The lock keeps playSound
// from picking that source until _soundSourcePreRelease clears it. Returns null when the engine is
// not functioning, the group has no free source or the sound cannot be attached.
CDSoundSource* CDSoundEngine::soundSourceForSound(int soundId, int sourceGroupId) {
    if (!functioning_) {
        return nullptr;
    }
    const int index = _getSourceIndexForSourceGroup(sourceGroupId);
    if (index == static_cast<int>(kCDNoSourceFound)) {
        return nullptr;
    }
    CDSoundSource* soundSource = new CDSoundSource();
    soundSource->init(sources_[index].alSource, index, this);
    _lockSource(index, true);
    if (!_soundSourceAttachToBuffer(soundSource, soundId)) {
        soundSource->release();
        return nullptr;
    }
    // The source may still carry the pitch, pan, gain and looping of an earlier play, so they are
    // set back to neutral values.
    soundSource->setPitch(1.0f);
    soundSource->setPan(0.0f);
    soundSource->setGain(1.0f);
    soundSource->setLooping(false);
    // The caller must retain the object to keep it, and the source it holds, beyond the current
    // pool.
    soundSource->autorelease();
    return soundSource;
}

bool CDSoundEngine::_soundSourceAttachToBuffer(CDSoundSource* soundSource, int soundId) {
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    if (soundId < 0 || soundId >= static_cast<int>(buffers_.size())) {
        return false;
    }
    const ALuint source = soundSource->sourceId();
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        alSourceStop(source);
    }
    // Earlier errors are cleared so that the check below concerns the attachment alone.
    alGetError();
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffers_[soundId].alBuffer));
    const ALenum error = alGetError();
    lastErrorCode_ = error;
    if (error != AL_NO_ERROR) {
        return false;
    }
    const int index = soundSource->sourceIndex();
    if (index >= 0 && index < sourceTotal_) {
        // Recorded as in playSound, so that unloading the sound also detaches this source.
        sources_[index].attachedBuffer = buffers_[soundId].alBuffer;
    }
    soundSource->_setSoundIdValue(soundId);
    return true;
}

// Makes the source available to its group again; nothing is stopped or detached here.
void CDSoundEngine::_soundSourcePreRelease(CDSoundSource* soundSource) {
    _lockSource(soundSource->sourceIndex(), false);
}

} // namespace audio
} // namespace engine
