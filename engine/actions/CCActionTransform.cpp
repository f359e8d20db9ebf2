/*
 * Drives a node's rotation, position, skew and scale over the run of an action. The init methods
 * store only what was asked for; startWithTarget samples the node and works out the start value
 * and the difference, and update writes start plus a share of that difference, so a start has to
 * come before the updates. CCMoveTo, CCJumpTo and CCBezierTo turn their absolute points into the
 * relative data of their base class at each start, while CCSkewBy and CCScaleBy instead replace
 * the deltas that their To base computed. Each update does nothing without a target.
 */
#include "actions/CCActionTransform.h"

#include <cmath>

#include "actions/CCActionCopy.h"
#include "base_nodes/CCNode.h"

namespace engine {

namespace {

// fmodf keeps the sign of the angle: positive angles are reduced towards 0 from above, the others
// from below.
float reduceAngle(float angle, float period) {
    // 370 becomes 10 and -370 becomes -10 for a period of 360. The sign of the divisor has no
    // effect on the result of fmodf, so both branches differ only in the sign that the angle
    // brings along.
    return angle > 0 ? fmodf(angle, period) : fmodf(angle, -period);
}

// The difference brought towards -180..180 with one correction each way (a difference outside
// -540..540 stays outside).
float shorterTurn(float diff) {
    // From 10 to 350 the difference is 340, which becomes -20: a short turn backwards. Exactly 180
    // or -180 is left alone, so a half turn keeps the direction of its sign.
    if (diff > 180) {
        diff -= 360;
    }
    // Cannot fire after the correction above, which leaves a value greater than -180.
    if (diff < -180) {
        diff += 360;
    }
    return diff;
}

// Cubic Bezier whose first point is 0.
float bezierAt(float p1, float p2, float p3, float t) {
    // The term u * u * u * p0 is left out because p0 is 0. The result is therefore an offset from
    // the start: 0 at t = 0 and exactly p3 at t = 1.
    const float u = 1.0f - t;
    return 3.0f * t * u * u * p1 + 3.0f * t * t * u * p2 + t * t * t * p3;
}

} // namespace

// ---- CCRotateTo

CCRotateTo* CCRotateTo::create(float fDuration, float fDeltaAngle) {
    // In this class fDeltaAngle is the angle to arrive at, not an amount to turn by; one value
    // serves both axes.
    CCRotateTo* action = new CCRotateTo();
    action->initWithDuration(fDuration, fDeltaAngle);
    action->autorelease();
    return action;
}

bool CCRotateTo::initWithDuration(float fDuration, float fDeltaAngle) {
    return initWithDuration(fDuration, fDeltaAngle, fDeltaAngle);
}

bool CCRotateTo::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY) {
    CCActionInterval::initWithDuration(fDuration);
    m_fDstAngleX = fDeltaAngleX;
    m_fDstAngleY = fDeltaAngleY;
    return true;
}

// Hands over the duration and the destination angles only. The start and difference angles belong
// to a run, so the copy gets its own when it is started.
CCObject* CCRotateTo::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCRotateTo* pCopy = ccActionCopyTarget<CCRotateTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY);
    delete pNewZone;
    return pCopy;
}

// Reducing the start first keeps the difference small enough for the single correction in
// shorterTurn. A node at 370 sent to 350 starts from 10 with a difference of -20 and ends at -10,
// which shows the same as 350 but is not the same number. Code that reads the rotation afterwards
// must allow for that.
void CCRotateTo::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    if (!pTarget) {
        return;
    }
    m_fStartAngleX = reduceAngle(pTarget->getRotationX(), 360.0f);
    m_fDiffAngleX = shorterTurn(m_fDstAngleX - m_fStartAngleX);
    m_fStartAngleY = reduceAngle(pTarget->getRotationY(), 360.0f);
    m_fDiffAngleY = shorterTurn(m_fDstAngleY - m_fStartAngleY);
}

// Works from the stored start instead of adding to the current rotation, so rounding does not
// build up over the frames, but a rotation set by something else during the run is overwritten.
void CCRotateTo::update(float time) {
    if (m_pTarget) {
        m_pTarget->setRotationX(m_fStartAngleX + m_fDiffAngleX * time);
        m_pTarget->setRotationY(m_fStartAngleY + m_fDiffAngleY * time);
    }
}

// ---- CCRotateBy

CCRotateBy* CCRotateBy::create(float fDuration, float fDeltaAngle) {
    CCRotateBy* action = new CCRotateBy();
    action->initWithDuration(fDuration, fDeltaAngle);
    action->autorelease();
    return action;
}

CCRotateBy* CCRotateBy::create(float fDuration, float fDeltaAngleX, float fDeltaAngleY) {
    CCRotateBy* action = new CCRotateBy();
    action->initWithDuration(fDuration, fDeltaAngleX, fDeltaAngleY);
    action->autorelease();
    return action;
}

bool CCRotateBy::initWithDuration(float fDuration, float fDeltaAngle) {
    return initWithDuration(fDuration, fDeltaAngle, fDeltaAngle);
}

bool CCRotateBy::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY) {
    CCActionInterval::initWithDuration(fDuration);
    m_fAngleX = fDeltaAngleX;
    m_fAngleY = fDeltaAngleY;
    return true;
}

CCObject* CCRotateBy::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCRotateBy* pCopy = ccActionCopyTarget<CCRotateBy>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    delete pNewZone;
    return pCopy;
}

// The start angles are neither reduced nor corrected to a shorter way, so an amount of 720 really
// makes two full turns.
void CCRotateBy::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    if (pTarget) {
        m_fStartAngleX = pTarget->getRotationX();
        m_fStartAngleY = pTarget->getRotationY();
    }
}

void CCRotateBy::update(float time) {
    if (m_pTarget) {
        m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * time);
        m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * time);
    }
}

// Needs no earlier start, since the amounts are fixed at init. The new action turns back from
// whatever rotation the node has when that action starts.
CCActionInterval* CCRotateBy::reverse() {
    return CCRotateBy::create(m_fDuration, -m_fAngleX, -m_fAngleY);
}

// ---- CCMoveBy

CCMoveBy* CCMoveBy::create(float duration, const CCPoint& deltaPosition) {
    CCMoveBy* action = new CCMoveBy();
    action->initWithDuration(duration, deltaPosition);
    action->autorelease();
    return action;
}

bool CCMoveBy::initWithDuration(float duration, const CCPoint& deltaPosition) {
    CCActionInterval::initWithDuration(duration);
    m_positionDelta = deltaPosition;
    return true;
}

CCObject* CCMoveBy::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCMoveBy* pCopy = ccActionCopyTarget<CCMoveBy>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->CCMoveBy::initWithDuration(m_fDuration, m_positionDelta);
    delete pNewZone;
    return pCopy;
}

// Both positions begin equal so that the first update finds no outside displacement.
void CCMoveBy::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    if (pTarget) {
        m_previousPosition = m_startPosition = pTarget->getPosition();
    }
}

void CCMoveBy::update(float time) {
    if (!m_pTarget) {
        return;
    }
    // Keep whatever displacement others gave the node since the last frame.
    const CCPoint currentPos = m_pTarget->getPosition();
    // With a start of (0, 0) and a delta of (100, 0), time 0.25 puts the node at (25, 0). If
    // something then pushes it to (35, 0), the start becomes (10, 0) and time 0.5 gives (60, 0).
    // This lets several movements run on one node at once and add up.
    m_startPosition = m_startPosition + (currentPos - m_previousPosition);
    const CCPoint newPos = m_startPosition + m_positionDelta * time;
    m_pTarget->setPosition(newPos);
    // Has to be the position just set. Otherwise the next update would take this action's own step
    // for an outside displacement and count it twice.
    m_previousPosition = newPos;
}

// On a CCMoveTo that has not been started yet, the delta is still the empty one from its init, so
// the reverse leaves the node where it is.
CCActionInterval* CCMoveBy::reverse() {
    return CCMoveBy::create(m_fDuration, -m_positionDelta);
}

// ---- CCMoveTo

CCMoveTo* CCMoveTo::create(float duration, const CCPoint& position) {
    CCMoveTo* action = new CCMoveTo();
    action->initWithDuration(duration, position);
    action->autorelease();
    return action;
}

bool CCMoveTo::initWithDuration(float duration, const CCPoint& position) {
    // The delta is known only at a start.
    CCMoveBy::initWithDuration(duration, CCPoint());
    m_endPosition = position;
    return true;
}

CCObject* CCMoveTo::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCMoveTo* pCopy = ccActionCopyTarget<CCMoveTo>(pZone, pNewZone);
    CCMoveBy::copyWithZone(pZone);
    // Also clears the delta in the copy, which is worked out afresh when the copy starts.
    pCopy->initWithDuration(m_fDuration, m_endPosition);
    delete pNewZone;
    return pCopy;
}

// Since the inherited update shifts the start by outside displacements, the node ends at the end
// position plus whatever those added, not at the end position itself.
void CCMoveTo::startWithTarget(CCNode* pTarget) {
    CCMoveBy::startWithTarget(pTarget);
    if (pTarget) {
        m_positionDelta = m_endPosition - pTarget->getPosition();
    }
}

// ---- CCSkewTo

CCSkewTo* CCSkewTo::create(float t, float sx, float sy) {
    CCSkewTo* action = new CCSkewTo();
    action->initWithDuration(t, sx, sy);
    action->autorelease();
    return action;
}

bool CCSkewTo::initWithDuration(float t, float sx, float sy) {
    CCActionInterval::initWithDuration(t);
    m_fEndSkewX = sx;
    m_fEndSkewY = sy;
    return true;
}

CCObject* CCSkewTo::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCSkewTo* pCopy = ccActionCopyTarget<CCSkewTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    // The init is virtual and CCSkewBy overrides it. Naming the class keeps this call to the end
    // skews even when the copy is a CCSkewBy, whose own copyWithZone sets the amounts afterwards.
    pCopy->CCSkewTo::initWithDuration(m_fDuration, m_fEndSkewX, m_fEndSkewY);
    delete pNewZone;
    return pCopy;
}

void CCSkewTo::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    if (!pTarget) {
        return;
    }
    // A skew X of 200 counts as 20, so going to 30 takes a delta of 10. A skew Y of 200 stays 200,
    // and going to 30 takes -170.
    m_fStartSkewX = reduceAngle(pTarget->getSkewX(), 180.0f);
    m_fDeltaX = shorterTurn(m_fEndSkewX - m_fStartSkewX);
    m_fStartSkewY = reduceAngle(pTarget->getSkewY(), 360.0f);
    m_fDeltaY = shorterTurn(m_fEndSkewY - m_fStartSkewY);
}

void CCSkewTo::update(float time) {
    if (m_pTarget) {
        m_pTarget->setSkewX(m_fStartSkewX + m_fDeltaX * time);
        m_pTarget->setSkewY(m_fStartSkewY + m_fDeltaY * time);
    }
}

// ---- CCSkewBy

CCSkewBy* CCSkewBy::create(float t, float deltaSkewX, float deltaSkewY) {
    CCSkewBy* action = new CCSkewBy();
    action->initWithDuration(t, deltaSkewX, deltaSkewY);
    action->autorelease();
    return action;
}

// The end skews stored by the base call are placeholders until a start replaces them; the amounts
// in m_fSkewX and m_fSkewY are what lasts from one start to the next.
bool CCSkewBy::initWithDuration(float t, float sx, float sy) {
    CCSkewTo::initWithDuration(t, sx, sy);
    m_fSkewX = sx;
    m_fSkewY = sy;
    return true;
}

CCObject* CCSkewBy::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCSkewBy* pCopy = ccActionCopyTarget<CCSkewBy>(pZone, pNewZone);
    CCSkewTo::copyWithZone(pZone);
    // The amounts, not the end skews of the last start.
    pCopy->initWithDuration(m_fDuration, m_fSkewX, m_fSkewY);
    delete pNewZone;
    return pCopy;
}

// The base call must come first because it samples the reduced start skews. Its deltas went
// through shorterTurn and are then overwritten: an amount of 270 from a skew of 0 would otherwise
// become -90.
void CCSkewBy::startWithTarget(CCNode* pTarget) {
    CCSkewTo::startWithTarget(pTarget);
    m_fDeltaX = m_fSkewX;
    m_fDeltaY = m_fSkewY;
    m_fEndSkewX = m_fStartSkewX + m_fDeltaX;
    m_fEndSkewY = m_fStartSkewY + m_fDeltaY;
}

CCActionInterval* CCSkewBy::reverse() {
    return CCSkewBy::create(m_fDuration, -m_fSkewX, -m_fSkewY);
}

// ---- CCJumpBy

CCJumpBy* CCJumpBy::create(float duration, const CCPoint& position, float height, unsigned int jumps) {
    CCJumpBy* action = new CCJumpBy();
    action->initWithDuration(duration, position, height, jumps);
    action->autorelease();
    return action;
}

bool CCJumpBy::initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps) {
    CCActionInterval::initWithDuration(duration);
    m_delta = position;
    m_height = height;
    m_nJumps = jumps;
    return true;
}

CCObject* CCJumpBy::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCJumpBy* pCopy = ccActionCopyTarget<CCJumpBy>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->CCJumpBy::initWithDuration(m_fDuration, m_delta, m_height, m_nJumps);
    delete pNewZone;
    return pCopy;
}

void CCJumpBy::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    if (pTarget) {
        m_previousPos = m_startPosition = pTarget->getPosition();
    }
}

void CCJumpBy::update(float time) {
    if (!m_pTarget) {
        return;
    }
    // The position within the current hop, from 0 up to but not including 1. With 2 jumps, time
    // 0.25 gives 0.5, the middle of the first hop. At time 1 it is back to 0, so the node lands
    // exactly on the delta. With 0 jumps it stays 0 and the movement is a straight line.
    const float frac = fmodf(time * static_cast<float>(m_nJumps), 1.0f);
    // 4 * frac * (1 - frac) is 0 at both ends of a hop and 1 in its middle, so the factor 4 makes
    // m_height the true peak above the straight line.
    const float y = m_height * 4 * frac * (1 - frac) + m_delta.y * time;
    const float x = m_delta.x * time;

    const CCPoint currentPos = m_pTarget->getPosition();
    // The same correction as in CCMoveBy::update, so hops combine with other movements of the
    // node.
    m_startPosition = m_startPosition + (currentPos - m_previousPos);
    const CCPoint newPos = m_startPosition + CCPoint(x, y);
    m_pTarget->setPosition(newPos);
    m_previousPos = newPos;
}

// Only the delta is negated. The height keeps its sign, so the way back hops to the same side as
// the way there.
CCActionInterval* CCJumpBy::reverse() {
    return CCJumpBy::create(m_fDuration, -m_delta, m_height, m_nJumps);
}

// ---- CCJumpTo

CCJumpTo* CCJumpTo::create(float duration, const CCPoint& position, float height, unsigned int jumps) {
    CCJumpTo* action = new CCJumpTo();
    action->initWithDuration(duration, position, height, jumps);
    action->autorelease();
    return action;
}

// The base gets an empty delta, as the real one depends on where the node is at a start; position
// is the absolute landing point.
bool CCJumpTo::initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps) {
    CCJumpBy::initWithDuration(duration, CCPoint(), height, jumps);
    m_endPosition = position;
    return true;
}

CCObject* CCJumpTo::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCJumpTo* pCopy = ccActionCopyTarget<CCJumpTo>(pZone, pNewZone);
    CCJumpBy::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_endPosition, m_height, m_nJumps);
    delete pNewZone;
    return pCopy;
}

// Relies on the base call having just stored the node's position in m_startPosition.
void CCJumpTo::startWithTarget(CCNode* pTarget) {
    CCJumpBy::startWithTarget(pTarget);
    m_delta = m_endPosition - m_startPosition;
}

// ---- CCBezierBy

CCBezierBy* CCBezierBy::create(float t, const ccBezierConfig& c) {
    CCBezierBy* action = new CCBezierBy();
    action->initWithDuration(t, c);
    action->autorelease();
    return action;
}

bool CCBezierBy::initWithDuration(float t, const ccBezierConfig& c) {
    CCActionInterval::initWithDuration(t);
    m_sConfig = c;
    return true;
}

CCObject* CCBezierBy::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCBezierBy* pCopy = ccActionCopyTarget<CCBezierBy>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->CCBezierBy::initWithDuration(m_fDuration, m_sConfig);
    delete pNewZone;
    return pCopy;
}

void CCBezierBy::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    if (pTarget) {
        m_previousPosition = m_startPosition = pTarget->getPosition();
    }
}

void CCBezierBy::update(float time) {
    if (!m_pTarget) {
        return;
    }
    const float x =
        bezierAt(m_sConfig.controlPoint_1.x, m_sConfig.controlPoint_2.x, m_sConfig.endPosition.x, time);
    const float y =
        bezierAt(m_sConfig.controlPoint_1.y, m_sConfig.controlPoint_2.y, m_sConfig.endPosition.y, time);

    const CCPoint currentPos = m_pTarget->getPosition();
    // The curve is evaluated as an offset from the start, so shifting the start moves the rest of
    // the curve along with the node.
    m_startPosition = m_startPosition + (currentPos - m_previousPosition);
    const CCPoint newPos = m_startPosition + CCPoint(x, y);
    m_pTarget->setPosition(newPos);
    m_previousPosition = newPos;
}

// Walked backwards, the old end is the new origin, so it is subtracted from the control points,
// and these trade places. Controls (10, 20) and (30, 20) with end (40, 0) become (-10, 20) and
// (-30, 20) with end (-40, 0).
CCActionInterval* CCBezierBy::reverse() {
    ccBezierConfig r;
    r.endPosition = -m_sConfig.endPosition;
    r.controlPoint_1 = m_sConfig.controlPoint_2 - m_sConfig.endPosition;
    r.controlPoint_2 = m_sConfig.controlPoint_1 - m_sConfig.endPosition;
    return CCBezierBy::create(m_fDuration, r);
}

// ---- CCBezierTo

CCBezierTo* CCBezierTo::create(float t, const ccBezierConfig& c) {
    CCBezierTo* action = new CCBezierTo();
    action->initWithDuration(t, c);
    action->autorelease();
    return action;
}

// The absolute points are kept apart from m_sConfig, which the base uses as relative. Converting
// them in place would subtract a start position again at every restart.
bool CCBezierTo::initWithDuration(float t, const ccBezierConfig& c) {
    CCBezierBy::initWithDuration(t, ccBezierConfig());
    m_sToConfig = c;
    return true;
}

CCObject* CCBezierTo::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCBezierTo* pCopy = ccActionCopyTarget<CCBezierTo>(pZone, pNewZone);
    CCBezierBy::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_sToConfig);
    delete pNewZone;
    return pCopy;
}

// With the node at (100, 50), an absolute end of (140, 50) becomes the offset (40, 0). The base
// call has to run first because it sets m_startPosition.
void CCBezierTo::startWithTarget(CCNode* pTarget) {
    CCBezierBy::startWithTarget(pTarget);
    m_sConfig.controlPoint_1 = m_sToConfig.controlPoint_1 - m_startPosition;
    m_sConfig.controlPoint_2 = m_sToConfig.controlPoint_2 - m_startPosition;
    m_sConfig.endPosition = m_sToConfig.endPosition - m_startPosition;
}

// ---- CCScaleTo

CCScaleTo* CCScaleTo::create(float duration, float s) {
    CCScaleTo* action = new CCScaleTo();
    action->initWithDuration(duration, s);
    action->autorelease();
    return action;
}

CCScaleTo* CCScaleTo::create(float duration, float sx, float sy) {
    CCScaleTo* action = new CCScaleTo();
    action->initWithDuration(duration, sx, sy);
    action->autorelease();
    return action;
}

bool CCScaleTo::initWithDuration(float duration, float s) {
    return initWithDuration(duration, s, s);
}

bool CCScaleTo::initWithDuration(float duration, float sx, float sy) {
    CCActionInterval::initWithDuration(duration);
    m_fEndScaleX = sx;
    m_fEndScaleY = sy;
    return true;
}

CCObject* CCScaleTo::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCScaleTo* pCopy = ccActionCopyTarget<CCScaleTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    delete pNewZone;
    return pCopy;
}

// The end scales stay untouched here, so the same object can be started again from another scale
// and still arrive at them.
void CCScaleTo::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    if (pTarget) {
        m_fStartScaleX = pTarget->getScaleX();
        m_fStartScaleY = pTarget->getScaleY();
        m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
        m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
    }
}

void CCScaleTo::update(float time) {
    if (m_pTarget) {
        m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * time);
        m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * time);
    }
}

// ---- CCScaleBy

CCScaleBy* CCScaleBy::create(float duration, float s) {
    CCScaleBy* action = new CCScaleBy();
    action->initWithDuration(duration, s);
    action->autorelease();
    return action;
}

CCScaleBy* CCScaleBy::create(float duration, float sx, float sy) {
    CCScaleBy* action = new CCScaleBy();
    action->initWithDuration(duration, sx, sy);
    action->autorelease();
    return action;
}

// Adds no fields to CCScaleTo, so it leaves the duration and the factors to the base copy and
// needs no init call of its own.
CCObject* CCScaleBy::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCScaleBy* pCopy = ccActionCopyTarget<CCScaleBy>(pZone, pNewZone);
    CCScaleTo::copyWithZone(pZone);
    delete pNewZone;
    return pCopy;
}

// Replaces the deltas of the base, which treat the end values as scales to reach. A start scale of
// 2 with a factor of 1.5 gives a delta of 2 * 1.5 - 2 = 1, so the node ends at 3. The factors
// themselves are not changed, which keeps restarts and reverse correct.
void CCScaleBy::startWithTarget(CCNode* pTarget) {
    CCScaleTo::startWithTarget(pTarget);
    m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

// Factors are undone by their reciprocals, not by a change of sign: after a factor of 2, a factor
// of 0.5 brings the scale back.
CCActionInterval* CCScaleBy::reverse() {
    return CCScaleBy::create(m_fDuration, 1 / m_fEndScaleX, 1 / m_fEndScaleY);
}

} // namespace engine
