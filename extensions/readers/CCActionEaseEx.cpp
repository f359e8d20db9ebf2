/*
 * Holds easing curves, which map linear progress from 0 to 1 onto eased progress, and a Bezier
 * ease that feeds its curve straight to an inner action. The curve functions keep no state and map
 * 0 to 0 and 1 to 1. The two-sided ones double t, so that x below 1 is the first half and the rest
 * the second.
 */
#include "readers/CCActionEaseEx.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace extension {

namespace {

// The square root of a value that float rounding may have pushed just below 0.
double safeSqrt(float value) {
    return std::sqrt(static_cast<double>(std::max(value, 0.0f)));
}

} // namespace

float CCEaseQuadraticActionIn::curve(float t) {
    return t * t;
}

float CCEaseQuadraticActionOut::curve(float t) {
    return -(t * (t - 2));
}

float CCEaseQuadraticActionInOut::curve(float t) {
    const float x = t * 2;
    if (x < 1) {
        return 0.5f * x * x;
    }
    // Picks up from the first half without a jump, as both forms give 0.5 at x = 1. For t = 0.75,
    // x is 1.5 and the result 0.875.
    return -0.5f * ((x - 1) * (x - 3) - 1);
}

float CCEaseCubicActionIn::curve(float t) {
    return powf(t, 3);
}

float CCEaseCubicActionOut::curve(float t) {
    return powf(t - 1, 3) + 1;
}

float CCEaseCubicActionInOut::curve(float t) {
    const float x = t * 2;
    if (x < 1) {
        return 0.5f * powf(x, 3);
    }
    return 0.5f * powf(x - 2, 3) + 1;
}

float CCEaseQuarticActionIn::curve(float t) {
    return powf(t, 4);
}

float CCEaseQuarticActionOut::curve(float t) {
    // An even power is positive on both sides of 0, so it is subtracted from 1 here, where the
    // cubic and quintic forms add: t = 0.5 gives 0.9375.
    return 1 - powf(t - 1, 4);
}

float CCEaseQuarticActionInOut::curve(float t) {
    const float x = t * 2;
    if (x < 1) {
        return 0.5f * powf(x, 4);
    }
    return 1 - 0.5f * powf(x - 2, 4);
}

float CCEaseQuinticActionIn::curve(float t) {
    return powf(t, 5);
}

float CCEaseQuinticActionOut::curve(float t) {
    return powf(t - 1, 5) + 1;
}

float CCEaseQuinticActionInOut::curve(float t) {
    const float x = t * 2;
    if (x < 1) {
        return 0.5f * powf(x, 5);
    }
    return 0.5f * powf(x - 2, 5) + 1;
}

float CCEaseCircleActionIn::curve(float t) {
    return static_cast<float>(1.0 - safeSqrt(1 - t * t));
}

float CCEaseCircleActionOut::curve(float t) {
    return static_cast<float>(safeSqrt(1 - (t - 1) * (t - 1)));
}

float CCEaseCircleActionInOut::curve(float t) {
    const float x = t * 2;
    if (x < 1) {
        return static_cast<float>(0.5 * (1.0 - safeSqrt(1 - x * x)));
    }
    const float y = x - 2;
    return static_cast<float>(0.5 * (safeSqrt(1 - y * y) + 1.0));
}

// ---- CCEaseBezierAction

CCEaseBezierAction* CCEaseBezierAction::create(CCActionInterval* pAction) {
    auto* ease = new CCEaseBezierAction();
    if (!ease->initWithAction(pAction)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

void CCEaseBezierAction::setBezierParameters(float p0, float p1, float p2, float p3) {
    m_p0 = p0;
    m_p1 = p1;
    m_p2 = p2;
    m_p3 = p3;
}

CCObject* CCEaseBezierAction::copyWithZone(CCZone* pZone) {
    return ccActionCopyWith<CCEaseBezierAction, CCActionInterval>(
        this, pZone, [this](CCEaseBezierAction* copy) {
            copy->initWithAction(ccAutoreleasedCopy(m_pInner));
            copy->setBezierParameters(m_p0, m_p1, m_p2, m_p3);
        });
}

void CCEaseBezierAction::update(float time) {
    const float u = 1 - time;
    // The sum gives p0 at time 0 and p3 at time 1. With values 0, 0, 1, 1 a time of 0.25 becomes
    // 0.140625 + 0.015625 = 0.15625.
    m_pInner->update(m_p0 * powf(u, 3) + 3 * m_p1 * time * powf(u, 2) + 3 * m_p2 * powf(time, 2) * u +
                     m_p3 * powf(time, 3));
}

CCActionInterval* CCEaseBezierAction::reverse() {
    CCEaseBezierAction* reversed = create(m_pInner->reverse());
    if (reversed) {
        // Mirrors the curve so that the reversed action retraces the same course backwards: the
        // values swap order and each is taken from 1, so 0, 0.2, 0.9, 1 becomes 0, 0.1, 0.8, 1.
        reversed->setBezierParameters(1 - m_p3, 1 - m_p2, 1 - m_p1, 1 - m_p0);
    }
    return reversed;
}

} // namespace extension
} // namespace engine
