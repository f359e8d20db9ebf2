/*
 * Actions that do their whole work in one step: step ignores the elapsed time and calls update,
 * where a subclass changes the target's visibility or position. Every copyWithZone obtains the
 * object to fill from ccActionCopyTarget, lets the parent class copy its share, and deletes the
 * temporary zone before returning. That zone pointer starts null, so the delete does nothing when
 * no zone was made.
 */
#include "actions/CCActionInstant.h"

#include "actions/CCActionCopy.h"
#include "base_nodes/CCNode.h"

namespace engine {

namespace {

// Suits actions without parameters, as no init is called; CCPlace needs a position and has its own
// create.
template <typename T> T* createAutoreleased() {
    T* action = new T();
    action->autorelease();
    return action;
}

} // namespace

// ---- CCActionInstant

CCObject* CCActionInstant::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCActionInstant* pRet = ccActionCopyTarget<CCActionInstant>(pZone, pNewZone);
    CCFiniteTimeAction::copyWithZone(pZone);
    delete pNewZone;
    return pRet;
}

bool CCActionInstant::isDone() {
    return true;
}

void CCActionInstant::step(float dt) {
    CC_UNUSED_PARAM(dt);
    // update is virtual, so this one call reaches the subclass's effect.
    update(1.0f);
}

void CCActionInstant::update(float time) {
    CC_UNUSED_PARAM(time);
}

CCFiniteTimeAction* CCActionInstant::reverse() {
    // Serves the subclasses without their own reverse: a reversed toggle toggles back, but a
    // reversed CCPlace goes to the same position, not the earlier one.
    return static_cast<CCFiniteTimeAction*>(copy()->autorelease());
}

// ---- CCShow

CCShow* CCShow::create() {
    return createAutoreleased<CCShow>();
}

CCObject* CCShow::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCShow* pRet = ccActionCopyTarget<CCShow>(pZone, pNewZone);
    CCActionInstant::copyWithZone(pZone);
    delete pNewZone;
    return pRet;
}

void CCShow::update(float time) {
    CC_UNUSED_PARAM(time);
    if (m_pTarget) {
        m_pTarget->setVisible(true);
    }
}

CCFiniteTimeAction* CCShow::reverse() {
    // The opposite action, whatever the visibility was before the show ran.
    return CCHide::create();
}

// ---- CCHide

CCHide* CCHide::create() {
    return createAutoreleased<CCHide>();
}

CCObject* CCHide::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCHide* pRet = ccActionCopyTarget<CCHide>(pZone, pNewZone);
    CCActionInstant::copyWithZone(pZone);
    delete pNewZone;
    return pRet;
}

void CCHide::update(float time) {
    CC_UNUSED_PARAM(time);
    if (m_pTarget) {
        m_pTarget->setVisible(false);
    }
}

CCFiniteTimeAction* CCHide::reverse() {
    return CCShow::create();
}

// ---- CCToggleVisibility

CCToggleVisibility* CCToggleVisibility::create() {
    return createAutoreleased<CCToggleVisibility>();
}

CCObject* CCToggleVisibility::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCToggleVisibility* pRet = ccActionCopyTarget<CCToggleVisibility>(pZone, pNewZone);
    CCActionInstant::copyWithZone(pZone);
    delete pNewZone;
    return pRet;
}

void CCToggleVisibility::update(float time) {
    CC_UNUSED_PARAM(time);
    if (m_pTarget) {
        // Reads the state when the step runs, not when the action is created.
        m_pTarget->setVisible(!m_pTarget->isVisible());
    }
}

// ---- CCPlace

CCPlace* CCPlace::create(const CCPoint& pos) {
    CCPlace* action = new CCPlace();
    action->initWithPosition(pos);
    action->autorelease();
    return action;
}

bool CCPlace::initWithPosition(const CCPoint& pos) {
    m_tPosition = pos;
    return true;
}

CCObject* CCPlace::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCPlace* pRet = ccActionCopyTarget<CCPlace>(pZone, pNewZone);
    CCActionInstant::copyWithZone(pZone);
    // The parent's copy knows nothing of the position, so it is handed over here.
    pRet->initWithPosition(m_tPosition);
    delete pNewZone;
    return pRet;
}

void CCPlace::update(float time) {
    CC_UNUSED_PARAM(time);
    if (m_pTarget) {
        m_pTarget->setPosition(m_tPosition);
    }
}

} // namespace engine
