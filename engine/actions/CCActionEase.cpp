/*
 * Wraps an interval action and bends its time: the wrapper takes over the inner action's duration,
 * and an update passes on a value computed from the time. Start and stop are forwarded. These
 * calls use m_pInner unchecked, so a successful initWithAction has to come first. A reversed ease
 * wraps the inner action's reverse; a curve f is mirrored by 1 - f(1 - t), which is why the In and
 * Out kinds of the sine, bounce, back and elastic curves swap. The elastic and back curves leave
 * 0..1 during a run, so the inner action must cope with such values.
 */
#include "actions/CCActionEase.h"

#include <cmath>

#include "actions/CCActionCopy.h"

namespace engine {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

// A null inner action makes initWithAction fail and the result null. The reverse() methods lean on
// this: when the inner action's reverse is null, so is the eased one.
template <typename T> T* createEase(CCActionInterval* pAction) {
    T* ease = new T();
    if (!ease->initWithAction(pAction)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

template <typename T> T* createEase(CCActionInterval* pAction, float value) {
    T* ease = new T();
    if (!ease->initWithAction(pAction, value)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

// The copy of an ease: the same kind around a copy of the inner action, with the same rate or
// period (extra).
template <typename T, typename... Extra>
CCObject* copyEase(CCActionInterval* self, CCActionInterval* inner, CCZone* pZone, Extra... extra) {
    CCZone* pNewZone = nullptr;
    T* pCopy = ccActionCopyTarget<T>(pZone, pNewZone);
    // The qualified call avoids the virtual copyWithZone of the ease, which called this function
    // and would be entered again.
    self->CCActionInterval::copyWithZone(pZone);
    // Each copy gets an inner action of its own, so that original and copy can run on different
    // targets. initWithAction retains it, which keeps it alive past its autorelease, and takes the
    // duration from it.
    pCopy->initWithAction(ccAutoreleasedCopy(inner), extra...);
    delete pNewZone;
    return pCopy;
}

} // namespace

// ---- CCActionEase

CCActionEase::~CCActionEase() {
    CC_SAFE_RELEASE(m_pInner);
}

CCActionEase* CCActionEase::create(CCActionInterval* pAction) {
    return createEase<CCActionEase>(pAction);
}

bool CCActionEase::initWithAction(CCActionInterval* pAction) {
    if (!pAction) {
        return false;
    }
    CCActionInterval::initWithDuration(pAction->getDuration());
    // Retained before the old one is released, in case both are the same action.
    pAction->retain();
    CC_SAFE_RELEASE(m_pInner);
    m_pInner = pAction;
    return true;
}

CCObject* CCActionEase::copyWithZone(CCZone* pZone) {
    return copyEase<CCActionEase>(this, m_pInner, pZone);
}

void CCActionEase::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    m_pInner->startWithTarget(m_pTarget);
}

// The inner action ends first, so its own clean-up, such as CCBlink restoring the visibility, is
// done before the ease itself stops.
void CCActionEase::stop() {
    m_pInner->stop();
    CCActionInterval::stop();
}

void CCActionEase::update(float time) {
    m_pInner->update(time);
}

CCActionInterval* CCActionEase::reverse() {
    return CCActionEase::create(m_pInner->reverse());
}

// ---- CCEaseRateAction

CCEaseRateAction* CCEaseRateAction::create(CCActionInterval* pAction, float fRate) {
    return createEase<CCEaseRateAction>(pAction, fRate);
}

bool CCEaseRateAction::initWithAction(CCActionInterval* pAction, float fRate) {
    if (!CCActionEase::initWithAction(pAction)) {
        return false;
    }
    m_fRate = fRate;
    return true;
}

// Names its own type, as the eases below do; the inherited version would create an object of the
// parent class.
CCObject* CCEaseRateAction::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseRateAction>(this, m_pInner, pZone, m_fRate);
}

CCActionInterval* CCEaseRateAction::reverse() {
    return CCEaseRateAction::create(m_pInner->reverse(), 1 / m_fRate);
}

// ---- CCEaseIn

CCEaseIn* CCEaseIn::create(CCActionInterval* pAction, float fRate) {
    return createEase<CCEaseIn>(pAction, fRate);
}

CCObject* CCEaseIn::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseIn>(this, m_pInner, pZone, m_fRate);
}

// A rate above 1 starts slowly: time 0.5 at rate 2 gives 0.25. The ends 0 and 1 stay put for a
// positive rate.
void CCEaseIn::update(float time) {
    m_pInner->update(powf(time, m_fRate));
}

// Stays the same kind with the rate inverted, so the rate must not be 0. Rate 2 becomes 0.5, and
// time 0.25 then maps to 0.5 where it mapped to 0.0625.
CCActionInterval* CCEaseIn::reverse() {
    return CCEaseIn::create(m_pInner->reverse(), 1 / m_fRate);
}

// ---- CCEaseOut

CCEaseOut* CCEaseOut::create(CCActionInterval* pAction, float fRate) {
    return createEase<CCEaseOut>(pAction, fRate);
}

CCObject* CCEaseOut::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseOut>(this, m_pInner, pZone, m_fRate);
}

// Takes the root instead of the power, so a rate above 1 starts fast: time 0.5 at rate 2 gives
// about 0.707.
void CCEaseOut::update(float time) {
    m_pInner->update(powf(time, 1 / m_fRate));
}

CCActionInterval* CCEaseOut::reverse() {
    return CCEaseOut::create(m_pInner->reverse(), 1 / m_fRate);
}

// ---- CCEaseInOut

CCEaseInOut* CCEaseInOut::create(CCActionInterval* pAction, float fRate) {
    return createEase<CCEaseInOut>(pAction, fRate);
}

CCObject* CCEaseInOut::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseInOut>(this, m_pInner, pZone, m_fRate);
}

// Two half-size curves that meet at 0.5. With rate 2, time 0.25 gives 0.125 and time 0.75 gives
// 0.875.
void CCEaseInOut::update(float time) {
    const float u = time * 2;
    if (u < 1) {
        m_pInner->update(0.5f * powf(u, m_fRate));
    } else {
        m_pInner->update(1.0f - 0.5f * powf(2 - u, m_fRate));
    }
}

// Keeps the rate, since the curve is its own mirror image: the values at t and 1 - t add up to 1.
CCActionInterval* CCEaseInOut::reverse() {
    return CCEaseInOut::create(m_pInner->reverse(), m_fRate);
}

// ---- CCEaseElastic

CCEaseElastic* CCEaseElastic::create(CCActionInterval* pAction, float fPeriod) {
    return createEase<CCEaseElastic>(pAction, fPeriod);
}

bool CCEaseElastic::initWithAction(CCActionInterval* pAction, float fPeriod) {
    if (!CCActionEase::initWithAction(pAction)) {
        return false;
    }
    m_fPeriod = fPeriod;
    return true;
}

CCObject* CCEaseElastic::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseElastic>(this, m_pInner, pZone, m_fPeriod);
}

// Null means that there is no reverse; the concrete elastic kinds below override this.
CCActionInterval* CCEaseElastic::reverse() {
    return nullptr;
}

// ---- CCEaseElasticIn

CCEaseElasticIn* CCEaseElasticIn::create(CCActionInterval* pAction, float fPeriod) {
    return createEase<CCEaseElasticIn>(pAction, fPeriod);
}

CCObject* CCEaseElasticIn::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseElasticIn>(this, m_pInner, pZone, m_fPeriod);
}

void CCEaseElasticIn::update(float time) {
    // The ends bypass the formula, which at time 0 can be off by almost 0.001.
    if (time == 0 || time == 1) {
        m_pInner->update(time);
        return;
    }
    // The shift by a quarter period turns the sine into a cosine, so the curve is a swing that
    // grows with 2^(10u) and arrives at 1 when u is 0. With period 0.3, time 0.85 gives about
    // -0.35: the inner action is sent back past its start.
    const float s = m_fPeriod / 4;
    const float u = time - 1;
    m_pInner->update(-powf(2, 10 * u) * sinf((u - s) * (kPi * 2) / m_fPeriod));
}

CCActionInterval* CCEaseElasticIn::reverse() {
    return CCEaseElasticOut::create(m_pInner->reverse(), m_fPeriod);
}

// ---- CCEaseElasticOut

CCEaseElasticOut* CCEaseElasticOut::create(CCActionInterval* pAction, float fPeriod) {
    return createEase<CCEaseElasticOut>(pAction, fPeriod);
}

CCObject* CCEaseElasticOut::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseElasticOut>(this, m_pInner, pZone, m_fPeriod);
}

void CCEaseElasticOut::update(float time) {
    if (time == 0 || time == 1) {
        m_pInner->update(time);
        return;
    }
    const float s = m_fPeriod / 4;
    // The mirror image of the In curve, a swing around 1 that dies down. With period 0.3, time
    // 0.15 gives about 1.35.
    m_pInner->update(powf(2, -10 * time) * sinf((time - s) * (kPi * 2) / m_fPeriod) + 1);
}

CCActionInterval* CCEaseElasticOut::reverse() {
    return CCEaseElasticIn::create(m_pInner->reverse(), m_fPeriod);
}

// ---- CCEaseElasticInOut

CCEaseElasticInOut* CCEaseElasticInOut::create(CCActionInterval* pAction, float fPeriod) {
    return createEase<CCEaseElasticInOut>(pAction, fPeriod);
}

CCObject* CCEaseElasticInOut::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseElasticInOut>(this, m_pInner, pZone, m_fPeriod);
}

void CCEaseElasticInOut::update(float time) {
    if (time == 0 || time == 1) {
        m_pInner->update(time);
        return;
    }
    // Keeps the divisions below from dividing by 0. The value goes into the member, so copies and
    // reverses made after such an update carry 0.45 too.
    if (m_fPeriod == 0) {
        m_fPeriod = 0.3f * 1.5f;
    }
    const float s = m_fPeriod / 4;
    // u runs from -1 to 1: below 0 the growing swing applies at half height, from 0 on the dying
    // one, and both formulas give 0.5 at u = 0.
    const float u = time * 2 - 1;
    if (u < 0) {
        m_pInner->update(-0.5f * powf(2, 10 * u) * sinf((u - s) * (kPi * 2) / m_fPeriod));
    } else {
        m_pInner->update(powf(2, -10 * u) * sinf((u - s) * (kPi * 2) / m_fPeriod) * 0.5f + 1);
    }
}

CCActionInterval* CCEaseElasticInOut::reverse() {
    return CCEaseElasticInOut::create(m_pInner->reverse(), m_fPeriod);
}

// ---- CCEaseExponentialIn

CCEaseExponentialIn* CCEaseExponentialIn::create(CCActionInterval* pAction) {
    return createEase<CCEaseExponentialIn>(pAction);
}

CCObject* CCEaseExponentialIn::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseExponentialIn>(this, m_pInner, pZone);
}

CCActionInterval* CCEaseExponentialIn::reverse() {
    return CCEaseExponentialOut::create(m_pInner->reverse());
}

// ---- CCEaseExponentialOut

CCEaseExponentialOut* CCEaseExponentialOut::create(CCActionInterval* pAction) {
    return createEase<CCEaseExponentialOut>(pAction);
}

CCObject* CCEaseExponentialOut::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseExponentialOut>(this, m_pInner, pZone);
}

CCActionInterval* CCEaseExponentialOut::reverse() {
    return CCEaseExponentialIn::create(m_pInner->reverse());
}

// ---- CCEaseExponentialInOut

CCEaseExponentialInOut* CCEaseExponentialInOut::create(CCActionInterval* pAction) {
    return createEase<CCEaseExponentialInOut>(pAction);
}

CCObject* CCEaseExponentialInOut::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseExponentialInOut>(this, m_pInner, pZone);
}

CCActionInterval* CCEaseExponentialInOut::reverse() {
    return CCEaseExponentialInOut::create(m_pInner->reverse());
}

// ---- CCEaseSineIn

CCEaseSineIn* CCEaseSineIn::create(CCActionInterval* pAction) {
    return createEase<CCEaseSineIn>(pAction);
}

CCObject* CCEaseSineIn::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseSineIn>(this, m_pInner, pZone);
}

CCActionInterval* CCEaseSineIn::reverse() {
    return CCEaseSineOut::create(m_pInner->reverse());
}

// ---- CCEaseSineOut

CCEaseSineOut* CCEaseSineOut::create(CCActionInterval* pAction) {
    return createEase<CCEaseSineOut>(pAction);
}

CCObject* CCEaseSineOut::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseSineOut>(this, m_pInner, pZone);
}

CCActionInterval* CCEaseSineOut::reverse() {
    return CCEaseSineIn::create(m_pInner->reverse());
}

// ---- CCEaseSineInOut

CCEaseSineInOut* CCEaseSineInOut::create(CCActionInterval* pAction) {
    return createEase<CCEaseSineInOut>(pAction);
}

CCObject* CCEaseSineInOut::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseSineInOut>(this, m_pInner, pZone);
}

CCActionInterval* CCEaseSineInOut::reverse() {
    return CCEaseSineInOut::create(m_pInner->reverse());
}

// ---- CCEaseBounce

CCEaseBounce* CCEaseBounce::create(CCActionInterval* pAction) {
    return createEase<CCEaseBounce>(pAction);
}

CCObject* CCEaseBounce::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseBounce>(this, m_pInner, pZone);
}

CCActionInterval* CCEaseBounce::reverse() {
    return CCEaseBounce::create(m_pInner->reverse());
}

// ---- CCEaseBounceIn

CCEaseBounceIn* CCEaseBounceIn::create(CCActionInterval* pAction) {
    return createEase<CCEaseBounceIn>(pAction);
}

CCObject* CCEaseBounceIn::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseBounceIn>(this, m_pInner, pZone);
}

CCActionInterval* CCEaseBounceIn::reverse() {
    return CCEaseBounceOut::create(m_pInner->reverse());
}

// ---- CCEaseBounceOut

CCEaseBounceOut* CCEaseBounceOut::create(CCActionInterval* pAction) {
    return createEase<CCEaseBounceOut>(pAction);
}

CCObject* CCEaseBounceOut::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseBounceOut>(this, m_pInner, pZone);
}

CCActionInterval* CCEaseBounceOut::reverse() {
    return CCEaseBounceIn::create(m_pInner->reverse());
}

// ---- CCEaseBounceInOut

CCEaseBounceInOut* CCEaseBounceInOut::create(CCActionInterval* pAction) {
    return createEase<CCEaseBounceInOut>(pAction);
}

CCObject* CCEaseBounceInOut::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseBounceInOut>(this, m_pInner, pZone);
}

CCActionInterval* CCEaseBounceInOut::reverse() {
    return CCEaseBounceInOut::create(m_pInner->reverse());
}

// ---- CCEaseBackIn

CCEaseBackIn* CCEaseBackIn::create(CCActionInterval* pAction) {
    return createEase<CCEaseBackIn>(pAction);
}

CCObject* CCEaseBackIn::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseBackIn>(this, m_pInner, pZone);
}

CCActionInterval* CCEaseBackIn::reverse() {
    return CCEaseBackOut::create(m_pInner->reverse());
}

// ---- CCEaseBackOut

CCEaseBackOut* CCEaseBackOut::create(CCActionInterval* pAction) {
    return createEase<CCEaseBackOut>(pAction);
}

CCObject* CCEaseBackOut::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseBackOut>(this, m_pInner, pZone);
}

CCActionInterval* CCEaseBackOut::reverse() {
    return CCEaseBackIn::create(m_pInner->reverse());
}

// ---- CCEaseBackInOut

CCEaseBackInOut* CCEaseBackInOut::create(CCActionInterval* pAction) {
    return createEase<CCEaseBackInOut>(pAction);
}

CCObject* CCEaseBackInOut::copyWithZone(CCZone* pZone) {
    return copyEase<CCEaseBackInOut>(this, m_pInner, pZone);
}

CCActionInterval* CCEaseBackInOut::reverse() {
    return CCEaseBackInOut::create(m_pInner->reverse());
}

// ---- curves of the parameterless eases

float CCEaseBounce::bounceTime(float time) {
    // The thresholds compare in double precision; the offsets are float quotients.
    if (time < 1 / 2.75) {
        // 7.5625 is 2.75 squared, so the first arc climbs to 1 at time 1/2.75. The later arcs are
        // the same parabola with a new centre and a raised floor: the second is lowest at 1.5/2.75
        // with 0.75 and back at 1 where the third begins, so the pieces join without a jump.
        return 7.5625f * time * time;
    }
    if (time < 2 / 2.75) {
        time -= 1.5f / 2.75f;
        return 7.5625f * time * time + 0.75f;
    }
    if (time < 2.5 / 2.75) {
        time -= 2.25f / 2.75f;
        return 7.5625f * time * time + 0.9375f;
    }
    // The last arc dips to 0.984375 and reaches 1 at time 1.
    time -= 2.625f / 2.75f;
    return 7.5625f * time * time + 0.984375f;
}

void CCEaseExponentialIn::update(float time) {
    // Time 0 is passed on as a plain 0, because the formula would give about -0.00002 there. Time
    // 0.5 gives 2^-5 - 0.001, about 0.030.
    m_pInner->update(time == 0 ? 0 : powf(2, 10 * (time - 1)) - 0.001f);
}

void CCEaseExponentialOut::update(float time) {
    // The power never reaches 0, so at time 1 the formula would stop at about 0.999; the special
    // case passes 1.
    m_pInner->update(time == 1 ? 1 : 1 - powf(2, -10 * time));
}

void CCEaseExponentialInOut::update(float time) {
    // u = 1 belongs to the second formula, but both give 0.5 there, so the halves join smoothly.
    const float u = time * 2;
    if (u < 1) {
        m_pInner->update(0.5f * powf(2, 10 * (u - 1)));
    } else {
        m_pInner->update(0.5f * (2 - powf(2, -10 * (u - 1))));
    }
}

void CCEaseSineIn::update(float time) {
    // A quarter of a cosine wave, slowest at the start: time 0.5 gives about 0.293.
    m_pInner->update(1 - cosf(time * kHalfPi));
}

void CCEaseSineOut::update(float time) {
    // The mirror image of the sine In curve: time 0.5 gives about 0.707, which is 1 - 0.293.
    m_pInner->update(sinf(time * kHalfPi));
}

void CCEaseSineInOut::update(float time) {
    // Half a cosine wave, slow at both ends: time 0.25 gives about 0.146 and time 0.75 about
    // 0.854.
    m_pInner->update(-0.5f * (cosf(kPi * time) - 1));
}

void CCEaseBounceIn::update(float time) {
    // The bounce turned round in time and value, so the small hops come first and the big arc
    // last.
    m_pInner->update(1 - bounceTime(1 - time));
}

void CCEaseBounceOut::update(float time) {
    m_pInner->update(bounceTime(time));
}

void CCEaseBounceInOut::update(float time) {
    // The In bounce and then the Out bounce, each in half the time and at half height. Time 0.25
    // gives (1 - 0.765625) / 2, about 0.117, and time 0.75 about 0.883.
    if (time < 0.5f) {
        m_pInner->update((1 - bounceTime(1 - time * 2)) * 0.5f);
    } else {
        m_pInner->update(bounceTime(time * 2 - 1) * 0.5f + 0.5f);
    }
}

void CCEaseBackIn::update(float time) {
    const float overshoot = 1.70158f;
    // Negative until about time 0.63, where the bracket changes sign, and lowest near time 0.42
    // with about -0.1. At time 1 the bracket is 1 and so is the result.
    m_pInner->update(time * time * ((overshoot + 1) * time - overshoot));
}

void CCEaseBackOut::update(float time) {
    const float overshoot = 1.70158f;
    const float u = time - 1;
    // u runs from -1 to 0. The result passes 1 and settles back on it: time 0.5 gives about 1.088.
    m_pInner->update(u * u * ((overshoot + 1) * u + overshoot) + 1);
}

void CCEaseBackInOut::update(float time) {
    // The larger constant keeps the swing at about a tenth of the range despite the halving below:
    // time 0.25 gives about -0.1 and time 0.75 about 1.1.
    const float overshoot = 1.70158f * 1.525f;
    const float u = time * 2;
    if (u < 1) {
        m_pInner->update((u * u * ((overshoot + 1) * u - overshoot)) / 2);
    } else {
        const float v = u - 2;
        m_pInner->update((v * v * ((overshoot + 1) * v + overshoot)) / 2 + 1);
    }
}

} // namespace engine
