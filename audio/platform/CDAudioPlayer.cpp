/*
 * Streams a sound file through an OpenAL source in a context of its own. initWithContentsOfFile()
 * opens file, device, context and buffers and starts a worker thread; while the player is playing,
 * the worker reclaims spent buffers, decodes more data and notices the end. The worker and the
 * public calls share the playback state under mutex_, and methods ending in Locked expect it held
 * with the context current on the thread. The worker only marks a finish; dispatchPendingEvents()
 * passes it to the delegate on the calling thread, so it must be called regularly.
 */
#include "audio/platform/CDAudioPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "audio/platform/CDAudioDevice.h"

namespace engine {
namespace audio {

namespace {

constexpr int kStreamBuffers = 4;
// At 44100 Hz one buffer lasts about 186 ms and all four about 743 ms, which is the slack the
// decoder has before the source runs dry.
constexpr sf_count_t kFramesPerBuffer = 8192;
// How often the worker feeds a playing source; a buffer lasts far longer.
constexpr std::chrono::milliseconds kServiceInterval(10);

// Players alive, for the main-thread event delivery and the session's interruptions.
struct Registry {
    std::mutex mutex;
    std::vector<CDAudioPlayer*> players;
};

Registry& registry() {
    static Registry* r = new Registry();
    return *r;
}

void registerPlayer(CDAudioPlayer* player) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.players.push_back(player);
}

void unregisterPlayer(CDAudioPlayer* player) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.players.erase(std::remove(r.players.begin(), r.players.end(), player), r.players.end());
}

// The registered players, each retained for the caller.
std::vector<CDAudioPlayer*> retainedPlayers() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (CDAudioPlayer* p : r.players) {
        p->retain();
    }
    return r.players;
}

} // namespace

CDAudioPlayer::CDAudioPlayer()
    : file_(nullptr), channels_(0), rate_(0), totalFrames_(0), format_(AL_NONE), device_(nullptr),
      context_(nullptr), source_(0), quit_(false), playing_(false), finishPending_(false),
      interrupted_(false), endOfData_(false), decodePos_(0), framesPlayed_(0), volume_(1.0f), loops_(0),
      loopsLeft_(0), delegate_(nullptr) {}

CDAudioPlayer::~CDAudioPlayer() {
    shutdown();
}

// Also run after a failed initialisation, so it copes with whatever part was set up. The order
// matters: the worker uses the context, the buffers and the file, so it is joined first; the
// context goes before the device it was made on.
void CDAudioPlayer::shutdown() {
    unregisterPlayer(this);
    if (worker_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set under the lock; otherwise the worker could test quit_, miss the notification and
            // then wait for ever.
            quit_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
    if (context_) {
        {
            CDScopedThreadContext scoped(context_);
            if (source_) {
                alSourceStop(source_);
                // Detaches the buffers, which OpenAL refuses to delete while a source still holds
                // them.
                alSourcei(source_, AL_BUFFER, 0);
                alDeleteSources(1, &source_);
                source_ = 0;
            }
            if (!buffers_.empty()) {
                alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
                buffers_.clear();
            }
        }
        alcDestroyContext(context_);
        context_ = nullptr;
    }
    if (device_) {
        CDAudioDevice::close(device_);
        device_ = nullptr;
    }
    if (file_) {
        sf_close(file_);
        file_ = nullptr;
    }
}

bool CDAudioPlayer::initWithContentsOfFile(const std::string& path, std::string* error) {
    std::string ignored;
    std::string& err = error ? *error : ignored;
    err.clear();
    if (file_ || context_) {
        err = "player already initialised";
        return false;
    }
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    file_ = sf_open(path.c_str(), SFM_READ, &info);
    if (!file_) {
        err = sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > 2) {
        err = "unsupported channel count";
    } else if (info.samplerate <= 0) {
        err = "invalid sample rate";
    } else if (info.frames <= 0) {
        err = "no audio data";
    }
    if (!err.empty()) {
        shutdown();
        return false;
    }
    path_ = path;
    channels_ = info.channels;
    rate_ = info.samplerate;
    totalFrames_ = info.frames;
    format_ = channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    pcm_.resize(static_cast<size_t>(kFramesPerBuffer * channels_));

    device_ = CDAudioDevice::open();
    if (!device_) {
        err = "no audio output device";
        shutdown();
        return false;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_) {
        err = "cannot create an audio context";
        shutdown();
        return false;
    }
    {
        CDScopedThreadContext scoped(context_);
        alGetError();
        alGenSources(1, &source_);
        if (alGetError() != AL_NO_ERROR) {
            source_ = 0;
        }
        buffers_.assign(kStreamBuffers, 0);
        alGenBuffers(kStreamBuffers, buffers_.data());
        if (alGetError() != AL_NO_ERROR) {
            buffers_.clear();
        }
        if (source_) {
            alSourcef(source_, AL_GAIN, volume_);
            // Music is not placed in space.
            alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        }
    }
    if (!source_ || buffers_.empty()) {
        err = "cannot create audio sources";
        shutdown();
        return false;
    }
    freeBuffers_ = buffers_;
    registerPlayer(this);
    // Started last: the worker may use everything set up above as soon as it runs.
    worker_ = std::thread(&CDAudioPlayer::workerMain, this);
    return true;
}

void CDAudioPlayer::workerMain() {
    CDScopedThreadContext scoped(context_);
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
        if (playing_) {
            serviceLocked();
            // Both waits give up mutex_, which is when other threads get in. The timed one also
            // ends by itself to feed the source; when not playing, the worker sleeps until play(),
            // a seek or shutdown wakes it.
            wake_.wait_for(lock, kServiceInterval);
        } else {
            wake_.wait(lock);
        }
    }
}

void CDAudioPlayer::serviceLocked() {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !queued_.empty()) {
        ALuint buffer = 0;
        // One at a time, so that each buffer handed back matches the front entry of queued_, whose
        // frames are added to the total: two spent buffers of 8192 frames add 16384.
        alSourceUnqueueBuffers(source_, 1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        freeBuffers_.push_back(buffer);
        framesPlayed_ += queued_.front().frames;
        queued_.pop_front();
    }
    fillLocked();
    if (!playing_) {
        return;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        if (!queued_.empty()) {
            // Started, or ran dry while the decoder was behind.
            alSourcePlay(source_);
        } else if (endOfData_) {
            finishLocked();
        }
    }
}

void CDAudioPlayer::fillLocked() {
    while (!freeBuffers_.empty() && !endOfData_) {
        const sf_count_t got = sf_readf_short(file_, pcm_.data(), kFramesPerBuffer);
        // decodePos_ must have moved since the last rewind, or a file that yields no frames would
        // loop here for ever.
        if (got <= 0) {
            // End of the file (or a stream that breaks off): go round again while loops are left.
            if (loopsLeft_ != 0 && decodePos_ > 0 && sf_seek(file_, 0, SEEK_SET) == 0) {
                // A negative count stays as it is and repeats for ever; 2 counts down to 0, so the
                // file is heard three times.
                if (loopsLeft_ > 0) {
                    --loopsLeft_;
                }
                decodePos_ = 0;
                continue;
            }
            endOfData_ = true;
            break;
        }
        const ALuint buffer = freeBuffers_.back();
        alGetError();
        // alBufferData copies the samples, so pcm_ can be reused for the next read. A full stereo
        // buffer is 8192 * 2 * 2 = 32768 bytes.
        alBufferData(buffer, format_, pcm_.data(), static_cast<ALsizei>(got * channels_ * sizeof(short)),
                     rate_);
        alSourceQueueBuffers(source_, 1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            endOfData_ = true;
            break;
        }
        freeBuffers_.pop_back();
        queued_.push_back(QueuedBuffer{decodePos_, got});
        decodePos_ += got;
    }
}

void CDAudioPlayer::unqueueAllLocked() {
    // A source must be stopped before its queue can be cleared in one call with buffer 0.
    alSourceStop(source_);
    alSourceRewind(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alGetError();
    freeBuffers_ = buffers_;
    queued_.clear();
}

void CDAudioPlayer::seekLocked(sf_count_t frame) {
    // Clamped to the file; if the decoder refuses the position, playback falls back to the start.
    // decodePos_ must match the decoder's real place, because queued buffers record it.
    frame = std::max<sf_count_t>(0, std::min(frame, totalFrames_));
    if (sf_seek(file_, frame, SEEK_SET) < 0) {
        sf_seek(file_, 0, SEEK_SET);
        frame = 0;
    }
    decodePos_ = frame;
    endOfData_ = false;
}

void CDAudioPlayer::finishLocked() {
    unqueueAllLocked();
    seekLocked(0);
    loopsLeft_ = loops_;
    // Pending before stopped: whoever sees the player stopped and then dispatches delivers the finish.
    finishPending_ = true;
    playing_ = false;
}

sf_count_t CDAudioPlayer::currentFrameLocked() {
    if (queued_.empty()) {
        return std::min(decodePos_, totalFrames_);
    }
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    // AL_SAMPLE_OFFSET counts from the start of the queue. With entries at 16384 and 24576 of 8192
    // frames each, offset 10000 passes the first, leaves 1808 and gives file frame 26384. Entries
    // keep their file position, so this holds across a loop.
    sf_count_t remaining = offset > 0 ? offset : 0;
    for (const QueuedBuffer& q : queued_) {
        if (remaining < q.frames) {
            return q.start + remaining;
        }
        remaining -= q.frames;
    }
    return std::min(decodePos_, totalFrames_);
}

bool CDAudioPlayer::prepareToPlay() {
    if (!context_) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    CDScopedThreadContext scoped(context_);
    fillLocked();
    return !queued_.empty();
}

bool CDAudioPlayer::play() {
    if (!context_) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        CDScopedThreadContext scoped(context_);
        interrupted_ = false;
        // Filled here and not left to the worker, so that the source has data when it starts and a
        // file that yields none is reported as false.
        fillLocked();
        if (queued_.empty()) {
            return false;
        }
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        // Playing a source that already plays would start it again from the front of its queue; a
        // paused one continues.
        if (state != AL_PLAYING) {
            alSourcePlay(source_);
        }
        playing_ = true;
    }
    wake_.notify_all();
    return true;
}

void CDAudioPlayer::pause() {
    if (!context_) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    CDScopedThreadContext scoped(context_);
    playing_ = false;
    alSourcePause(source_);
}

void CDAudioPlayer::stop() {
    if (!context_) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    CDScopedThreadContext scoped(context_);
    playing_ = false;
    interrupted_ = false;
    // Read before the queue is emptied, since it is worked out from the queue. A later play() goes
    // on from here.
    const sf_count_t position = currentFrameLocked();
    unqueueAllLocked();
    seekLocked(position);
}

double CDAudioPlayer::currentTime() {
    if (!context_) {
        return 0.0;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    CDScopedThreadContext scoped(context_);
    return static_cast<double>(currentFrameLocked()) / rate_;
}

void CDAudioPlayer::setCurrentTime(double seconds) {
    if (!context_) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        CDScopedThreadContext scoped(context_);
        sf_count_t frame = 0;
        // NaN and negative times go to the start. The comparison is made in double because
        // converting a value too large for the integer type is undefined. At 44100 Hz, 2.5 seconds
        // is frame 110250.
        if (seconds > 0.0) {
            const double frames = seconds * rate_;
            frame =
                frames >= static_cast<double>(totalFrames_) ? totalFrames_ : static_cast<sf_count_t>(frames);
        }
        unqueueAllLocked();
        seekLocked(frame);
        fillLocked();
        if (playing_ && !queued_.empty()) {
            alSourcePlay(source_);
        }
    }
    wake_.notify_all();
}

double CDAudioPlayer::duration() const {
    return rate_ > 0 ? static_cast<double>(totalFrames_) / rate_ : 0.0;
}

float CDAudioPlayer::volume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return volume_;
}

void CDAudioPlayer::setVolume(float volume) {
    if (!(volume >= 0.0f)) {
        volume = 0.0f;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    volume_ = volume;
    // Before initialisation the value is just kept; initWithContentsOfFile() applies it to the new
    // source.
    if (context_) {
        CDScopedThreadContext scoped(context_);
        alSourcef(source_, AL_GAIN, volume_);
    }
}

int CDAudioPlayer::numberOfLoops() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return loops_;
}

void CDAudioPlayer::setNumberOfLoops(int loops) {
    std::lock_guard<std::mutex> lock(mutex_);
    loops_ = loops < 0 ? -1 : loops;
    loopsLeft_ = loops_;
    // Decoding may have stopped at the end of the file under the old count: let it go round.
    if (loopsLeft_ != 0) {
        endOfData_ = false;
    }
}

long long CDAudioPlayer::framesPlayed() {
    if (!context_) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    CDScopedThreadContext scoped(context_);
    if (queued_.empty()) {
        return framesPlayed_;
    }
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    // Spent buffers still in the queue are part of the offset, so the total does not jump when
    // serviceLocked() moves them into framesPlayed_: 16384 counted plus offset 500 gives 16884.
    return framesPlayed_ + (offset > 0 ? offset : 0);
}

bool CDAudioPlayer::dispatchPendingEvents() {
    bool delivered = false;
    std::vector<CDAudioPlayer*> players = retainedPlayers();
    for (CDAudioPlayer* p : players) {
        bool finished = false;
        if (p->finishPending_.load()) {
            // The lock waits out the rest of the worker's finish: the delegate finds the player stopped.
            std::lock_guard<std::mutex> lock(p->mutex_);
            finished = p->finishPending_.exchange(false);
        }
        if (finished && p->delegate_) {
            // Called without the lock, so the delegate may call play() or stop(), which take it.
            p->delegate_->audioPlayerDidFinishPlaying(p, true);
            delivered = true;
        }
        p->release();
    }
    return delivered;
}

void CDAudioPlayer::interruptPlayers() {
    std::vector<CDAudioPlayer*> players = retainedPlayers();
    for (CDAudioPlayer* p : players) {
        if (p->isPlaying()) {
            // pause() takes mutex_ itself and the mutex is not recursive, so the flag is set in a
            // separate step afterwards.
            p->pause();
            {
                std::lock_guard<std::mutex> lock(p->mutex_);
                p->interrupted_ = true;
            }
            if (p->delegate_) {
                p->delegate_->audioPlayerBeginInterruption(p);
            }
        }
        p->release();
    }
}

void CDAudioPlayer::endPlayerInterruptions() {
    std::vector<CDAudioPlayer*> players = retainedPlayers();
    for (CDAudioPlayer* p : players) {
        bool wasInterrupted = false;
        {
            std::lock_guard<std::mutex> lock(p->mutex_);
            wasInterrupted = p->interrupted_;
            p->interrupted_ = false;
        }
        // Resuming is left to the delegate. A play() or stop() in between has cleared the flag, so
        // the delegate then hears nothing.
        if (wasInterrupted && p->delegate_) {
            p->delegate_->audioPlayerEndInterruption(p);
        }
        p->release();
    }
}

} // namespace audio
} // namespace engine
