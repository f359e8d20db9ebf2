/*
 * Plays named movements on the bones of an armature. Starting one resolves its durations, easing
 * and looping, starts this player's own clock and a tween for each bone that has frames, and poses
 * the armature at once. Each update advances the clock and then the tweens, and only then delivers
 * the events that piled up, so listeners run outside those steps. When the clock reaches its end,
 * the loop type decides whether the blend-in gives way to the movement, a loop goes round, or the
 * movement is complete and the next of a list starts. Animation data must be set before anything
 * can play.
 */
#include "armature/animation/CCArmatureAnimation.h"

#include <cmath>

#include "armature/CCArmature.h"
#include "armature/CCBone.h"
#include "armature/animation/CCTween.h"
#include "armature/display/CCDisplayManager.h"
#include "armature/utils/CCTweenFunction.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"

namespace engine {
namespace extension {

CCArmatureAnimation* CCArmatureAnimation::create(CCArmature* armature) {
    CCArmatureAnimation* animation = new CCArmatureAnimation();
    if (animation->init(armature)) {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
}

// A player made without init (a script's `new`) has its tween list too; with no armature it plays nothing.
CCArmatureAnimation::CCArmatureAnimation() : m_pTweenList(new CCArray()) {
    m_pTweenList->init();
}

CCArmatureAnimation::~CCArmatureAnimation() {
    CC_SAFE_RELEASE_NULL(m_pTweenList);
    CC_SAFE_RELEASE_NULL(m_pAnimationData);
    CC_SAFE_RELEASE_NULL(m_pMovementData);
    CC_SAFE_RELEASE_NULL(m_pUserObject);
    CC_SAFE_RELEASE_NULL(m_pScriptDelegates);
    // Events that were never delivered still hold the reference taken when they were queued.
    for (FrameEvent& event : m_frameEventQueue) {
        event.bone->release();
    }
    for (MovementEvent& event : m_movementEventQueue) {
        event.armature->release();
    }
}

// The constructor has already made a list, so it is released before the new one takes its place.
bool CCArmatureAnimation::init(CCArmature* armature) {
    m_pArmature = armature;
    CC_SAFE_RELEASE_NULL(m_pTweenList);
    m_pTweenList = new CCArray();
    m_pTweenList->init();
    return true;
}

// The movement being played is retained separately, so replacing the data does not pull it away
// from under the tweens.
void CCArmatureAnimation::setAnimationData(CCAnimationData* data) {
    if (data == m_pAnimationData) {
        return;
    }
    CC_SAFE_RETAIN(data);
    CC_SAFE_RELEASE(m_pAnimationData);
    m_pAnimationData = data;
}

// Retaining before releasing keeps the object alive when the same one is set again.
void CCArmatureAnimation::setUserObject(CCObject* object) {
    CC_SAFE_RETAIN(object);
    CC_SAFE_RELEASE(m_pUserObject);
    m_pUserObject = object;
}

void CCArmatureAnimation::setScriptDelegates(CCObject* holder) {
    CC_SAFE_RETAIN(holder);
    CC_SAFE_RELEASE(m_pScriptDelegates);
    m_pScriptDelegates = holder;
}

// Reaches only the tweens of the current movement, the ones play put in the list, and then stops
// the player's own clock; resume does the reverse over the same list.
void CCArmatureAnimation::pause() {
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pTweenList, object) {
        static_cast<CCTween*>(object)->pause();
    }
    CCProcessBase::pause();
}

void CCArmatureAnimation::resume() {
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pTweenList, object) {
        static_cast<CCTween*>(object)->resume();
    }
    CCProcessBase::resume();
}

void CCArmatureAnimation::stop() {
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pTweenList, object) {
        static_cast<CCTween*>(object)->stop();
    }
    // With the list empty, a later resume or update has no tween to move; play has to fill it
    // again.
    m_pTweenList->removeAllObjects();
    CCProcessBase::stop();
}

// The scale in effect is the player's speed times the movement's own scale: speed 2 on a movement
// of scale 0.5 runs at 1. It goes to the tweens of all bones in the dictionary, listed or not.
// Child armatures get the resulting scale, while their own speed setting stays as it is.
void CCArmatureAnimation::setSpeedScale(float speedScale) {
    if (speedScale == m_fSpeedScale) {
        return;
    }
    m_fSpeedScale = speedScale;
    m_fProcessScale = m_pMovementData ? m_fSpeedScale * m_pMovementData->scale : m_fSpeedScale;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pArmature ? m_pArmature->getBoneDic() : nullptr, element) {
        CCBone* bone = static_cast<CCBone*>(element->getObject());
        bone->getTween()->setProcessScale(m_fProcessScale);
        if (CCArmature* child = bone->getChildArmature()) {
            child->getAnimation()->setProcessScale(m_fProcessScale);
        }
    }
}

// An unknown or null name, or a player without armature or data, leaves the current movement
// running untouched. For the two durations -1 takes the movement's value, a negative loop takes
// its loop flag, and TWEEN_EASING_NONE its easing.
void CCArmatureAnimation::play(const char* movementName, int durationTo, int durationTween, int loop,
                               int tweenEasing) {
    CCMovementData* movement =
        m_pAnimationData && movementName ? m_pAnimationData->getMovement(movementName) : nullptr;
    if (!movement || !m_pArmature) {
        return;
    }
    // Retained first, since the movement may be the one already playing.
    movement->retain();
    CC_SAFE_RELEASE(m_pMovementData);
    m_pMovementData = movement;
    m_iRawDuration = movement->duration;
    m_strMovementID = movementName;
    m_fProcessScale = m_fSpeedScale * movement->scale;

    durationTo = durationTo == -1 ? movement->durationTo : durationTo;
    durationTween = durationTween == -1 ? movement->durationTween : durationTween;
    // A tween duration of 0 means the movement's raw length. For 20 frames with a stored tween
    // duration of 0, passing -1 gives 20, while passing 40 stretches the same frames over 40.
    durationTween = durationTween == 0 ? movement->duration : durationTween;
    tweenEasing = tweenEasing == TWEEN_EASING_NONE ? movement->tweenEasing : tweenEasing;
    loop = loop < 0 ? (movement->loop ? 1 : 0) : loop;

    // A movement started directly ends any list in progress; playNextInList sets the flag again
    // after its own call.
    m_bOnMovementList = false;
    CCProcessBase::play(durationTo, durationTween, loop, tweenEasing);

    // The loop type is set after the base class has started, and updateHandler works from it. A
    // movement of no length has nothing to run after its blend-in and so completes there.
    if (m_iRawDuration == 0) {
        m_eLoopType = LOOP_TYPE_SINGLE_FRAME;
    } else {
        m_eLoopType = loop ? LOOP_TYPE_TO_LOOP : LOOP_TYPE_ONCE;
        m_iDurationTween = durationTween;
    }

    m_pTweenList->removeAllObjects();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pArmature->getBoneDic(), element) {
        CCBone* bone = static_cast<CCBone*>(element->getObject());
        CCMovementBoneData* boneFrames = movement->getMovementBoneData(bone->getName().c_str());
        CCTween* tween = bone->getTween();
        if (boneFrames && boneFrames->frameList.count() > 0) {
            m_pTweenList->addObject(tween);
            // The bone's track takes the movement's raw length, not the stretched one; the
            // stretched length is handed to the tween separately.
            boneFrames->duration = static_cast<float>(movement->duration);
            tween->play(boneFrames, durationTo, durationTween, loop, tweenEasing);
            tween->setProcessScale(m_fProcessScale);
            if (CCArmature* child = bone->getChildArmature()) {
                child->getAnimation()->setProcessScale(m_fProcessScale);
            }
        } else if (!bone->getIgnoreMovementBoneData()) {
            bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
            tween->stop();
        }
    }
    // The first pose is in place before the next draw.
    m_pArmature->update(0.0f);
}

// An index outside the list of movement names is ignored and the current movement goes on.
void CCArmatureAnimation::playWithIndex(int index, int durationTo, int durationTween, int loop,
                                        int tweenEasing) {
    if (!m_pAnimationData || index < 0 || index >= static_cast<int>(m_pAnimationData->movementNames.size())) {
        return;
    }
    const std::string name = m_pAnimationData->movementNames[static_cast<size_t>(index)];
    play(name.c_str(), durationTo, durationTween, loop, tweenEasing);
}

// Starts the first name at once; updateHandler asks for each following one when a movement
// completes. An empty list starts nothing.
void CCArmatureAnimation::playMovementNames(const std::vector<std::string>& names, int durationTo,
                                            bool loop) {
    m_movementList = names;
    m_bMovementListLoop = loop;
    m_iMovementListDurationTo = durationTo;
    m_bOnMovementList = true;
    m_uMovementIndex = 0;
    playNextInList();
}

// Indexes are turned into names now, so a later change of the animation data does not shift them.
// Those out of range are dropped: with three movements, 0, 5, 2 plays the first and the third.
void CCArmatureAnimation::playMovementIndexes(const std::vector<int>& indexes, int durationTo, bool loop) {
    std::vector<std::string> names;
    const size_t count = m_pAnimationData ? m_pAnimationData->movementNames.size() : 0;
    for (int index : indexes) {
        if (index >= 0 && static_cast<size_t>(index) < count) {
            names.push_back(m_pAnimationData->movementNames[static_cast<size_t>(index)]);
        }
    }
    playMovementNames(names, durationTo, loop);
}

// Elements that are not strings are skipped, and a null array counts as an empty list.
void CCArmatureAnimation::playMovementNameArray(CCArray* names, int durationTo, bool loop) {
    std::vector<std::string> list;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(names, object) {
        if (CCString* name = dynamic_cast<CCString*>(object)) {
            list.push_back(name->getCString());
        }
    }
    playMovementNames(list, durationTo, loop);
}

void CCArmatureAnimation::playMovementIndexArray(CCArray* indexes, int durationTo, bool loop) {
    std::vector<int> list;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(indexes, object) {
        if (CCInteger* index = dynamic_cast<CCInteger*>(object)) {
            list.push_back(index->getValue());
        }
    }
    playMovementIndexes(list, durationTo, loop);
}

// The index points at the next name to play. With two names and no loop it goes 0, 1, 2, and the
// call that finds 2 does nothing; with a loop it returns to 0 after the second name.
void CCArmatureAnimation::playNextInList() {
    if (!m_bOnMovementList || m_movementList.empty()) {
        return;
    }
    if (!m_bMovementListLoop && m_uMovementIndex >= m_movementList.size()) {
        return;
    }
    if (m_uMovementIndex >= m_movementList.size()) {
        m_uMovementIndex = 0;
    }
    const std::string name = m_movementList[m_uMovementIndex];
    ++m_uMovementIndex;
    if (m_bMovementListLoop && m_uMovementIndex >= m_movementList.size()) {
        m_uMovementIndex = 0;
    }
    // Played without looping, whatever the movement's own flag says, because a looping movement
    // would never complete and the list would stop at it.
    play(name.c_str(), m_iMovementListDurationTo, -1, 0, TWEEN_EASING_NONE);
    // play leaves the list; this play is the list's own.
    m_bOnMovementList = true;
}

// Valid frames run from 0 to the duration less 1; others change nothing. The pose is applied at
// once, with frame events suppressed for the jump.
void CCArmatureAnimation::gotoAndPlay(int frameIndex) {
    if (!m_pMovementData || !m_pArmature || frameIndex < 0 || frameIndex >= m_pMovementData->duration) {
        return;
    }
    // The former value is put back at the end instead of false, since a frame listener may call
    // this while update has the flag raised.
    const bool ignoreFrameEvent = m_bIgnoreFrameEvent;
    m_bIgnoreFrameEvent = true;
    m_bPlaying = true;
    m_bComplete = false;
    m_bPause = false;
    CCProcessBase::gotoFrame(frameIndex);
    // A one-frame movement has no span to divide by.
    m_fCurrentPercent = m_pMovementData->duration > 1 ? static_cast<float>(frameIndex) /
                                                            static_cast<float>(m_pMovementData->duration - 1)
                                                      : 0.0f;
    m_fCurrentFrame = static_cast<float>(m_iNextFrameIndex) * m_fCurrentPercent;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pTweenList, object) {
        static_cast<CCTween*>(object)->gotoAndPlay(frameIndex);
    }
    m_pArmature->update(0.0f);
    m_bIgnoreFrameEvent = ignoreFrameEvent;
}

// The pause must come second, because the jump clears the pause flag.
void CCArmatureAnimation::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    pause();
}

int CCArmatureAnimation::getMovementCount() {
    return m_pAnimationData ? m_pAnimationData->getMovementCount() : 0;
}

// Empty once the movement is complete, even though the name itself is still stored.
std::string CCArmatureAnimation::getCurrentMovementID() {
    return m_bComplete ? std::string() : m_strMovementID;
}

// Events are queued only while both target and function are set, so a listener registered later
// does not receive earlier ones.
void CCArmatureAnimation::setMovementEventCallFunc(CCObject* target, SEL_MovementEventCallFunc callFunc) {
    m_sMovementEventTarget = target;
    m_sMovementEventCallFunc = callFunc;
}

void CCArmatureAnimation::setFrameEventCallFunc(CCObject* target, SEL_FrameEventCallFunc callFunc) {
    m_sFrameEventTarget = target;
    m_sFrameEventCallFunc = callFunc;
}

// The bone is retained and the name copied, so that both outlast a change of the skeleton before
// delivery. The reference is given back by update or by the destructor.
void CCArmatureAnimation::queueFrameEvent(CCBone* bone, const char* eventName, int originFrameIndex,
                                          int currentFrameIndex) {
    if (!m_sFrameEventTarget || !m_sFrameEventCallFunc || !bone) {
        return;
    }
    bone->retain();
    m_frameEventQueue.push_back(
        FrameEvent{bone, eventName ? eventName : "", originFrameIndex, currentFrameIndex});
}

void CCArmatureAnimation::queueMovementEvent(CCArmature* armature, CCMovementEventKind kind,
                                             const char* movementID) {
    if (!m_sMovementEventTarget || !m_sMovementEventCallFunc || !armature) {
        return;
    }
    armature->retain();
    m_movementEventQueue.push_back(MovementEvent{armature, kind, movementID ? movementID : ""});
}

void CCArmatureAnimation::update(float dt) {
    // A listener may remove the armature, or re-initialise it, which drops this player: both stay alive
    // until the queues are walked.
    CCArmature* armature = m_pArmature;
    CC_SAFE_RETAIN(armature);
    retain();

    CCProcessBase::update(dt);
    // The clock goes first: it may complete a movement and start the next of a list, which refills
    // this list, so the loop then moves the new tweens.
    for (unsigned int i = 0; i < m_pTweenList->count(); ++i) {
        static_cast<CCTween*>(m_pTweenList->objectAtIndex(i))->update(dt);
    }

    while (!m_frameEventQueue.empty()) {
        // Off the queue before the call: the call may deliver the queue itself.
        FrameEvent event = m_frameEventQueue.front();
        m_frameEventQueue.pop_front();
        // Checked again for each event, because a listener may have unregistered itself in an
        // earlier call; the events left over are then only released.
        if (m_sFrameEventTarget && m_sFrameEventCallFunc) {
            m_bIgnoreFrameEvent = true;
            (m_sFrameEventTarget->*m_sFrameEventCallFunc)(event.bone, event.eventName.c_str(),
                                                          event.originFrameIndex, event.currentFrameIndex);
            m_bIgnoreFrameEvent = false;
        }
        event.bone->release();
    }
    while (!m_movementEventQueue.empty()) {
        MovementEvent event = m_movementEventQueue.front();
        m_movementEventQueue.pop_front();
        if (m_sMovementEventTarget && m_sMovementEventCallFunc) {
            (m_sMovementEventTarget->*m_sMovementEventCallFunc)(event.armature, event.kind,
                                                                event.movementID.c_str());
        }
        event.armature->release();
    }

    // This may be the last reference to the player, so nothing after it touches a member; the
    // armature was copied to a local for that reason.
    release();
    CC_SAFE_RELEASE(armature);
}

// Does nothing until the current stretch, blend-in or movement, has reached its end. Events are
// only queued here and are delivered later by update.
void CCArmatureAnimation::updateHandler() {
    if (m_fCurrentPercent < 1.0f) {
        return;
    }
    switch (m_eLoopType) {
    case LOOP_TYPE_ONCE:
        // The blend-in is over.
        m_eLoopType = LOOP_TYPE_ENDED;
        // Time past the end of the blend-in is carried into the movement. At 1.2 of a 10-frame
        // blend-in, 2 frames are over; in a movement of 20 frames that is 0.1.
        m_fCurrentFrame = (m_fCurrentPercent - 1.0f) * static_cast<float>(m_iNextFrameIndex);
        m_fCurrentPercent = m_fCurrentFrame / static_cast<float>(m_iDurationTween);
        // The overshoot already covers the whole movement; the percent stays at 1 or above, so the
        // next call finds the ended type and completes it.
        if (m_fCurrentPercent >= 1.0f) {
            break;
        }
        m_iNextFrameIndex = m_iDurationTween;
        queueMovementEvent(m_pArmature, MOVEMENT_START, m_strMovementID.c_str());
        break;
    case LOOP_TYPE_TO_LOOP:
        m_eLoopType = LOOP_TYPE_LOOP;
        // Only the fraction past the blend-in is kept. A blend-in of no length is treated apart,
        // since a remainder by zero is not a number, and the length set below is at least 1 for
        // the same reason.
        m_fCurrentPercent = std::fmod(m_fCurrentPercent, 1.0f);
        m_fCurrentFrame =
            m_iNextFrameIndex == 0 ? 0.0f : std::fmod(m_fCurrentFrame, static_cast<float>(m_iNextFrameIndex));
        m_iNextFrameIndex = m_iDurationTween > 0 ? m_iDurationTween : 1;
        queueMovementEvent(m_pArmature, MOVEMENT_START, m_strMovementID.c_str());
        break;
    case LOOP_TYPE_ENDED:
    case LOOP_TYPE_SINGLE_FRAME:
        m_fCurrentPercent = 1.0f;
        m_bComplete = true;
        m_bPlaying = false;
        // Queued before the next movement starts, because play overwrites the stored name and the
        // event must carry the finished one.
        queueMovementEvent(m_pArmature, MOVEMENT_COMPLETE, m_strMovementID.c_str());
        playNextInList();
        break;
    default:
        // A finished round keeps its surplus: frame 25 of a 20-frame loop goes on at 5, so the
        // loop does not drift at uneven frame times.
        m_fCurrentFrame = std::fmod(m_fCurrentFrame, static_cast<float>(m_iNextFrameIndex));
        queueMovementEvent(m_pArmature, MOVEMENT_LOOP_COMPLETE, m_strMovementID.c_str());
        break;
    }
}

} // namespace extension
} // namespace engine
