/*
 * Moves one bone through a movement's key frames and writes the resulting pose into the bone's
 * tween values. A play can first blend from the current pose to where the movement starts;
 * updateHandler, driven by the base class clock, then switches the loop state and lets
 * advanceFrames find the key frames around the position. setSegment stores such a pair as a start
 * frame plus a difference, and applyPercent adds a share of that difference to the start, so a
 * segment must be set before it is applied. Entering a segment also updates the bone's display, z
 * order, blend function and child movement.
 */
#include "armature/animation/CCTween.h"

#include <cmath>

#include "armature/CCArmature.h"
#include "armature/CCBone.h"
#include "armature/animation/CCArmatureAnimation.h"
#include "armature/display/CCDisplayManager.h"
#include "armature/utils/CCBoneTransformMath.h"
#include "armature/utils/CCTweenFunction.h"
#include "support/ccUtils.h"

namespace engine {
namespace extension {

// The result is autoreleased, so a caller that keeps it must retain it. After a failed init the
// object is not in the pool yet and is deleted directly.
CCTween* CCTween::create(CCBone* bone) {
    CCTween* tween = new CCTween();
    if (tween->init(bone)) {
        tween->autorelease();
        return tween;
    }
    delete tween;
    return nullptr;
}

CCTween::CCTween() = default;

CCTween::~CCTween() {
    CC_SAFE_RELEASE_NULL(m_pFrom);
    CC_SAFE_RELEASE_NULL(m_pBetween);
    CC_SAFE_RELEASE_NULL(m_pMovementBoneData);
}

void CCTween::setMovementBoneData(CCMovementBoneData* data) {
    // Retaining first keeps the data alive when the same object is set again.
    CC_SAFE_RETAIN(data);
    CC_SAFE_RELEASE(m_pMovementBoneData);
    m_pMovementBoneData = data;
}

bool CCTween::init(CCBone* bone) {
    if (!bone) {
        return false;
    }
    CC_SAFE_RELEASE_NULL(m_pFrom);
    CC_SAFE_RELEASE_NULL(m_pBetween);
    m_pFrom = new CCFrameData();
    m_pBetween = new CCFrameData();
    m_pBone = bone;
    // These values belong to the bone: writing to them is how the pose reaches it, and the
    // destructor does not release them.
    m_pTweenData = bone->getTweenValues();
    m_pTweenData->displayIndex = -1;
    m_pAnimation = bone->getArmature() ? bone->getArmature()->getAnimation() : nullptr;
    return true;
}

void CCTween::update(float dt) {
    if (m_pBone) {
        CCProcessBase::update(dt);
    }
}

// With both durations at 0, a position from 0 up counts as outside the segment, so the next
// advanceFrames searches again, starting at key frame 0.
void CCTween::resetSegment() {
    m_iBetweenDuration = 0;
    m_iTotalDuration = 0;
    m_iFromIndex = 0;
    m_iToIndex = 0;
}

// Starts the blend-in, which lasts durationTo frames; updateHandler later moves on to the movement
// itself, over the scaled durationTween. A null or empty movement leaves the pose as it is.
void CCTween::play(CCMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                   int tweenEasing) {
    if (!m_pBone) {
        return;
    }
    CCProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    m_eLoopType = loop ? LOOP_TYPE_TO_LOOP : LOOP_TYPE_ONCE;
    resetSegment();

    // Compared before the setter below overwrites the old pointer.
    const bool newFrames = movementBoneData != m_pMovementBoneData;
    CCTween::setMovementBoneData(movementBoneData);
    if (!m_pMovementBoneData || m_pMovementBoneData->frameList.count() == 0) {
        return;
    }
    m_iRawDuration = ccTruncateTo<int>(m_pMovementBoneData->duration, 0);
    CCFrameData* first = m_pMovementBoneData->getFrameData(0);
    // With the first frame's display already set, setSegment does not take the start of the blend
    // for a hidden display.
    m_pTweenData->displayIndex = first->displayIndex;

    // Frames are relative to the bone definition from 0.3 on; values the bone has combined with it go
    // back to relative form before blending from them.
    if (m_pBone->getDataVersion() >= 0.3f && m_pBone->areTweenValuesCombined()) {
        CCBoneTransformMath::subtractData(m_pTweenData, m_pBone->getBoneDefinition());
        m_pTweenData->scaleX += 1.0f;
        m_pTweenData->scaleY += 1.0f;
        // Records the relative form, so that a second play does not subtract the definition again.
        m_pBone->setTweenValuesRelative();
    }

    if (m_iRawDuration == 0 || m_pMovementBoneData->frameList.count() == 1) {
        m_eLoopType = LOOP_TYPE_SINGLE_FRAME;
        setSegment(durationTo == 0 ? first : m_pTweenData, first, true);
        m_eFrameTweenEasing = TWEEN_EASING_LINEAR;
    } else {
        // A durationTween of 40 with a scale of 1.5 gives 60 clock frames.
        m_iDurationTween = ccTruncateToInt(static_cast<float>(durationTween) * m_pMovementBoneData->scale);
        if (loop && m_pMovementBoneData->delay != 0.0f) {
            // A delayed loop starts part-way: a delay of 0.25 starts it at 0.75 of the movement.
            // The pose there becomes the target of the blend-in.
            const float q = advanceFrames(1.0f - m_pMovementBoneData->delay);
            applyPercent(q, m_pBetween);
            CCFrameData target;
            // setSegment recomputes the between frame, so the pose just written into it is copied
            // out first.
            target.copy(m_pBetween);
            setSegment(m_pTweenData, &target, true);
        } else {
            // Replaying the same frames, or a durationTo of 0, starts on the first frame without a
            // blend.
            setSegment(newFrames && durationTo != 0 ? m_pTweenData : first, first, true);
        }
    }
    applyPercent(0.0f);
}

// Turns the frame index into a clock position: frame 15 of a raw duration of 31 is 0.5, which is
// clock frame 30 when durationTween is 60.
void CCTween::gotoAndPlay(int frameIndex) {
    CCProcessBase::gotoFrame(frameIndex);
    resetSegment();
    m_bPlaying = true;
    m_bComplete = false;
    m_bPause = false;
    // A one-frame movement has no span to divide by.
    m_fCurrentPercent = m_iRawDuration > 1
                            ? static_cast<float>(m_iCurFrameIndex) / static_cast<float>(m_iRawDuration - 1)
                            : 0.0f;
    m_fCurrentFrame = static_cast<float>(m_iNextFrameIndex) * m_fCurrentPercent;
}

void CCTween::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    // Has to come last, as gotoAndPlay clears the pause flag.
    pause();
}

void CCTween::completeAt(float& percent) {
    percent = 1.0f;
    m_bComplete = true;
    m_bPlaying = false;
}

void CCTween::updateHandler() {
    float percent = m_fCurrentPercent;
    if (percent >= 1.0f) {
        switch (m_eLoopType) {
        case LOOP_TYPE_SINGLE_FRAME:
        case LOOP_TYPE_ENDED:
            completeAt(percent);
            break;
        case LOOP_TYPE_ONCE:
            m_eLoopType = LOOP_TYPE_ENDED;
            if (m_iDurationTween <= 0) {
                completeAt(percent);
            } else {
                // Carries the overshoot of the blend-in into the movement: at 1.2 of a 10-frame
                // blend, 2 frames are over, which is 0.05 of a 40-frame movement.
                percent = (percent - 1.0f) * static_cast<float>(m_iNextFrameIndex) /
                          static_cast<float>(m_iDurationTween);
                if (percent >= 1.0f) {
                    completeAt(percent);
                } else {
                    m_iNextFrameIndex = m_iDurationTween;
                    m_fCurrentFrame = percent * static_cast<float>(m_iNextFrameIndex);
                    resetSegment();
                }
            }
            break;
        case LOOP_TYPE_TO_LOOP: {
            m_eLoopType = LOOP_TYPE_LOOP;
            // At least 1, as the position is divided by it below.
            m_iNextFrameIndex = m_iDurationTween > 0 ? m_iDurationTween : 1;
            const float delay = m_pMovementBoneData ? m_pMovementBoneData->delay : 0.0f;
            if (delay != 0.0f) {
                m_fCurrentFrame = (1.0f - delay) * static_cast<float>(m_iNextFrameIndex);
                percent = m_fCurrentFrame / static_cast<float>(m_iNextFrameIndex);
            } else {
                percent = 0.0f;
                m_fCurrentFrame = 0.0f;
            }
            resetSegment();
            break;
        }
        default:
            m_fCurrentFrame = std::fmod(m_fCurrentFrame, static_cast<float>(m_iNextFrameIndex));
            // Forces a new search but keeps the frame indexes, so the walk goes on from the
            // segment reached and still raises the events of the key frames left before the wrap.
            m_iTotalDuration = 0;
            m_iBetweenDuration = 0;
            break;
        }
    }

    if (percent < 1.0f && m_eLoopType < LOOP_TYPE_TO_LOOP_BACK) {
        // The blend-in eases out.
        percent = static_cast<float>(std::sin(static_cast<double>(percent) * M_PI / 2.0));
        m_fCurrentPercent = percent;
    }
    // Only the looping and ended states walk the key frames; a blend-in keeps the segment set by
    // play.
    if (m_eLoopType >= LOOP_TYPE_LOOP) {
        percent = advanceFrames(percent);
    }
    if (m_eFrameTweenEasing != TWEEN_EASING_NONE) {
        applyPercent(percent);
    }
}

// Maps a share of the movement to a key frame segment and returns the eased share within that
// segment. The segment is kept between calls and searched for again only when the position leaves
// it.
float CCTween::advanceFrames(float percent) {
    if (!m_pMovementBoneData || m_pMovementBoneData->frameList.count() == 0) {
        return percent;
    }
    if (percent > 1.0f && m_pMovementBoneData->delay != 0.0f) {
        percent = std::fmod(percent, 1.0f);
    }
    const float played = (static_cast<float>(m_iRawDuration) - 1.0f) * percent;

    if (played >= static_cast<float>(ccHeldAdd(m_iTotalDuration, m_iBetweenDuration)) ||
        played < static_cast<float>(m_iTotalDuration)) {
        CCArray& frames = m_pMovementBoneData->frameList;
        const int length = static_cast<int>(frames.count());
        CCFrameData* first = static_cast<CCFrameData*>(frames.objectAtIndex(0));
        CCFrameData* last = static_cast<CCFrameData*>(frames.objectAtIndex(length - 1));

        // Before the first key frame its pose is held.
        if (played < static_cast<float>(first->frameIndex)) {
            setSegment(first, first, true);
            return m_fCurrentPercent;
        }
        if (played >= static_cast<float>(last->frameIndex)) {
            // The first step past the last key frame still walks there, raising the events on the
            // way; later steps just hold that frame until the position drops below it.
            if (m_bPassLastFrame) {
                setSegment(last, last, true);
                return m_fCurrentPercent;
            }
            m_bPassLastFrame = true;
        } else {
            m_bPassLastFrame = false;
        }

        CCFrameData* from = nullptr;
        CCFrameData* to = nullptr;
        // Out-of-order frames from a file cannot make the walk go round for ever.
        for (int step = 0; step <= 2 * length; ++step) {
            // Each step starts where the previous segment ended and wraps to frame 0 after the
            // last one.
            m_iFromIndex = m_iToIndex < length ? m_iToIndex : 0;
            from = static_cast<CCFrameData*>(frames.objectAtIndex(m_iFromIndex));
            m_iTotalDuration = from->frameIndex;
            m_iToIndex = m_iFromIndex + 1 < length ? m_iFromIndex + 1 : 0;
            to = static_cast<CCFrameData*>(frames.objectAtIndex(m_iToIndex));

            // Every key frame passed raises its event, also when one step skips several. A file's speed
            // can take the position past any frame an int holds.
            if (!from->eventName.empty() && m_pAnimation && !m_pAnimation->isIgnoreFrameEvent()) {
                m_pAnimation->queueFrameEvent(m_pBone, from->eventName.c_str(), from->frameIndex,
                                              ccTruncateTo<int>(played, 0));
            }
            if (played == static_cast<float>(from->frameIndex) ||
                (m_bPassLastFrame && m_iFromIndex == length - 1)) {
                break;
            }
            if (played >= static_cast<float>(from->frameIndex) &&
                played < static_cast<float>(to->frameIndex)) {
                break;
            }
        }
        m_iBetweenDuration = ccHeldSub(to->frameIndex, from->frameIndex);
        m_eFrameTweenEasing = from->tweenEasing;
        setSegment(from, to, false);
    }

    // With key frames at 10 and 20, a position of 15 gives 0.5. Two frames at the same index would
    // divide by zero.
    float q = m_iBetweenDuration == 0
                  ? 0.0f
                  : (played - static_cast<float>(m_iTotalDuration)) / static_cast<float>(m_iBetweenDuration);
    // A linear key frame falls back to the easing given to play.
    const int easing = m_eFrameTweenEasing == TWEEN_EASING_LINEAR ? m_eTweenEasing : m_eFrameTweenEasing;
    if (easing != TWEEN_EASING_LINEAR && easing != TWEEN_EASING_NONE && !m_bPassLastFrame) {
        q = CCTweenEasing::ease(q, easing, m_pFrom->easingParams, m_pFrom->easingParamCount);
    }
    return q;
}

void CCTween::setSegment(CCFrameData* from, CCFrameData* to, bool limit) {
    // Copies first: from or to may be the tween values or the between frame.
    CCFrameData start;
    start.copy(from);
    CCFrameData end;
    end.copy(to);
    if (start.displayIndex < 0 && end.displayIndex >= 0) {
        // Into or out of a hidden display: no movement.
        m_pFrom->copy(&end);
        m_pBetween->subtract(&end, &end, limit);
    } else if (end.displayIndex < 0 && start.displayIndex >= 0) {
        m_pFrom->copy(&start);
        m_pBetween->subtract(&end, &end, limit);
    } else {
        m_pFrom->copy(&start);
        m_pBetween->subtract(&start, &end, limit);
    }
    if (!start.isTween) {
        m_pTweenData->copy(&start);
        // The tween values can be the start of the next blend, and applyPercent would hold that
        // blend at 0 if the flag stayed false.
        m_pTweenData->isTween = true;
        m_pBone->setTweenValuesRelative();
    }
    enterKeyFrame(from);
}

// A null target means the bone's own tween values. The target may also be the between frame, as
// each channel is read before it is overwritten.
CCFrameData* CCTween::applyPercent(float percent, CCFrameData* target) {
    if (!target) {
        target = m_pTweenData;
    }
    if (!m_pFrom->isTween) {
        // A key frame that does not tween holds its pose until the next segment.
        percent = 0.0f;
    }
    target->x = m_pFrom->x + percent * m_pBetween->x;
    target->y = m_pFrom->y + percent * m_pBetween->y;
    target->scaleX = m_pFrom->scaleX + percent * m_pBetween->scaleX;
    target->scaleY = m_pFrom->scaleY + percent * m_pBetween->scaleY;
    target->skewX = m_pFrom->skewX + percent * m_pBetween->skewX;
    target->skewY = m_pFrom->skewY + percent * m_pBetween->skewY;
    if (target == m_pTweenData) {
        m_pBone->setTweenValuesRelative();
    }
    m_pBone->setTransformDirty(true);
    if (m_pBetween->useColorInfo) {
        applyColorPercent(percent, target);
    }
    return target;
}

// A file's easing curve can take the percent far past 0-1 or to NaN: the channels saturate (the bone
// clamps them to a byte) and a NaN step keeps the segment's start colour.
void CCTween::applyColorPercent(float percent, CCFrameData* target) {
    // From 255 with a difference of -255, a percent of 0.5 gives 127.5, cut to 127.
    const auto blend = [percent](int from, int between) {
        return ccTruncateTo<int>(static_cast<float>(from) + static_cast<float>(between) * percent, from);
    };
    target->a = blend(m_pFrom->a, m_pBetween->a);
    target->r = blend(m_pFrom->r, m_pBetween->r);
    target->g = blend(m_pFrom->g, m_pBetween->g);
    target->b = blend(m_pFrom->b, m_pBetween->b);
    m_pBone->updateColor();
}

// Applies what switches at once instead of blending. setSegment calls it with the start frame, so
// the changes come as a segment begins.
void CCTween::enterKeyFrame(CCFrameData* frame) {
    if (!frame) {
        return;
    }
    CCDisplayManager* displays = m_pBone->getDisplayManager();
    // A forced display stays in place whatever the key frames ask for.
    if (!displays->isDisplayForced()) {
        displays->changeDisplayWithIndex(frame->displayIndex, false);
    }
    m_pTweenData->zOrder = frame->zOrder;
    m_pBone->updateZOrder();
    m_pBone->setBlendFunc(frame->blendFunc);
    CCArmature* child = m_pBone->getChildArmature();
    if (child && !frame->movementName.empty()) {
        // The -1 values take durations and looping from the child's own movement.
        child->getAnimation()->play(frame->movementName.c_str(), -1, -1, -1, TWEEN_EASING_NONE);
    }
}

} // namespace extension
} // namespace engine
