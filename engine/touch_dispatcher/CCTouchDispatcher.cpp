/*
 * Passes each phase of a touch set first to the targeted handlers, touch by touch, and then gives
 * what was not swallowed to the standard handlers as one set. The four phase methods check the
 * dispatch switch and lead into touches(), which does the delivery under a lock. While the lock is
 * set, adding, removing and clearing delegates only fill queues or set flags, so the two handler
 * lists keep their members during a phase; touches() applies the queues once it has unlocked.
 * Among targeted handlers, later phases reach only those that claimed the touch at began.
 */
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>

#include "cocoa/CCArray.h"
#include "cocoa/CCSet.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchHandler.h"

namespace engine {

namespace {
// The handlers of a list at this moment, retained until the snapshot goes away.
class HandlerSnapshot {
public:
    explicit HandlerSnapshot(CCArray* pArray) {
        m_handlers.reserve(pArray->count());
        for (unsigned int i = 0; i < pArray->count(); ++i) {
            CCTouchHandler* handler = static_cast<CCTouchHandler*>(pArray->objectAtIndex(i));
            // The list drops its own reference when a handler is removed, so this one keeps the
            // pointer valid for the walk.
            handler->retain();
            m_handlers.push_back(handler);
        }
    }
    ~HandlerSnapshot() {
        for (CCTouchHandler* handler : m_handlers) {
            handler->release();
        }
    }
    // A copy would release the same handlers a second time.
    HandlerSnapshot(const HandlerSnapshot&) = delete;
    HandlerSnapshot& operator=(const HandlerSnapshot&) = delete;

    const std::vector<CCTouchHandler*>& handlers() const { return m_handlers; }

private:
    std::vector<CCTouchHandler*> m_handlers;
};
} // namespace

CCTouchDispatcher::~CCTouchDispatcher() {
    CC_SAFE_RELEASE(m_pTargetedHandlers);
    CC_SAFE_RELEASE(m_pStandardHandlers);
    CC_SAFE_RELEASE(m_pHandlersToAdd);
}

// Creates the three arrays that the other methods use without a null check, so it must run before
// a delegate is added or a touch delivered. The destructor releases them.
bool CCTouchDispatcher::init() {
    m_bDispatchEvents = true;
    m_pTargetedHandlers = new CCArray(8);
    m_pStandardHandlers = new CCArray(4);
    m_pHandlersToAdd = new CCArray(8);
    m_handlersToRemove.clear();
    m_handlersToRemove.reserve(8);
    m_bToRemove = false;
    m_bToAdd = false;
    m_bToQuit = false;
    m_bLocked = false;
    return true;
}

// Keeps the list ascending: u counts the handlers with a lower priority and becomes the insert
// position. With priorities 0, 5 and 10, adding a 5 gives u = 1, so the newcomer goes ahead of the
// handler of equal priority. The loop runs to the end because the same delegate may sit anywhere
// in the list.
void CCTouchDispatcher::forceAddHandler(CCTouchHandler* pHandler, CCArray* pArray) {
    unsigned int u = 0;
    for (unsigned int i = 0; i < pArray->count(); ++i) {
        CCTouchHandler* h = static_cast<CCTouchHandler*>(pArray->objectAtIndex(i));
        if (h->getDelegate() == pHandler->getDelegate()) {
            return; // already registered: the first handler stays
        }
        if (h->getPriority() < pHandler->getPriority()) {
            ++u;
        }
    }
    pArray->insertObject(pHandler, u);
}

void CCTouchDispatcher::addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority) {
    if (!pDelegate) {
        return; // a handler without a delegate could not be called
    }
    CCTouchHandler* pHandler = CCStandardTouchHandler::create(pDelegate, nPriority);
    if (!m_bLocked) {
        forceAddHandler(pHandler, m_pStandardHandlers);
        return;
    }
    // During a phase the delegate may be waiting for removal while its handler is still in a list.
    // Dropping that request is enough to keep it registered, with its old priority; the handler
    // made above is then not used.
    auto queued = std::find(m_handlersToRemove.begin(), m_handlersToRemove.end(), pDelegate);
    if (queued != m_handlersToRemove.end()) {
        // A pending removal is cancelled; the delegate keeps its handler.
        m_handlersToRemove.erase(queued);
        return;
    }
    m_pHandlersToAdd->addObject(pHandler);
    m_bToAdd = true;
}

void CCTouchDispatcher::addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority,
                                            bool bSwallowsTouches) {
    if (!pDelegate) {
        return; // a handler without a delegate could not be called
    }
    CCTouchHandler* pHandler = CCTargetedTouchHandler::create(pDelegate, nPriority, bSwallowsTouches);
    if (!m_bLocked) {
        forceAddHandler(pHandler, m_pTargetedHandlers);
        return;
    }
    auto queued = std::find(m_handlersToRemove.begin(), m_handlersToRemove.end(), pDelegate);
    if (queued != m_handlersToRemove.end()) {
        m_handlersToRemove.erase(queued);
        return;
    }
    m_pHandlersToAdd->addObject(pHandler);
    m_bToAdd = true;
}

CCTouchHandler* CCTouchDispatcher::findHandler(CCArray* pArray, CCTouchDelegate* pDelegate) {
    for (unsigned int i = 0; i < pArray->count(); ++i) {
        CCTouchHandler* h = static_cast<CCTouchHandler*>(pArray->objectAtIndex(i));
        if (h->getDelegate() == pDelegate) {
            return h;
        }
    }
    return nullptr;
}

// Looks at the targeted list first, so for a delegate in both lists the targeted handler is
// returned. Pending handlers are not searched.
CCTouchHandler* CCTouchDispatcher::findHandler(CCTouchDelegate* pDelegate) {
    if (CCTouchHandler* h = findHandler(m_pTargetedHandlers, pDelegate)) {
        return h;
    }
    return findHandler(m_pStandardHandlers, pDelegate);
}

// Checks both lists, since one delegate may be registered as standard and as targeted.
void CCTouchDispatcher::forceRemoveDelegate(CCTouchDelegate* pDelegate) {
    if (CCTouchHandler* h = findHandler(m_pStandardHandlers, pDelegate)) {
        m_pStandardHandlers->removeObject(h);
    }
    if (CCTouchHandler* h = findHandler(m_pTargetedHandlers, pDelegate)) {
        m_pTargetedHandlers->removeObject(h);
    }
}

void CCTouchDispatcher::removeDelegate(CCTouchDelegate* pDelegate) {
    if (!pDelegate) {
        return;
    }
    if (!m_bLocked) {
        forceRemoveDelegate(pDelegate);
        return;
    }
    if (CCTouchHandler* pending = findHandler(m_pHandlersToAdd, pDelegate)) {
        // A pending addition is cancelled.
        m_pHandlersToAdd->removeObject(pending);
        return;
    }
    // The list entry stays until the phase ends; only the delegate's address is queued, and it is
    // later used for comparison alone.
    m_handlersToRemove.push_back(pDelegate);
    m_bToRemove = true;
}

void CCTouchDispatcher::forceRemoveAllDelegates() {
    m_pStandardHandlers->removeAllObjects();
    m_pTargetedHandlers->removeAllObjects();
}

void CCTouchDispatcher::clearAllDelegates() {
    if (!m_bLocked) {
        forceRemoveAllDelegates();
    } else {
        // The lists are emptied at the end of touches(), after the queued removals and additions.
        m_bToQuit = true;
    }
}

// Sorts the array's storage in place. Only pointers change position, so no reference count is
// touched, and handlers of equal priority keep their order.
void CCTouchDispatcher::rearrangeHandlers(CCArray* pArray) {
    std::stable_sort(pArray->data->arr, pArray->data->arr + pArray->data->num, [](CCObject* a, CCObject* b) {
        return static_cast<CCTouchHandler*>(a)->getPriority() <
               static_cast<CCTouchHandler*>(b)->getPriority();
    });
}

void CCTouchDispatcher::setPriority(int nPriority, CCTouchDelegate* pDelegate) {
    CCTouchHandler* handler = findHandler(pDelegate);
    if (!handler || handler->getPriority() == nPriority) {
        return;
    }
    // During a phase the new order takes effect with the next snapshot, not in a walk already
    // under way.
    handler->setPriority(nPriority);
    rearrangeHandlers(m_pTargetedHandlers);
    rearrangeHandlers(m_pStandardHandlers);
}

void CCTouchDispatcher::touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex) {
    if (!pTouches || uIndex >= ccTouchMax) {
        return;
    }
    m_bLocked = true;

    const unsigned int uTargetedHandlersCount = m_pTargetedHandlers->count();
    const unsigned int uStandardHandlersCount = m_pStandardHandlers->count();
    // A copy is made only when both lists have handlers: swallowed touches must then be missing
    // from the standard set, while pTouches itself is being iterated and must not change.
    // Otherwise the caller's set is used as it is.
    const bool bNeedsMutableSet = uTargetedHandlersCount && uStandardHandlersCount;
    CCSet* pMutableTouches = bNeedsMutableSet ? pTouches->mutableCopy() : pTouches;

    // Handlers are walked on a snapshot: a handler removed meanwhile stays alive until the phase ends.
    if (uTargetedHandlersCount > 0) {
        HandlerSnapshot targeted(m_pTargetedHandlers);
        for (CCSetIterator setIter = pTouches->begin(); setIter != pTouches->end(); ++setIter) {
            CCTouch* pTouch = static_cast<CCTouch*>(*setIter);
            // Handlers are tried in ascending priority. If a swallowing handler of priority 0
            // claims touch A but not B, a handler of priority 1 is offered only B, and the
            // standard handlers get a set holding B alone.
            for (CCTouchHandler* handler : targeted.handlers()) {
                CCTargetedTouchHandler* pHandler = static_cast<CCTargetedTouchHandler*>(handler);
                CCTouchDelegate* delegate = pHandler->getDelegate();
                bool bClaimed = false;
                if (uIndex == CCTOUCHBEGAN) {
                    bClaimed = delegate->ccTouchBegan(pTouch, pEvent);
                    if (bClaimed) {
                        pHandler->getClaimedTouches()->addObject(pTouch);
                    }
                } else if (pHandler->getClaimedTouches()->containsObject(pTouch)) {
                    // A claim made at began counts in the later phases too, so a swallowed touch
                    // stays hidden from the handlers behind it until it ends.
                    bClaimed = true;
                    switch (uIndex) {
                    case CCTOUCHMOVED:
                        delegate->ccTouchMoved(pTouch, pEvent);
                        break;
                    case CCTOUCHENDED:
                        delegate->ccTouchEnded(pTouch, pEvent);
                        pHandler->getClaimedTouches()->removeObject(pTouch);
                        break;
                    case CCTOUCHCANCELLED:
                        delegate->ccTouchCancelled(pTouch, pEvent);
                        pHandler->getClaimedTouches()->removeObject(pTouch);
                        break;
                    default:
                        break;
                    }
                }
                if (bClaimed && pHandler->isSwallowsTouches()) {
                    if (bNeedsMutableSet) {
                        pMutableTouches->removeObject(pTouch);
                    }
                    break;
                }
            }
        }
    }

    // When every touch was swallowed the set is empty and the standard handlers get no call.
    if (uStandardHandlersCount > 0 && pMutableTouches->count() > 0) {
        HandlerSnapshot standard(m_pStandardHandlers);
        for (CCTouchHandler* pHandler : standard.handlers()) {
            CCTouchDelegate* delegate = pHandler->getDelegate();
            switch (uIndex) {
            case CCTOUCHBEGAN:
                delegate->ccTouchesBegan(pMutableTouches, pEvent);
                break;
            case CCTOUCHMOVED:
                delegate->ccTouchesMoved(pMutableTouches, pEvent);
                break;
            case CCTOUCHENDED:
                delegate->ccTouchesEnded(pMutableTouches, pEvent);
                break;
            case CCTOUCHCANCELLED:
                delegate->ccTouchesCancelled(pMutableTouches, pEvent);
                break;
            default:
                break;
            }
        }
    }

    if (bNeedsMutableSet) {
        pMutableTouches->release();
    }

    // Unlocked before the queues are applied, so a delegate call made while handlers are being
    // released acts on the lists at once instead of filling queues that are being emptied.
    m_bLocked = false;

    if (m_bToRemove) {
        m_bToRemove = false;
        std::vector<CCTouchDelegate*> toRemove;
        toRemove.swap(m_handlersToRemove);
        for (CCTouchDelegate* delegate : toRemove) {
            forceRemoveDelegate(delegate);
        }
    }

    if (m_bToAdd) {
        m_bToAdd = false;
        // The snapshot's references keep the pending handlers alive once the array is emptied. The
        // array mixes both kinds, so the dynamic type decides the list.
        HandlerSnapshot toAdd(m_pHandlersToAdd);
        m_pHandlersToAdd->removeAllObjects();
        for (CCTouchHandler* handler : toAdd.handlers()) {
            if (dynamic_cast<CCTargetedTouchHandler*>(handler)) {
                forceAddHandler(handler, m_pTargetedHandlers);
            } else {
                forceAddHandler(handler, m_pStandardHandlers);
            }
        }
    }

    if (m_bToQuit) {
        m_bToQuit = false;
        forceRemoveAllDelegates();
    }
}

void CCTouchDispatcher::touchesBegan(CCSet* touches, CCEvent* pEvent) {
    if (m_bDispatchEvents) {
        this->touches(touches, pEvent, CCTOUCHBEGAN);
    }
}

void CCTouchDispatcher::touchesMoved(CCSet* touches, CCEvent* pEvent) {
    if (m_bDispatchEvents) {
        this->touches(touches, pEvent, CCTOUCHMOVED);
    }
}

void CCTouchDispatcher::touchesEnded(CCSet* touches, CCEvent* pEvent) {
    if (m_bDispatchEvents) {
        this->touches(touches, pEvent, CCTOUCHENDED);
    }
}

void CCTouchDispatcher::touchesCancelled(CCSet* touches, CCEvent* pEvent) {
    if (m_bDispatchEvents) {
        this->touches(touches, pEvent, CCTOUCHCANCELLED);
    }
}

} // namespace engine
