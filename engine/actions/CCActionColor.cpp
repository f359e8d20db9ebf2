/*
 * Blinks, fades and tints a node by mapping the time of an update to a visibility, opacity or
 * colour. Actions that depend on the node's earlier look read it in startWithTarget, so a start
 * must come before their updates; CCFadeIn and CCFadeOut use fixed ends and read nothing. The
 * setters get values computed from the start of the run, not increments on the current ones, so a
 * change made by others to the same property is overwritten by the next update.
 */
#include "actions/CCActionColor.h"

#include <cmath>

#include "CCProtocols.h"
#include "actions/CCActionCopy.h"
#include "base_nodes/CCNode.h"
#include "support/ccUtils.h"

namespace engine {

namespace {

// Null for a missing node as well as for one without the colour interface, so the callers need a
// single check for both.
CCRGBAProtocol* rgbaOf(CCNode* node) {
    return node ? dynamic_cast<CCRGBAProtocol*>(node) : nullptr;
}

// Truncated toward zero, then the low 8 bits: out-of-range values wrap rather than clamp. An eased time
// from a file can take a value past the int range (saturated first) or to NaN (0).
GLubyte channel(float value) {
    return static_cast<GLubyte>(ccTruncateToInt(value));
}

} // namespace

// ---- CCBlink

CCBlink* CCBlink::create(float duration, unsigned int uBlinks) {
    CCBlink* action = new CCBlink();
    action->initWithDuration(duration, uBlinks);
    action->autorelease();
    return action;
}

bool CCBlink::initWithDuration(float duration, unsigned int uBlinks) {
    CCActionInterval::initWithDuration(duration);
    m_nTimes = uBlinks;
    return true;
}

// m_bOriginalState is left out, because a start reads it from the new target.
CCObject* CCBlink::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCBlink* pCopy = ccActionCopyTarget<CCBlink>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_nTimes);
    delete pNewZone;
    return pCopy;
}

void CCBlink::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    if (pTarget) {
        m_bOriginalState = pTarget->isVisible();
    }
}

// The visibility is put back before the base stop, while m_pTarget is still at hand.
void CCBlink::stop() {
    // A container may stop its inner action twice; only a running blink has a target to restore.
    if (m_pTarget) {
        m_pTarget->setVisible(m_bOriginalState);
    }
    CCActionInterval::stop();
}

void CCBlink::update(float time) {
    // The last update of a run changes nothing: the stop restores the start visibility.
    if (!m_pTarget || isDone()) {
        return;
    }
    // No blinks: hidden until the stop.
    if (m_nTimes == 0) {
        m_pTarget->setVisible(false);
        return;
    }
    // Two blinks make slices of 0.5. Time 0.3 leaves a remainder of 0.3, above 0.25, so the node
    // is shown; time 0.6 leaves 0.1 and hides it. An exact multiple leaves 0 and hides it too.
    const float slice = 1.0f / static_cast<float>(m_nTimes);
    const float m = fmodf(time, slice);
    m_pTarget->setVisible(m > slice / 2);
}

CCActionInterval* CCBlink::reverse() {
    return CCBlink::create(m_fDuration, m_nTimes);
}

// ---- CCFadeIn

CCFadeIn* CCFadeIn::create(float d) {
    CCFadeIn* action = new CCFadeIn();
    action->initWithDuration(d);
    action->autorelease();
    return action;
}

// The class adds no fields, so nothing is set after the base's copy.
CCObject* CCFadeIn::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCFadeIn* pCopy = ccActionCopyTarget<CCFadeIn>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    delete pNewZone;
    return pCopy;
}

// Time 0.5 gives 127.5, set as 127. An ease that overshoots to 1.1 gives 280.5, cut to 280 and
// wrapped to 24, so the node turns almost transparent for that moment.
void CCFadeIn::update(float time) {
    if (CCRGBAProtocol* rgba = rgbaOf(m_pTarget)) {
        rgba->setOpacity(channel(255 * time));
    }
}

CCActionInterval* CCFadeIn::reverse() {
    return CCFadeOut::create(m_fDuration);
}

// ---- CCFadeOut

CCFadeOut* CCFadeOut::create(float d) {
    CCFadeOut* action = new CCFadeOut();
    action->initWithDuration(d);
    action->autorelease();
    return action;
}

CCObject* CCFadeOut::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCFadeOut* pCopy = ccActionCopyTarget<CCFadeOut>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    delete pNewZone;
    return pCopy;
}

// Falls in step with the time: 0.25 gives 191.25, set as 191.
void CCFadeOut::update(float time) {
    if (CCRGBAProtocol* rgba = rgbaOf(m_pTarget)) {
        rgba->setOpacity(channel(255 * (1 - time)));
    }
}

CCActionInterval* CCFadeOut::reverse() {
    return CCFadeIn::create(m_fDuration);
}

// ---- CCFadeTo

CCFadeTo* CCFadeTo::create(float duration, GLubyte opacity) {
    CCFadeTo* action = new CCFadeTo();
    action->initWithDuration(duration, opacity);
    action->autorelease();
    return action;
}

bool CCFadeTo::initWithDuration(float duration, GLubyte opacity) {
    CCActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

CCObject* CCFadeTo::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCFadeTo* pCopy = ccActionCopyTarget<CCFadeTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_toOpacity);
    delete pNewZone;
    return pCopy;
}

void CCFadeTo::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    // Without the colour interface m_fromOpacity keeps its old value, which the updates then do
    // not use.
    if (CCRGBAProtocol* rgba = rgbaOf(pTarget)) {
        m_fromOpacity = rgba->getOpacity();
    }
}

void CCFadeTo::update(float time) {
    if (CCRGBAProtocol* rgba = rgbaOf(m_pTarget)) {
        // The subtraction is done in int, so fading down works despite the unsigned fields: 200 to
        // 50 at time 0.5 is 200 - 75 = 125.
        rgba->setOpacity(channel(m_fromOpacity + (m_toOpacity - m_fromOpacity) * time));
    }
}

// ---- CCTintTo

CCTintTo* CCTintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue) {
    CCTintTo* action = new CCTintTo();
    action->initWithDuration(duration, red, green, blue);
    action->autorelease();
    return action;
}

bool CCTintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue) {
    CCActionInterval::initWithDuration(duration);
    m_to = ccc3(red, green, blue);
    return true;
}

CCObject* CCTintTo::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCTintTo* pCopy = ccActionCopyTarget<CCTintTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b);
    delete pNewZone;
    return pCopy;
}

void CCTintTo::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* rgba = rgbaOf(pTarget)) {
        m_from = rgba->getColor();
    }
}

void CCTintTo::update(float time) {
    if (CCRGBAProtocol* rgba = rgbaOf(m_pTarget)) {
        // The channels move independently but arrive together; one going from 100 to 200 is at 125
        // at time 0.25.
        rgba->setColor(ccc3(channel(m_from.r + (m_to.r - m_from.r) * time),
                            channel(m_from.g + (m_to.g - m_from.g) * time),
                            channel(m_from.b + (m_to.b - m_from.b) * time)));
    }
}

// ---- CCTintBy

CCTintBy* CCTintBy::create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue) {
    CCTintBy* action = new CCTintBy();
    action->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue);
    action->autorelease();
    return action;
}

bool CCTintBy::initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue) {
    CCActionInterval::initWithDuration(duration);
    m_deltaR = deltaRed;
    m_deltaG = deltaGreen;
    m_deltaB = deltaBlue;
    return true;
}

CCObject* CCTintBy::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCTintBy* pCopy = ccActionCopyTarget<CCTintBy>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_deltaR, m_deltaG, m_deltaB);
    delete pNewZone;
    return pCopy;
}

void CCTintBy::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* rgba = rgbaOf(pTarget)) {
        // Copied channel by channel into the fields, so the start colour stays fixed while update
        // sets new ones.
        const ccColor3B& color = rgba->getColor();
        m_fromR = color.r;
        m_fromG = color.g;
        m_fromB = color.b;
    }
}

// A channel at 200 with a delta of 100 reaches 300 at the end and is set to 44; one at 10 with a
// delta of -20 reaches -10 and is set to 246.
void CCTintBy::update(float time) {
    if (CCRGBAProtocol* rgba = rgbaOf(m_pTarget)) {
        rgba->setColor(ccc3(channel(m_fromR + m_deltaR * time), channel(m_fromG + m_deltaG * time),
                            channel(m_fromB + m_deltaB * time)));
    }
}

// Needs no start colour, as the change is relative. The wrap undoes itself: 200 plus 100 was set
// to 44, and 44 - 100 = -56 is set to 200 again.
CCActionInterval* CCTintBy::reverse() {
    // Negated in int: -(-32768) does not fit a GLshort and wraps back, as a 16-bit negation does.
    return CCTintBy::create(m_fDuration, static_cast<GLshort>(-m_deltaR), static_cast<GLshort>(-m_deltaG),
                            static_cast<GLshort>(-m_deltaB));
}

} // namespace engine
