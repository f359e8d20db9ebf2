#ifndef AUDIO_PLATFORM_CDAUDIOPLAYER_H
#define AUDIO_PLATFORM_CDAUDIOPLAYER_H

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cocoa/CCObject.h"

namespace engine {
namespace audio {

class CDAudioPlayer;

// Told about the end of playback and about interruptions. Finish events are delivered on the main
// thread by CDAudioPlayer::dispatchPendingEvents, interruptions by the audio session.
class CDAudioPlayerDelegate {
public:
    virtual void audioPlayerDidFinishPlaying(CDAudioPlayer* player, bool successfully) {
        CC_UNUSED_PARAM(player);
        CC_UNUSED_PARAM(successfully);
    }
    virtual void audioPlayerBeginInterruption(CDAudioPlayer* player) { CC_UNUSED_PARAM(player); }
    virtual void audioPlayerEndInterruption(CDAudioPlayer* player) { CC_UNUSED_PARAM(player); }

protected:
    ~CDAudioPlayerDelegate() = default;
};

// Plays one sound file (music) by streaming it into an OpenAL source of its own context on the
// shared output device; a worker thread decodes ahead and keeps the source fed. Its own context
// keeps the music out of the effects' listener gain. Transport calls come from the main thread.
class CDAudioPlayer : public CCObject {
public:
    CDAudioPlayer();
    ~CDAudioPlayer() override;

    // Opens the file and sets up output; false, with a reason in error, when it cannot be played.
    bool initWithContentsOfFile(const std::string& path, std::string* error);

    // Decodes the first buffers so that play starts at once.
    bool prepareToPlay();
    // Starts or continues at the current time.
    bool play();
    // Holds the position.
    void pause();
    // Halts playback; the position is kept, so a later play goes on from there.
    void stop();
    bool isPlaying() const { return playing_.load(); }

    // Position in the file, seconds; setting it while playing goes on playing from there.
    double currentTime();
    void setCurrentTime(double seconds);
    double duration() const;

    float volume() const;
    void setVolume(float volume);

    // -1 repeats for ever, 0 plays once, n plays n + 1 times.
    int numberOfLoops() const;
    void setNumberOfLoops(int loops);

    CDAudioPlayerDelegate* delegate() const { return delegate_; }
    void setDelegate(CDAudioPlayerDelegate* delegate) { delegate_ = delegate; }

    const std::string& path() const { return path_; }
    // Frames output so far, counting every pass of a loop.
    long long framesPlayed();

    // Main thread: hands finished playbacks to their delegates; true when it handed any.
    static bool dispatchPendingEvents();
    // Called by the audio session: pauses every playing player and tells its delegate, and later
    // tells the delegates of the players it paused.
    static void interruptPlayers();
    static void endPlayerInterruptions();

private:
    struct QueuedBuffer {
        sf_count_t start;
        sf_count_t frames;
    };

    void workerMain();
    // All of the below run with mutex_ held and the player's context current on the thread.
    void serviceLocked();
    void fillLocked();
    void unqueueAllLocked();
    void seekLocked(sf_count_t frame);
    void finishLocked();
    sf_count_t currentFrameLocked();
    void shutdown();

    std::string path_;
    SNDFILE* file_;
    int channels_;
    int rate_;
    sf_count_t totalFrames_;
    ALenum format_;

    ALCdevice* device_;
    ALCcontext* context_;
    ALuint source_;
    std::vector<ALuint> buffers_;
    std::vector<ALuint> freeBuffers_;
    std::deque<QueuedBuffer> queued_;
    std::vector<short> pcm_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread worker_;
    bool quit_;

    std::atomic<bool> playing_;
    std::atomic<bool> finishPending_;
    bool interrupted_;
    bool endOfData_;
    sf_count_t decodePos_;
    long long framesPlayed_;
    float volume_;
    int loops_;
    int loopsLeft_;
    CDAudioPlayerDelegate* delegate_;
};

} // namespace audio
} // namespace engine

#endif
