#include "armature/animation/CCProcessBase.h"

#include <cmath>

#include "support/ccUtils.h"

namespace engine {
namespace extension {

void CCProcessBase::update(float dt) {
    if (m_bComplete || m_bPause) {
        return;
    }
    // A stalled frame is dropped, not caught up.
    if (m_iRawDuration <= 0 || dt > 1.0f) {
        return;
    }
    if (m_iNextFrameIndex <= 0) {
        m_fCurrentPercent = 1.0f;
        m_fCurrentFrame = 0.0f;
    } else {
        // A speed from a file or a script may carry the position past every float: such a step is
        // dropped like a stalled one, as the position could never come back from it.
        const float frame = m_fCurrentFrame + m_fProcessScale * (dt / m_fAnimationInternal);
        if (!std::isfinite(frame)) {
            return;
        }
        m_fCurrentFrame = frame;
        m_fCurrentPercent = m_fCurrentFrame / static_cast<float>(m_iNextFrameIndex);
        m_fCurrentFrame = std::fmod(m_fCurrentFrame, static_cast<float>(m_iNextFrameIndex));
    }
    updateHandler();
}

void CCProcessBase::play(int durationTo, int durationTween, int loop, int tweenEasing) {
    (void)durationTween;
    (void)loop;
    m_bComplete = false;
    m_bPause = false;
    m_bPlaying = true;
    m_fCurrentFrame = 0.0f;
    m_iNextFrameIndex = durationTo;
    m_eTweenEasing = tweenEasing;
}

void CCProcessBase::pause() {
    m_bPause = true;
    m_bPlaying = false;
}

void CCProcessBase::resume() {
    m_bPause = false;
    m_bPlaying = true;
}

void CCProcessBase::stop() {
    m_bComplete = true;
    m_bPlaying = false;
}

int CCProcessBase::computeFrameIndex() {
    m_iCurFrameIndex = ccTruncateTo<int>(m_fCurrentPercent * (static_cast<float>(m_iRawDuration) - 1.0f), 0);
    return m_iCurFrameIndex;
}

void CCProcessBase::gotoFrame(int frameIndex) {
    // A jump skips the blend-in.
    if (m_eLoopType == LOOP_TYPE_ONCE) {
        m_eLoopType = LOOP_TYPE_ENDED;
    } else if (m_eLoopType == LOOP_TYPE_TO_LOOP) {
        m_eLoopType = LOOP_TYPE_LOOP;
    }
    m_iCurFrameIndex = frameIndex;
    m_iNextFrameIndex = m_iDurationTween;
}

} // namespace extension
} // namespace engine
