/*
 * Wraps one OpenAL source as an object that can be played, paused, stopped, rewound, muted and
 * disabled. Property calls go straight to the source, and those that do record the OpenAL error in
 * lastError_. The sound engine is needed for just three things: attaching a buffer, looking up its
 * duration, and being told when the handle dies. init must run first, since until then the source
 * name is 0 and there is no engine.
 */
#include "audio/platform/CDSoundSource.h"

#include <AL/alc.h>

#include "audio/platform/CDNotificationCenter.h"
#include "audio/platform/CDSoundEngine.h"

namespace engine {
namespace audio {

CDSoundSource::CDSoundSource()
    : lastError_(AL_NO_ERROR), sourceId_(0), sourceIndex_(0), engine_(nullptr), soundId_(0),
      preMuteGain_(1.0f), enabled_(true), mute_(false) {}

// The engine is told first, while this handle's reference still keeps it alive; releasing before
// that could leave the call on a destroyed engine.
CDSoundSource::~CDSoundSource() {
    if (engine_) {
        engine_->_soundSourcePreRelease(this);
        engine_->release();
        engine_ = nullptr;
    }
}

bool CDSoundSource::init(ALuint sourceId, int sourceIndex, CDSoundEngine* engine) {
    sourceId_ = sourceId;
    sourceIndex_ = sourceIndex;
    // Retaining the new engine before releasing the old one keeps it alive when both are the same
    // object.
    CC_SAFE_RETAIN(engine);
    CC_SAFE_RELEASE(engine_);
    engine_ = engine;
    enabled_ = true;
    mute_ = false;
    // Must follow the reset of mute_, because gain() on a muted handle returns the stored value
    // instead of asking the source.
    preMuteGain_ = gain();
    return true;
}

float CDSoundSource::pitch() {
    ALfloat value = 1.0f;
    alGetSourcef(sourceId_, AL_PITCH, &value);
    lastError_ = alGetError();
    return value;
}

void CDSoundSource::setPitch(float pitch) {
    alSourcef(sourceId_, AL_PITCH, pitch);
    lastError_ = alGetError();
}

float CDSoundSource::gain() {
    if (mute_) {
        return preMuteGain_;
    }
    ALfloat value = 1.0f;
    alGetSourcef(sourceId_, AL_GAIN, &value);
    lastError_ = alGetError();
    return value;
}

// While muted, the new gain is only remembered and the source stays silent until setMute(false)
// applies it.
void CDSoundSource::setGain(float gain) {
    if (mute_) {
        preMuteGain_ = gain;
    } else {
        alSourcef(sourceId_, AL_GAIN, gain);
        lastError_ = alGetError();
    }
}

float CDSoundSource::pan() {
    ALfloat position[3] = {0.0f, 0.0f, 0.0f};
    alGetSourcefv(sourceId_, AL_POSITION, position);
    lastError_ = alGetError();
    return position[0];
}

// Pan is the x coordinate of the source position, with y and z at 0; the value is not clamped
// here.
void CDSoundSource::setPan(float pan) {
    alSource3f(sourceId_, AL_POSITION, pan, 0.0f, 0.0f);
    lastError_ = alGetError();
}

bool CDSoundSource::looping() {
    ALfloat value = 0.0f;
    alGetSourcef(sourceId_, AL_LOOPING, &value);
    lastError_ = alGetError();
    return value != 0.0f;
}

void CDSoundSource::setLooping(bool looping) {
    alSourcei(sourceId_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    lastError_ = alGetError();
}

bool CDSoundSource::isPlaying() {
    ALint state = AL_STOPPED;
    alGetSourcei(sourceId_, AL_SOURCE_STATE, &state);
    lastError_ = alGetError();
    return state == AL_PLAYING;
}

// Returns -1 when no engine is attached.
float CDSoundSource::durationInSeconds() {
    return engine_ ? engine_->bufferDurationInSeconds(soundId_) : -1.0f;
}

// soundId_ is not set here; the engine writes it back through _setSoundIdValue once the buffer is
// attached.
void CDSoundSource::setSoundId(int soundId) {
    if (engine_) {
        engine_->_soundSourceAttachToBuffer(this, soundId);
    }
}

// A disabled handle refuses without touching the source or lastError_.
bool CDSoundSource::play() {
    if (!enabled_) {
        return false;
    }
    alSourcePlay(sourceId_);
    lastError_ = alGetError();
    if (lastError_ != AL_NO_ERROR) {
        // The notification goes out only if the failure coincides with having no current context;
        // other errors are just reported by the false result.
        if (!alcGetCurrentContext()) {
            CDNotificationCenter::defaultCenter()->postNotification(kCDN_BadAlContext);
        }
        return false;
    }
    return true;
}

bool CDSoundSource::pause() {
    alSourcePause(sourceId_);
    lastError_ = alGetError();
    return lastError_ == AL_NO_ERROR;
}

bool CDSoundSource::stop() {
    alSourceStop(sourceId_);
    lastError_ = alGetError();
    return lastError_ == AL_NO_ERROR;
}

bool CDSoundSource::rewind() {
    alSourceRewind(sourceId_);
    lastError_ = alGetError();
    return lastError_ == AL_NO_ERROR;
}

// Muted at gain 0.8, the handle stores 0.8 and sets the source to 0; setGain(0.5) then changes
// only the stored value, and unmuting writes 0.5 to the source.
void CDSoundSource::setMute(bool muteValue) {
    if (muteValue == mute_) {
        return;
    }
    if (muteValue) {
        // Both calls need mute_ still false: gain() must read the real source, and setGain must
        // reach it rather than overwrite the saved gain with 0.
        preMuteGain_ = gain();
        setGain(0.0f);
        mute_ = true;
    } else {
        // Cleared first so that setGain writes to the source again.
        mute_ = false;
        setGain(preMuteGain_);
    }
}

// Disabling stops the sound; enabling again only allows play and does not restart it.
void CDSoundSource::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) {
        return;
    }
    enabled_ = enabledValue;
    if (!enabled_) {
        stop();
    }
}

} // namespace audio
} // namespace engine
