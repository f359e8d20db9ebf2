/*
 * Supplies the actions that timeline playback needs beyond the stock ones: showing a sprite frame,
 * playing a sound, turning to an angle on one of three rotation properties, and an ease that jumps
 * to the end. The create functions return autoreleased objects. Each copyWithZone runs the init
 * method again on the copy, so a copy carries the settings but none of the progress of a running
 * action.
 */
#include "extensions/node_graph/CCBAnimationActions.h"

#include "actions/CCActionCopy.h"
#include "audio/SimpleAudioEngine.h"
#include "base_nodes/CCNode.h"
#include "extensions/controls/retained.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"

namespace engine {
namespace extension {

CCBSetSpriteFrame::~CCBSetSpriteFrame() {
    CC_SAFE_RELEASE(m_pSpriteFrame);
}

CCBSetSpriteFrame* CCBSetSpriteFrame::create(CCSpriteFrame* pSpriteFrame) {
    CCBSetSpriteFrame* ret = new CCBSetSpriteFrame();
    ret->initWithSpriteFrame(pSpriteFrame);
    ret->autorelease();
    return ret;
}

bool CCBSetSpriteFrame::initWithSpriteFrame(CCSpriteFrame* pSpriteFrame) {
    // Takes a reference to the new frame and gives up the former one, which lets a repeated init
    // replace the frame; the destructor releases the last.
    assignRetained(m_pSpriteFrame, pSpriteFrame);
    return true;
}

CCObject* CCBSetSpriteFrame::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCBSetSpriteFrame, CCActionInstant>(
        this, pZone, [this](CCBSetSpriteFrame* copy) { copy->initWithSpriteFrame(m_pSpriteFrame); });
}

void CCBSetSpriteFrame::update(float time) {
    (void)time;
    CCSprite* sprite = dynamic_cast<CCSprite*>(m_pTarget.get());
    if (sprite && m_pSpriteFrame)
        sprite->setDisplayFrame(m_pSpriteFrame);
}

CCBSoundEffect* CCBSoundEffect::create(const char* file, float pitch, float pan, float gain) {
    CCBSoundEffect* ret = new CCBSoundEffect();
    // A null file becomes an empty string, because a std::string must not be built from a null
    // pointer.
    ret->initWithSoundFile(file ? file : "", pitch, pan, gain);
    ret->autorelease();
    return ret;
}

bool CCBSoundEffect::initWithSoundFile(const std::string& file, float pitch, float pan, float gain) {
    m_soundFile = file;
    m_pitch = pitch;
    m_pan = pan;
    m_gain = gain;
    return true;
}

CCObject* CCBSoundEffect::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCBSoundEffect, CCActionInstant>(this, pZone, [this](CCBSoundEffect* copy) {
        copy->initWithSoundFile(m_soundFile, m_pitch, m_pan, m_gain);
    });
}

void CCBSoundEffect::update(float time) {
    (void)time;
    // The false asks for a single play instead of a loop.
    SimpleAudioEngine::sharedEngine()->playEffect(m_soundFile.c_str(), false);
}

bool CCBRotateAxisTo::initWithDuration(float fDuration, float fAngle) {
    if (!CCActionInterval::initWithDuration(fDuration))
        return false;
    m_fDstAngle = fAngle;
    return true;
}

float CCBRotateAxisTo::currentAngle() const {
    switch (m_axis) {
    case 1:
        return m_pTarget->getRotationX();
    case 2:
        return m_pTarget->getRotationY();
    default:
        return m_pTarget->getRotation();
    }
}

void CCBRotateAxisTo::setAngle(float angle) {
    switch (m_axis) {
    case 1:
        m_pTarget->setRotationX(angle);
        break;
    case 2:
        m_pTarget->setRotationY(angle);
        break;
    default:
        m_pTarget->setRotation(angle);
        break;
    }
}

void CCBRotateAxisTo::startWithTarget(CCNode* pNode) {
    CCActionInterval::startWithTarget(pNode);
    if (!m_pTarget)
        return;
    // The start angle is read when the action starts, not when it is created, so in a sequence it
    // picks up where the previous action left the node. From 350 to 10 the difference is -340, so
    // the node turns back through 180 at half time.
    m_fStartAngle = currentAngle();
    m_fDiffAngle = m_fDstAngle - m_fStartAngle;
}

void CCBRotateAxisTo::update(float time) {
    // Computed from the start angle on every step, so rounding does not build up; with 350 and
    // -340, time 1 gives 10.
    if (m_pTarget)
        setAngle(m_fStartAngle + m_fDiffAngle * time);
}

namespace {

template <typename T> T* createRotation(float fDuration, float fAngle) {
    T* ret = new T();
    if (!ret->initWithDuration(fDuration, fAngle)) {
        // The new object holds one reference and is not yet in the autorelease pool, so a failed
        // init has to release it here.
        ret->release();
        return nullptr;
    }
    ret->autorelease();
    return ret;
}

template <typename T> CCObject* copyRotation(T* self, CCZone* pZone, float duration, float angle) {
    // Only duration and target angle are passed on; startWithTarget works out the start and
    // difference again for the copy's own target.
    return ccActionCopyWith<T, CCActionInterval>(self, pZone,
                                                 [=](T* copy) { copy->initWithDuration(duration, angle); });
}

} // namespace

CCBRotateTo* CCBRotateTo::create(float fDuration, float fAngle) {
    return createRotation<CCBRotateTo>(fDuration, fAngle);
}

CCObject* CCBRotateTo::copyWithZone(CCZone* pZone) {
    return copyRotation(this, pZone, m_fDuration, m_fDstAngle);
}

CCBRotateXTo* CCBRotateXTo::create(float fDuration, float fAngle) {
    return createRotation<CCBRotateXTo>(fDuration, fAngle);
}

CCObject* CCBRotateXTo::copyWithZone(CCZone* pZone) {
    return copyRotation(this, pZone, m_fDuration, m_fDstAngle);
}

CCBRotateYTo* CCBRotateYTo::create(float fDuration, float fAngle) {
    return createRotation<CCBRotateYTo>(fDuration, fAngle);
}

CCObject* CCBRotateYTo::copyWithZone(CCZone* pZone) {
    return copyRotation(this, pZone, m_fDuration, m_fDstAngle);
}

CCBEaseInstant* CCBEaseInstant::create(CCActionInterval* pAction) {
    CCBEaseInstant* ret = new CCBEaseInstant();
    if (!ret->initWithAction(pAction)) {
        ret->release();
        return nullptr;
    }
    ret->autorelease();
    return ret;
}

void CCBEaseInstant::update(float dt) {
    // Time 0 already counts as the end; only a negative time, which an outer ease may produce,
    // puts the inner action at its start.
    m_pInner->update(dt < 0 ? 0.0f : 1.0f);
}

} // namespace extension
} // namespace engine
