/*
 * Builds animations and the frames they are made of. Each initialiser resets the loop count, the
 * delay per unit and the unit total, then fills a new array; addSpriteFrame appends to that array
 * later, and the file-name and texture variants go through it. The unit total is a running sum
 * kept beside the array, so a duration needs no walk over the frames, but setFrames swaps the
 * array without touching that sum. Objects held by pointer are retained in the setters and
 * released in the destructors.
 */
#include "sprite_nodes/CCAnimation.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

namespace engine {

// ---- CCAnimationFrame

CCAnimationFrame::~CCAnimationFrame() {
    CC_SAFE_RELEASE(m_pSpriteFrame);
    CC_SAFE_RELEASE(m_pUserInfo);
}

bool CCAnimationFrame::initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits,
                                           CCDictionary* userInfo) {
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

void CCAnimationFrame::setSpriteFrame(CCSpriteFrame* spriteFrame) {
    if (m_pSpriteFrame != spriteFrame) {
        // Retaining first matters when the old sprite frame is what keeps the new one alive:
        // releasing first could destroy the new one before it is stored.
        CC_SAFE_RETAIN(spriteFrame);
        CC_SAFE_RELEASE(m_pSpriteFrame);
        m_pSpriteFrame = spriteFrame;
    }
}

void CCAnimationFrame::setUserInfo(CCDictionary* userInfo) {
    if (m_pUserInfo != userInfo) {
        CC_SAFE_RETAIN(userInfo);
        CC_SAFE_RELEASE(m_pUserInfo);
        m_pUserInfo = userInfo;
    }
}

CCObject* CCAnimationFrame::copyWithZone(CCZone* pZone) {
    CC_UNUSED_PARAM(pZone);
    CCAnimationFrame* copy = new CCAnimationFrame();
    // The copies are autoreleased because initWithSpriteFrame retains what it stores, which leaves
    // the new animation frame as their lasting owner.
    CCSpriteFrame* frame =
        m_pSpriteFrame ? static_cast<CCSpriteFrame*>(m_pSpriteFrame->copy()->autorelease()) : nullptr;
    CCDictionary* info =
        m_pUserInfo ? static_cast<CCDictionary*>(m_pUserInfo->copy()->autorelease()) : nullptr;
    copy->initWithSpriteFrame(frame, m_fDelayUnits, info);
    return copy;
}

// ---- CCAnimation

CCAnimation::~CCAnimation() {
    CC_SAFE_RELEASE(m_pFrames);
}

CCAnimation* CCAnimation::create() {
    CCAnimation* animation = new CCAnimation();
    animation->init();
    animation->autorelease();
    return animation;
}

CCAnimation* CCAnimation::createWithSpriteFrames(CCArray* frames, float delay) {
    CCAnimation* animation = new CCAnimation();
    animation->initWithSpriteFrames(frames, delay);
    animation->autorelease();
    return animation;
}

CCAnimation* CCAnimation::create(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops) {
    CCAnimation* animation = new CCAnimation();
    animation->initWithAnimationFrames(arrayOfAnimationFrames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

bool CCAnimation::init() {
    return initWithSpriteFrames(nullptr, 0.0f);
}

bool CCAnimation::initWithSpriteFrames(CCArray* pFrames, float delay) {
    m_uLoops = 1;
    m_fDelayPerUnit = delay;
    m_fTotalDelayUnits = 0.0f;
    // A fresh array drops the frames of an earlier initialisation, in step with the zeroed total
    // above.
    setFrames(CCArray::create());
    CCObject* object = nullptr;
    CCARRAY_FOREACH(pFrames, object) {
        // Only sprite frames become animation frames.
        if (CCSpriteFrame* frame = dynamic_cast<CCSpriteFrame*>(object)) {
            addSpriteFrame(frame);
        }
    }
    return true;
}

bool CCAnimation::initWithAnimationFrames(CCArray* arrayOfAnimationFrames, float delayPerUnit,
                                          unsigned int loops) {
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;
    m_fTotalDelayUnits = 0.0f;
    // Filling a separate array leaves the current frames untouched while the source is walked,
    // even if the caller passes this animation's own array. Frames of 1, 2 and 0.5 units at 0.1
    // seconds per unit give a total of 3.5 and a duration of 0.35 seconds.
    CCArray* frames = CCArray::create();
    CCObject* object = nullptr;
    CCARRAY_FOREACH(arrayOfAnimationFrames, object) {
        // Anything but an animation frame would break every reader of the frames.
        if (CCAnimationFrame* frame = dynamic_cast<CCAnimationFrame*>(object)) {
            frames->addObject(frame);
            m_fTotalDelayUnits += frame->getDelayUnits();
        }
    }
    setFrames(frames);
    return true;
}

void CCAnimation::addSpriteFrame(CCSpriteFrame* pFrame) {
    if (!pFrame) {
        return;
    }
    if (!m_pFrames) {
        setFrames(CCArray::create());
    }
    CCAnimationFrame* frame = new CCAnimationFrame();
    frame->initWithSpriteFrame(pFrame, 1.0f, nullptr);
    m_pFrames->addObject(frame);
    // The array now holds its own reference, so the one from new is given up.
    frame->release();
    m_fTotalDelayUnits += 1.0f;
}

void CCAnimation::addSpriteFrameWithFileName(const char* pszFileName) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(pszFileName);
    if (!texture) {
        return;
    }
    CCRect rect;
    rect.size = texture->getContentSize();
    addSpriteFrame(CCSpriteFrame::createWithTexture(texture, rect));
}

void CCAnimation::addSpriteFrameWithTexture(CCTexture2D* pobTexture, const CCRect& rect) {
    addSpriteFrame(CCSpriteFrame::createWithTexture(pobTexture, rect));
}

CCObject* CCAnimation::copyWithZone(CCZone* pZone) {
    CC_UNUSED_PARAM(pZone);
    CCAnimation* copy = new CCAnimation();
    // The unit total is summed again from the frames, and the restore flag is set separately
    // because the initialiser does not take it.
    copy->initWithAnimationFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    copy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return copy;
}

void CCAnimation::setFrames(CCArray* frames) {
    if (m_pFrames != frames) {
        CC_SAFE_RETAIN(frames);
        CC_SAFE_RELEASE(m_pFrames);
        m_pFrames = frames;
    }
}

} // namespace engine
