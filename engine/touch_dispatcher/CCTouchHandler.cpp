/*
 * Ties the lifetime of a touch delegate to the handler that wraps it. The delegate type has no
 * reference count of its own, so a cast finds its CCObject side, which is retained when set and
 * released when replaced or when the handler dies. The create functions return autoreleased
 * handlers, so whoever keeps one must retain it.
 */
#include "touch_dispatcher/CCTouchHandler.h"

#include "cocoa/CCSet.h"

namespace engine {

namespace {
// Gives null for a null delegate and for one that has no CCObject base; such a delegate is stored
// but not retained.
CCObject* objectOf(CCTouchDelegate* pDelegate) {
    return dynamic_cast<CCObject*>(pDelegate);
}
} // namespace

// ---- CCTouchHandler

CCTouchHandler::~CCTouchHandler() {
    if (CCObject* object = objectOf(m_pDelegate)) {
        object->release();
    }
}

bool CCTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority) {
    setDelegate(pDelegate);
    m_nPriority = nPriority;
    return true;
}

void CCTouchHandler::setDelegate(CCTouchDelegate* pDelegate) {
    // Retaining first lets the current delegate be set again without being destroyed in between.
    if (CCObject* object = objectOf(pDelegate)) {
        object->retain();
    }
    if (CCObject* old = objectOf(m_pDelegate)) {
        old->release();
    }
    m_pDelegate = pDelegate;
}

// ---- CCStandardTouchHandler

CCStandardTouchHandler* CCStandardTouchHandler::create(CCTouchDelegate* pDelegate, int nPriority) {
    CCStandardTouchHandler* handler = new CCStandardTouchHandler();
    handler->initWithDelegate(pDelegate, nPriority);
    handler->autorelease();
    return handler;
}

// ---- CCTargetedTouchHandler

CCTargetedTouchHandler::~CCTargetedTouchHandler() {
    CC_SAFE_RELEASE(m_pClaimedTouches);
}

CCTargetedTouchHandler* CCTargetedTouchHandler::create(CCTouchDelegate* pDelegate, int nPriority,
                                                       bool bSwallow) {
    CCTargetedTouchHandler* handler = new CCTargetedTouchHandler();
    handler->initWithDelegate(pDelegate, nPriority, bSwallow);
    handler->autorelease();
    return handler;
}

bool CCTargetedTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow) {
    CCTouchHandler::initWithDelegate(pDelegate, nPriority);
    if (!m_pClaimedTouches) {
        m_pClaimedTouches = new CCSet();
    }
    m_bSwallowsTouches = bSwallow;
    return true;
}

} // namespace engine
