/*
 * Keeps a list of handlers, each wrapping one delegate, and passes back and menu keys to them in
 * order. addDelegate wraps, removeDelegate searches by the wrapped pointer, and dispatchKeypadMSG
 * works on a copy of the list, so call-backs may change the original.
 */
#include "keypad_dispatcher/CCKeypadDispatcher.h"

#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCRetainPtr.h"
#include "keypad_dispatcher/CCKeypadHandler.h"

namespace engine {

CCKeypadDispatcher::CCKeypadDispatcher() : m_pDelegates(new CCArray()) {}

CCKeypadDispatcher::~CCKeypadDispatcher() {
    CC_SAFE_RELEASE(m_pDelegates);
}

void CCKeypadDispatcher::addDelegate(CCKeypadDelegate* pDelegate) {
    if (!pDelegate) {
        return;
    }
    if (CCKeypadHandler* handler = CCKeypadHandler::create(pDelegate)) {
        m_pDelegates->addObject(handler);
    }
}

void CCKeypadDispatcher::removeDelegate(CCKeypadDelegate* pDelegate) {
    if (!pDelegate) {
        return;
    }
    for (unsigned int i = 0; i < m_pDelegates->count(); ++i) {
        CCKeypadHandler* handler = static_cast<CCKeypadHandler*>(m_pDelegates->objectAtIndex(i));
        if (handler->getDelegate() == pDelegate) {
            // Removal shifts later entries down, so the loop ends here rather than go on with a
            // stale index.
            m_pDelegates->removeObjectAtIndex(i);
            return;
        }
    }
}

bool CCKeypadDispatcher::dispatchKeypadMSG(ccKeypadMSGType nMsgType) {
    const unsigned int count = m_pDelegates->count();
    if (count == 0) {
        return false;
    }
    // A snapshot: delegates added or removed by a call-back take effect from the next key.
    std::vector<CCRetainPtr<CCKeypadHandler>> handlers;
    // The retaining pointers keep each handler, and through it a CCObject delegate, alive even if
    // a call-back removes it.
    handlers.reserve(count);
    for (unsigned int i = 0; i < count; ++i) {
        handlers.emplace_back(static_cast<CCKeypadHandler*>(m_pDelegates->objectAtIndex(i)));
    }
    for (CCKeypadHandler* handler : handlers) {
        switch (nMsgType) {
        case kTypeBackClickedMsg:
            handler->getDelegate()->keyBackClicked();
            break;
        case kTypeMenuClickedMsg:
            handler->getDelegate()->keyMenuClicked();
            break;
        }
    }
    return true;
}

} // namespace engine
