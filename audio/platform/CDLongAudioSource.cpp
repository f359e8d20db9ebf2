/*
 * Wraps one streaming CDAudioPlayer as a reusable channel: load replaces the player, and the
 * transport calls are forwarded to it when there is one. Volume, loop count and mute are kept in
 * the channel as well, so they survive a change of file and can be set before a player exists. The
 * channel is also the player's delegate, passing the end of playback on to its own delegate and
 * restarting the player after an interruption.
 */
#include "audio/platform/CDLongAudioSource.h"

#include "audio/platform/CDAudioManager.h"
#include "audio/platform/CDUtilities.h"

namespace engine {
namespace audio {

CDLongAudioSource::CDLongAudioSource()
    : audioSourcePlayer_(nullptr), numberOfLoops_(0), volume_(1.0f), delegate_(nullptr), mute_(false),
      enabled_(true), backgroundMusic_(false), paused_(false), systemPaused_(false),
      state_(LongSourceInitial) {}

CDLongAudioSource::~CDLongAudioSource() {
    releasePlayer();
}

bool CDLongAudioSource::init() {
    return true;
}

CDLongAudioSource* CDLongAudioSource::create() {
    CDLongAudioSource* source = new CDLongAudioSource();
    source->init();
    source->autorelease();
    return source;
}

void CDLongAudioSource::releasePlayer() {
    if (audioSourcePlayer_) {
        // The player is reference counted and holds its delegate as a raw pointer, so the pointer
        // is cleared first in case another reference keeps the player alive.
        audioSourcePlayer_->setDelegate(nullptr);
        audioSourcePlayer_->release();
        audioSourcePlayer_ = nullptr;
    }
}

void CDLongAudioSource::load(const std::string& filePath) {
    if (state_ == LongSourceLoaded && filePath == audioSourceFilePath_) {
        // Pausing comes first because a player that is moved while playing goes on playing from
        // the new position. The rewind then clears paused_ again.
        pause();
        rewind();
        return;
    }
    releasePlayer();
    audioSourceFilePath_ = filePath;
    const std::string path = CDUtilities::fullPathFromRelativePath(filePath);
    CDAudioPlayer* player = new CDAudioPlayer();
    std::string error;
    if (player->initWithContentsOfFile(path, &error)) {
        audioSourcePlayer_ = player;
        audioSourcePlayer_->prepareToPlay();
        audioSourcePlayer_->setDelegate(this);
        if (delegate_) {
            delegate_->cdAudioSourceFileDidChange(this);
        }
    } else {
        // Not reported further: the channel simply has no player.
        player->release();
    }
    // Runs after the delegate callback, so a volume, mute or loop count that the callback sets on
    // this channel reaches the new player too.
    if (audioSourcePlayer_) {
        // A channel that is muted stays silent with its new file.
        audioSourcePlayer_->setVolume(mute_ ? 0.0f : volume_);
        audioSourcePlayer_->setNumberOfLoops(numberOfLoops_);
    }
    state_ = LongSourceLoaded;
}

void CDLongAudioSource::play() {
    if (!enabled_) {
        return;
    }
    systemPaused_ = false;
    paused_ = false;
    if (audioSourcePlayer_) {
        audioSourcePlayer_->play();
    }
}

void CDLongAudioSource::stop() {
    paused_ = false;
    if (audioSourcePlayer_) {
        audioSourcePlayer_->stop();
    }
}

void CDLongAudioSource::pause() {
    paused_ = true;
    if (audioSourcePlayer_) {
        audioSourcePlayer_->pause();
    }
}

void CDLongAudioSource::rewind() {
    paused_ = false;
    if (audioSourcePlayer_) {
        audioSourcePlayer_->setCurrentTime(0.0);
    }
}

void CDLongAudioSource::resume() {
    paused_ = false;
    if (audioSourcePlayer_) {
        audioSourcePlayer_->play();
    }
}

bool CDLongAudioSource::isPlaying() {
    if (state_ == LongSourceInitial || !audioSourcePlayer_) {
        return false;
    }
    return audioSourcePlayer_->isPlaying();
}

void CDLongAudioSource::setVolume(float volume) {
    volume_ = volume;
    // While muted, the new volume is only stored. With volume 0.8, muting sends 0 to the player,
    // setVolume(0.3) leaves it silent, and unmuting then sends 0.3.
    if (state_ != LongSourceInitial && !mute_ && audioSourcePlayer_) {
        audioSourcePlayer_->setVolume(volume);
    }
}

void CDLongAudioSource::setNumberOfLoops(int loops) {
    if (audioSourcePlayer_) {
        audioSourcePlayer_->setNumberOfLoops(loops);
    }
    numberOfLoops_ = loops;
}

void CDLongAudioSource::setMute(bool muteValue) {
    if (muteValue == mute_) {
        return;
    }
    if (audioSourcePlayer_) {
        audioSourcePlayer_->setVolume(muteValue ? 0.0f : volume_);
    }
    mute_ = muteValue;
}

void CDLongAudioSource::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) {
        return;
    }
    enabled_ = enabledValue;
    if (!enabled_) {
        pause();
        rewind();
    }
}

void CDLongAudioSource::audioPlayerDidFinishPlaying(CDAudioPlayer* player, bool successfully) {
    CC_UNUSED_PARAM(player);
    CC_UNUSED_PARAM(successfully);
    if (delegate_) {
        delegate_->cdAudioSourceDidFinishPlaying(this);
    }
}

void CDLongAudioSource::audioPlayerBeginInterruption(CDAudioPlayer* player) {
    CC_UNUSED_PARAM(player);
}

void CDLongAudioSource::audioPlayerEndInterruption(CDAudioPlayer* player) {
    CC_UNUSED_PARAM(player);
    // Only an existing manager is asked; an interruption never creates one.
    CDAudioManager* manager = CDAudioManager::existingManager();
    // Only background music needs the manager's consent; other channels, and background music when
    // no manager exists, restart from the position held.
    if (backgroundMusic_ && manager && !manager->willPlayBackgroundMusic()) {
        return;
    }
    if (audioSourcePlayer_) {
        audioSourcePlayer_->play();
    }
}

} // namespace audio
} // namespace engine
