/*
 * Plays an animation on a sprite by turning frame delays into split times, which are fractions of
 * one loop. Initialisation computes the total duration and the split times, the start resets the
 * playing position, and each update maps overall progress to a place in the current loop and shows
 * the frames due by then. The next frame index and the loop count carry the position from one
 * update to the next. Stopping can put back the frame the sprite showed at the start.
 */
#include "actions/CCActionAnimate.h"

#include <algorithm>
#include <cmath>

#include "actions/CCActionCopy.h"
#include "cocoa/CCArray.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"

namespace engine {

CCAnimate::~CCAnimate() {
    CC_SAFE_RELEASE(m_pAnimation);
    CC_SAFE_RELEASE(m_pOrigFrame);
}

CCAnimate* CCAnimate::create(CCAnimation* pAnimation) {
    CCAnimate* action = new CCAnimate();
    if (!action->initWithAnimation(pAnimation)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool CCAnimate::initWithAnimation(CCAnimation* pAnimation) {
    if (!pAnimation) {
        return false;
    }
    const float singleDuration = pAnimation->getDuration();
    // The action lasts for all loops together: a loop of 0.5 s played 4 times makes 2 s.
    CCActionInterval::initWithDuration(singleDuration * static_cast<float>(pAnimation->getLoops()));
    m_nNextFrame = 0;
    setAnimation(pAnimation);
    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    m_uExecutedLoops = 0;

    // Frame i starts at the delay units before it over the total; a delay per unit of 0 gives split
    // times that are not numbers, so no frame is ever shown.
    m_splitTimes.clear();
    CCArray* frames = pAnimation->getFrames();
    const unsigned int count = frames ? frames->count() : 0;
    m_splitTimes.reserve(count);
    const float unit = singleDuration / pAnimation->getTotalDelayUnits();
    float accumUnits = 0.0f;
    for (unsigned int i = 0; i < count; ++i) {
        CCAnimationFrame* frame = dynamic_cast<CCAnimationFrame*>(frames->objectAtIndex(i));
        // Delays of 1, 2 and 1 units give 0, 0.25 and 0.75. An entry that is not an animation
        // frame still gets a split time, which keeps both lists on the same index.
        m_splitTimes.push_back(accumUnits * unit / singleDuration);
        if (frame) {
            accumUnits += frame->getDelayUnits();
        }
    }
    return true;
}

// Swaps only the retained animation; duration and split times stay as initWithAnimation last
// computed them.
void CCAnimate::setAnimation(CCAnimation* pAnimation) {
    if (m_pAnimation != pAnimation) {
        CC_SAFE_RETAIN(pAnimation);
        CC_SAFE_RELEASE(m_pAnimation);
        m_pAnimation = pAnimation;
    }
}

CCObject* CCAnimate::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCAnimate* pCopy = ccActionCopyTarget<CCAnimate>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    // Initialising from a copied animation rebuilds the duration and split times, so they need no
    // copying of their own.
    pCopy->initWithAnimation(ccAutoreleasedCopy(m_pAnimation));
    delete pNewZone;
    return pCopy;
}

void CCAnimate::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    CCSprite* sprite = dynamic_cast<CCSprite*>(pTarget);
    if (sprite && m_pAnimation->getRestoreOriginalFrame()) {
        m_pOrigFrame = sprite->displayFrame();
        // The reference is held past stop, until the next start, a new initialisation or
        // destruction.
        m_pOrigFrame->retain();
    }
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

void CCAnimate::stop() {
    // The sprite is fetched before the base stop because CCAction::stop clears the target.
    CCSprite* sprite = dynamic_cast<CCSprite*>(m_pTarget.get());
    // No original frame is kept when the flag was switched on after the start: the sprite keeps
    // what it shows.
    if (sprite && m_pAnimation->getRestoreOriginalFrame() && m_pOrigFrame) {
        sprite->setDisplayFrame(m_pOrigFrame);
    }
    CCActionInterval::stop();
}

void CCAnimate::update(float t) {
    // With 4 loops, t 0.3 becomes 1.2: the floor 1 exceeds the 0 loops counted, so the frames
    // restart, and the place in the loop is 0.2. A t of 1 is left unscaled, since its remainder
    // would be 0 and the last frames would never come due.
    if (t < 1.0f) {
        t *= static_cast<float>(m_pAnimation->getLoops());
        // One loop counted per update.
        if (std::floor(t) > static_cast<float>(m_uExecutedLoops)) {
            m_nNextFrame = 0;
            m_uExecutedLoops++;
        }
        t = fmodf(t, 1.0f);
    }

    CCSprite* sprite = dynamic_cast<CCSprite*>(m_pTarget.get());
    CCArray* frames = m_pAnimation->getFrames();
    if (!sprite || !frames) {
        return;
    }
    // Frames added after the initialisation have no split time and are not shown.
    const unsigned int count =
        std::min<unsigned int>(frames->count(), static_cast<unsigned int>(m_splitTimes.size()));
    for (unsigned int i = static_cast<unsigned int>(m_nNextFrame); i < count; ++i) {
        // Written as a negated test so that a split time that is not a number also ends the loop;
        // a plain greater-than would let it through.
        if (!(m_splitTimes[i] <= t)) {
            break;
        }
        CCAnimationFrame* frame = dynamic_cast<CCAnimationFrame*>(frames->objectAtIndex(i));
        if (frame && frame->getSpriteFrame()) {
            sprite->setDisplayFrame(frame->getSpriteFrame());
        }
        // Moves on even when the entry had nothing to show, so a frame is handled once per loop
        // and not tried again.
        m_nNextFrame = static_cast<int>(i) + 1;
    }
}

CCActionInterval* CCAnimate::reverse() {
    CCArray* frames = m_pAnimation->getFrames();
    CCArray* newFrames = CCArray::createWithCapacity(frames ? frames->count() : 0);
    if (frames) {
        // The index is tested before it is decremented, so the unsigned counter ends after 0
        // without wrapping into the body. An entry that is not an animation frame ends the
        // collection, leaving out the ones before it.
        for (unsigned int i = frames->count(); i-- > 0;) {
            CCAnimationFrame* frame = dynamic_cast<CCAnimationFrame*>(frames->objectAtIndex(i));
            if (!frame) {
                break;
            }
            newFrames->addObject(ccAutoreleasedCopy(frame));
        }
    }
    CCAnimation* newAnim =
        CCAnimation::create(newFrames, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
    newAnim->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    return CCAnimate::create(newAnim);
}

} // namespace engine
