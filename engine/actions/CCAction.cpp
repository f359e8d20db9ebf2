/*
 * Provides the base action, whose state is a target, an original target and a tag, and two actions
 * built on it. One passes scaled time on to an inner action, and the other moves its target
 * against the movement of a followed node. Callers start an action with a node, step it until
 * isDone, then stop it. Copying runs down the class chain through a zone: the most derived class
 * allocates the object, and each base then fills its own fields in that same object.
 */
#include "actions/CCAction.h"

#include "CCDirector.h"
#include "actions/CCActionInterval.h"
#include "base_nodes/CCNode.h"
#include "support/CCPointExtension.h"

namespace engine {

// ---- CCAction

CCAction::CCAction() = default;
CCAction::~CCAction() = default;

void CCAction::setTarget(CCNode* pTarget) {
    m_pTarget = pTarget;
}

void CCAction::setOriginalTarget(CCNode* pOriginalTarget) {
    m_pOriginalTarget = pOriginalTarget;
}

CCAction* CCAction::create() {
    CCAction* action = new CCAction();
    action->autorelease();
    return action;
}

// Copies only the tag, so a copy starts without any target. The caller owns the reference to a
// newly made object; it is not autoreleased here.
CCObject* CCAction::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCAction* pRet = nullptr;
    if (pZone && pZone->m_pCopyObject) {
        pRet = static_cast<CCAction*>(pZone->m_pCopyObject);
    } else {
        pRet = new CCAction();
        pNewZone = new CCZone(pRet);
    }
    pRet->m_nTag = m_nTag;
    delete pNewZone;
    return pRet;
}

// A plain action has no duration, so it counts as finished at once; timed actions must override
// this.
bool CCAction::isDone() {
    return true;
}

void CCAction::startWithTarget(CCNode* pTarget) {
    m_pOriginalTarget = m_pTarget = pTarget;
}

void CCAction::stop() {
    m_pTarget = nullptr;
}

void CCAction::step(float dt) {
    CC_UNUSED_PARAM(dt);
}

void CCAction::update(float time) {
    CC_UNUSED_PARAM(time);
}

// ---- CCFiniteTimeAction

CCFiniteTimeAction* CCFiniteTimeAction::reverse() {
    // There is no general way to run backwards, so callers must check for null, as
    // CCSpeed::reverse does.
    return nullptr;
}

// ---- CCSpeed

CCSpeed::~CCSpeed() {
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCSpeed* CCSpeed::create(CCActionInterval* pAction, float fSpeed) {
    CCSpeed* speed = new CCSpeed();
    if (speed->initWithAction(pAction, fSpeed)) {
        speed->autorelease();
        return speed;
    }
    delete speed;
    return nullptr;
}

bool CCSpeed::initWithAction(CCActionInterval* pAction, float fSpeed) {
    // A speed action always drives an inner action.
    if (!pAction) {
        return false;
    }
    setInnerAction(pAction);
    m_fSpeed = fSpeed;
    return true;
}

void CCSpeed::setInnerAction(CCActionInterval* pAction) {
    if (m_pInnerAction != pAction) {
        // Retain comes before release because the old inner action might hold the last reference
        // to the new one.
        CC_SAFE_RETAIN(pAction);
        CC_SAFE_RELEASE(m_pInnerAction);
        m_pInnerAction = pAction;
    }
}

CCObject* CCSpeed::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCSpeed* pRet = nullptr;
    if (pZone && pZone->m_pCopyObject) {
        pRet = static_cast<CCSpeed*>(pZone->m_pCopyObject);
    } else {
        pRet = new CCSpeed();
        // The new zone replaces pZone so that the base call below writes into pRet instead of
        // allocating an object of its own.
        pZone = pNewZone = new CCZone(pRet);
    }
    CCAction::copyWithZone(pZone);
    // The inner action is copied, not shared, since two speed actions stepping one inner action
    // would both advance its progress. Autorelease gives up the copy's first reference;
    // initWithAction takes its own.
    CCActionInterval* inner = static_cast<CCActionInterval*>(m_pInnerAction->copy());
    inner->autorelease();
    pRet->initWithAction(inner, m_fSpeed);
    delete pNewZone;
    return pRet;
}

void CCSpeed::startWithTarget(CCNode* pTarget) {
    CCAction::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

// The inner action is stopped too, so its own clean-up runs, such as CCAnimate putting back the
// original frame.
void CCSpeed::stop() {
    m_pInnerAction->stop();
    CCAction::stop();
}

void CCSpeed::step(float dt) {
    // With a speed of 2, a frame of 0.02 s reaches the inner action as 0.04 s, so a one-second
    // action ends after half a second.
    m_pInnerAction->step(dt * m_fSpeed);
}

bool CCSpeed::isDone() {
    return m_pInnerAction->isDone();
}

CCSpeed* CCSpeed::reverse() {
    CCActionInterval* reversed = m_pInnerAction->reverse();
    return reversed ? CCSpeed::create(reversed, m_fSpeed) : nullptr;
}

// ---- CCFollow

CCFollow::~CCFollow() {
    CC_SAFE_RELEASE(m_pobFollowedNode);
}

CCFollow* CCFollow::create(CCNode* pFollowedNode, const CCRect& rect) {
    CCFollow* follow = new CCFollow();
    if (follow->initWithTarget(pFollowedNode, rect)) {
        follow->autorelease();
        return follow;
    }
    delete follow;
    return nullptr;
}

// Accepts a null node: step then does nothing and isDone is true. The window size is read only
// here, so a later change of it does not move the boundaries.
bool CCFollow::initWithTarget(CCNode* pFollowedNode, const CCRect& rect) {
    CC_SAFE_RETAIN(pFollowedNode);
    CC_SAFE_RELEASE(m_pobFollowedNode);
    m_pobFollowedNode = pFollowedNode;
    m_bBoundarySet = !rect.equals(CCRectZero);
    m_bBoundaryFullyCovered = false;

    CCSize winSize = CCDirector::sharedDirector()->getWinSize();
    m_obFullScreenSize = CCPoint(winSize.width, winSize.height);
    m_obHalfScreenSize = m_obFullScreenSize * 0.5f;

    if (m_bBoundarySet) {
        // The boundaries limit the target's position, not the node's. For a world from x 0 to 1000
        // on a screen 480 wide, left is -520 and right is 0.
        m_fLeftBoundary = -((rect.origin.x + rect.size.width) - m_obFullScreenSize.x);
        m_fRightBoundary = -rect.origin.x;
        m_fTopBoundary = -rect.origin.y;
        m_fBottomBoundary = -((rect.origin.y + rect.size.height) - m_obFullScreenSize.y);

        // A world narrower (lower) than the screen stays centred.
        if (m_fRightBoundary < m_fLeftBoundary) {
            // A world 300 wide from x 0 on a 480 screen gives left 180 and right 0; both become
            // 90, which leaves equal margins.
            m_fRightBoundary = m_fLeftBoundary = (m_fLeftBoundary + m_fRightBoundary) / 2;
        }
        if (m_fTopBoundary < m_fBottomBoundary) {
            m_fTopBoundary = m_fBottomBoundary = (m_fTopBoundary + m_fBottomBoundary) / 2;
        }
        // Both axes must have collapsed to one value; with only one collapsed, step still has to
        // scroll along the other.
        if ((m_fTopBoundary == m_fBottomBoundary) && (m_fLeftBoundary == m_fRightBoundary)) {
            m_bBoundaryFullyCovered = true;
        }
    }
    return true;
}

CCObject* CCFollow::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCFollow* pRet = nullptr;
    if (pZone && pZone->m_pCopyObject) {
        pRet = static_cast<CCFollow*>(pZone->m_pCopyObject);
    } else {
        pRet = new CCFollow();
        pZone = pNewZone = new CCZone(pRet);
    }
    CCAction::copyWithZone(pZone);
    // The copy follows the same node and takes its own reference to it. The boundaries are copied
    // as they stand, not recomputed.
    CC_SAFE_RETAIN(m_pobFollowedNode);
    CC_SAFE_RELEASE(pRet->m_pobFollowedNode);
    pRet->m_pobFollowedNode = m_pobFollowedNode;
    pRet->m_bBoundarySet = m_bBoundarySet;
    pRet->m_bBoundaryFullyCovered = m_bBoundaryFullyCovered;
    pRet->m_obHalfScreenSize = m_obHalfScreenSize;
    pRet->m_obFullScreenSize = m_obFullScreenSize;
    pRet->m_fLeftBoundary = m_fLeftBoundary;
    pRet->m_fRightBoundary = m_fRightBoundary;
    pRet->m_fTopBoundary = m_fTopBoundary;
    pRet->m_fBottomBoundary = m_fBottomBoundary;
    delete pNewZone;
    return pRet;
}

void CCFollow::step(float dt) {
    CC_UNUSED_PARAM(dt);
    // Nothing to follow, or the world fits on the screen: the target stays where it is.
    if (!m_pobFollowedNode || !m_pTarget || (m_bBoundarySet && m_bBoundaryFullyCovered)) {
        return;
    }
    // With a half width of 240, a node at x 600 puts the target at -360. A node at x 100 gives
    // 140, which a right boundary of 0 cuts back to 0.
    CCPoint tempPos = m_obHalfScreenSize - m_pobFollowedNode->getPosition();
    if (m_bBoundarySet) {
        m_pTarget->setPosition(ccp(clampf(tempPos.x, m_fLeftBoundary, m_fRightBoundary),
                                   clampf(tempPos.y, m_fBottomBoundary, m_fTopBoundary)));
    } else {
        m_pTarget->setPosition(tempPos);
    }
}

bool CCFollow::isDone() {
    return !m_pobFollowedNode || !m_pobFollowedNode->isRunning();
}

// The followed node stays retained after the stop, until the action is destroyed or initialised
// again.
void CCFollow::stop() {
    m_pTarget = nullptr;
    CCAction::stop();
}

} // namespace engine
