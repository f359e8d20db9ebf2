/*
 * Instant actions that write a stored flag to a sprite's horizontal or vertical flip. The flag is
 * set when the action is made, carried into copies, and applied when update runs on the current
 * target. It is an absolute value and not a toggle, so running the same action twice changes
 * nothing more.
 */
#include "actions/CCActionFlip.h"

#include "actions/CCActionCopy.h"
#include "sprite_nodes/CCSprite.h"

namespace engine {

// ---- CCFlipX

CCFlipX* CCFlipX::create(bool x) {
    CCFlipX* action = new CCFlipX();
    action->initWithFlipX(x);
    action->autorelease();
    return action;
}

bool CCFlipX::initWithFlipX(bool x) {
    m_bFlipX = x;
    return true;
}

CCObject* CCFlipX::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCFlipX* pRet = ccActionCopyTarget<CCFlipX>(pZone, pNewZone);
    CCActionInstant::copyWithZone(pZone);
    pRet->initWithFlipX(m_bFlipX);
    delete pNewZone;
    return pRet;
}

void CCFlipX::update(float time) {
    CC_UNUSED_PARAM(time);
    // The cast gives null for a missing target as well as for a node that is not a sprite.
    if (CCSprite* sprite = dynamic_cast<CCSprite*>(m_pTarget.get())) {
        sprite->setFlipX(m_bFlipX);
    }
}

CCFiniteTimeAction* CCFlipX::reverse() {
    // Negates the stored flag without looking at the sprite's earlier state.
    return CCFlipX::create(!m_bFlipX);
}

// ---- CCFlipY

CCFlipY* CCFlipY::create(bool y) {
    CCFlipY* action = new CCFlipY();
    action->initWithFlipY(y);
    action->autorelease();
    return action;
}

bool CCFlipY::initWithFlipY(bool y) {
    m_bFlipY = y;
    return true;
}

CCObject* CCFlipY::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCFlipY* pRet = ccActionCopyTarget<CCFlipY>(pZone, pNewZone);
    CCActionInstant::copyWithZone(pZone);
    pRet->initWithFlipY(m_bFlipY);
    delete pNewZone;
    return pRet;
}

void CCFlipY::update(float time) {
    CC_UNUSED_PARAM(time);
    if (CCSprite* sprite = dynamic_cast<CCSprite*>(m_pTarget.get())) {
        sprite->setFlipY(m_bFlipY);
    }
}

CCFiniteTimeAction* CCFlipY::reverse() {
    return CCFlipY::create(!m_bFlipY);
}

} // namespace engine
