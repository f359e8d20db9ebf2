/*
 * Keeps the process-wide audio session state and turns interruptions into calls on the output
 * device, the music players and one delegate. A single recursive mutex guards the fields, and the
 * plain accessors hold it just while they read or write. The two interruption methods flip a flag
 * and copy the delegate pointer under the lock, then do their work unlocked, so a repeated begin
 * is ignored until an end arrives.
 */
#include "audio/platform/CDAudioSession.h"

#include <AL/alc.h>

#include "audio/platform/CDAudioDevice.h"
#include "audio/platform/CDAudioPlayer.h"

namespace engine {
namespace audio {

// Created on first use and never deleted, so the returned pointer stays valid until the process
// ends.
CDAudioSession* CDAudioSession::sharedSession() {
    static CDAudioSession* session = new CDAudioSession();
    return session;
}

CDAudioSession::CDAudioSession()
    : delegate_(nullptr), category_(CDAudioSessionCategorySoloAmbient), active_(false), interrupted_(false),
      otherAudioPlaying_(false), refusedActivations_(0) {}

void CDAudioSession::setDelegate(CDAudioSessionDelegate* delegate) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    delegate_ = delegate;
}

CDAudioSessionDelegate* CDAudioSession::delegate() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return delegate_;
}

bool CDAudioSession::setCategory(const std::string& category) {
    if (category != CDAudioSessionCategoryAmbient && category != CDAudioSessionCategorySoloAmbient &&
        category != CDAudioSessionCategoryPlayback && category != CDAudioSessionCategoryPlayAndRecord) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    category_ = category;
    return true;
}

std::string CDAudioSession::category() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return category_;
}

bool CDAudioSession::setActive(bool active) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Only activations use up the count; deactivating always succeeds. After refuseActivations(2),
    // two setActive(true) calls return false and leave active_ as it was, and the third takes
    // effect.
    if (active && refusedActivations_ > 0) {
        --refusedActivations_;
        return false;
    }
    active_ = active;
    return true;
}

bool CDAudioSession::isActive() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return active_;
}

bool CDAudioSession::isOtherAudioPlaying() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return otherAudioPlaying_;
}

std::string CDAudioSession::audioRoute() {
    // A null device asks OpenAL for the name of the default output; a null answer becomes an empty
    // string.
    const ALCchar* name = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    return name ? std::string(name) : std::string();
}

void CDAudioSession::beginInterruption() {
    CDAudioSessionDelegate* delegate = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        if (interrupted_) {
            return;
        }
        interrupted_ = true;
        delegate = delegate_;
    }
    CDAudioDevice::pauseOutput();
    CDAudioPlayer::interruptPlayers();
    if (delegate) {
        delegate->beginInterruption();
    }
}

void CDAudioSession::endInterruption() {
    CDAudioSessionDelegate* delegate = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        if (!interrupted_) {
            return;
        }
        interrupted_ = false;
        delegate = delegate_;
    }
    // Output has to be back before anyone is told, because a player's delegate may call play from
    // its callback, as CDLongAudioSource does.
    CDAudioDevice::resumeOutput();
    if (delegate) {
        delegate->endInterruption();
    }
    CDAudioPlayer::endPlayerInterruptions();
}

bool CDAudioSession::isInterrupted() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return interrupted_;
}

void CDAudioSession::setOtherAudioPlaying(bool playing) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    otherAudioPlaying_ = playing;
}

void CDAudioSession::refuseActivations(int count) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    refusedActivations_ = count > 0 ? count : 0;
}

} // namespace audio
} // namespace engine
