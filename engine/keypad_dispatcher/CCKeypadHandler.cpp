/*
 * Ties a delegate's lifetime to its handler by retaining the CCObject side of the delegate.
 */
#include "keypad_dispatcher/CCKeypadHandler.h"

namespace engine {

namespace {
CCObject* objectOf(CCKeypadDelegate* pDelegate) {
    // Cross-casts between two unrelated bases; null, or a delegate that is no CCObject, gives null
    // and is not counted.
    return dynamic_cast<CCObject*>(pDelegate);
}
} // namespace

CCKeypadHandler::~CCKeypadHandler() {
    if (CCObject* object = objectOf(m_pDelegate)) {
        object->release();
    }
}

CCKeypadHandler* CCKeypadHandler::create(CCKeypadDelegate* pDelegate) {
    CCKeypadHandler* handler = new CCKeypadHandler();
    if (handler->initWithDelegate(pDelegate)) {
        handler->autorelease();
        return handler;
    }
    handler->release();
    return nullptr;
}

bool CCKeypadHandler::initWithDelegate(CCKeypadDelegate* pDelegate) {
    setDelegate(pDelegate);
    return true;
}

void CCKeypadHandler::setDelegate(CCKeypadDelegate* pDelegate) {
    // Retaining before releasing keeps the object alive when the same delegate is set again.
    if (CCObject* object = objectOf(pDelegate)) {
        object->retain();
    }
    if (CCObject* old = objectOf(m_pDelegate)) {
        old->release();
    }
    m_pDelegate = pDelegate;
}

} // namespace engine
