/*
 * Delivers named notifications to native selectors and script handlers kept together in one
 * ordered array. Registration appends an observer unless the same target and name are already
 * present, and posting copies the array, filters the copy by name and sender, and calls what
 * remains in order of registration. The array holds the reference that keeps an observer alive, so
 * removing one normally destroys it, and its destructor hands the script handler back. The shared
 * centre is created on first use and can be made again after a purge.
 */
#include "support/CCNotificationCenter.h"

#include <cstring>

#include "cocoa/CCArray.h"
#include "cocoa/CCRetainPtr.h"
#include "script_support/CCScriptSupport.h"

namespace engine {

namespace {
CCNotificationCenter* s_sharedNotifCenter = nullptr;

// Gives a script handler back to the script engine that made it.
void releaseHandler(int handler) {
    // Zero means no handler, which is what native observers carry, so their destruction does not
    // reach the script engine.
    if (handler == 0)
        return;
    if (CCScriptEngineProtocol* engine = CCScriptEngineRegistry::sharedRegistry()->getScriptEngine()) {
        engine->releaseScriptHandler(handler);
    }
}
} // namespace

// ---- CCNotificationObserver

CCNotificationObserver::CCNotificationObserver(CCObject* target, SEL_CallFuncO selector, const char* name,
                                               CCObject* obj)
    : m_target(target), m_selector(selector), m_name(name ? name : ""), m_object(obj) {}

CCNotificationObserver::~CCNotificationObserver() {
    releaseHandler(m_nHandler);
}

// A script observer has a null selector, so calling this on one does nothing.
void CCNotificationObserver::performSelector(CCObject* obj) {
    if (m_target && m_selector) {
        (m_target->*m_selector)(obj ? obj : m_object);
    }
}

// ---- CCNotificationCenter

CCNotificationCenter::CCNotificationCenter() : m_observers(new CCArray(3)) {}

CCNotificationCenter::~CCNotificationCenter() {
    // Released by someone other than purgeNotificationCenter (a script's release or delete): the
    // next sharedNotificationCenter makes a new centre.
    if (s_sharedNotifCenter == this) {
        s_sharedNotifCenter = nullptr;
    }
    CC_SAFE_RELEASE(m_observers);
}

CCNotificationCenter* CCNotificationCenter::sharedNotificationCenter() {
    if (!s_sharedNotifCenter) {
        s_sharedNotifCenter = new CCNotificationCenter();
    }
    return s_sharedNotifCenter;
}

// The shared pointer is cleared before the release, so code that asks for the centre while the old
// one is being destroyed gets a new one rather than the dying object.
void CCNotificationCenter::purgeNotificationCenter() {
    CCNotificationCenter* center = s_sharedNotifCenter;
    s_sharedNotifCenter = nullptr;
    CC_SAFE_RELEASE(center);
}

// Targets are compared by address and names by content. Neither the selector nor the sender
// counts, so they cannot tell two registrations apart.
bool CCNotificationCenter::observerExisted(CCObject* target, const char* name) {
    if (!name) {
        return false;
    }
    for (unsigned int i = 0; i < m_observers->count(); ++i) {
        auto* observer = static_cast<CCNotificationObserver*>(m_observers->objectAtIndex(i));
        if (observer->getTarget() == target && std::strcmp(observer->getName(), name) == 0) {
            return true;
        }
    }
    return false;
}

// A second registration for the same target and name is dropped, even with another selector or
// sender; the first stays as it was. To change either, remove the observer first.
void CCNotificationCenter::addObserver(CCObject* target, SEL_CallFuncO selector, const char* name,
                                       CCObject* obj) {
    if (!name || observerExisted(target, name)) {
        return;
    }
    auto* observer = new CCNotificationObserver(target, selector, name, obj);
    m_observers->addObject(observer);
    // The array has its own reference by now; giving up the creator's leaves the array as owner.
    observer->release();
}

void CCNotificationCenter::removeObserver(CCObject* target, const char* name) {
    if (!name) {
        return;
    }
    for (unsigned int i = 0; i < m_observers->count(); ++i) {
        auto* observer = static_cast<CCNotificationObserver*>(m_observers->objectAtIndex(i));
        if (observer->getTarget() == target && std::strcmp(observer->getName(), name) == 0) {
            m_observers->removeObjectAtIndex(i);
            // Stopping at the first match is enough, because both ways of registering refuse a
            // second observer with the same target and name.
            return;
        }
    }
}

int CCNotificationCenter::removeAllObservers(CCObject* target) {
    int removed = 0;
    // Runs from the end so that a removal shifts only entries already visited. The test decrements
    // after comparing, which lets the unsigned index stop cleanly at 0 and handles an empty array.
    for (unsigned int i = m_observers->count(); i-- > 0;) {
        auto* observer = static_cast<CCNotificationObserver*>(m_observers->objectAtIndex(i));
        if (observer->getTarget() == target) {
            m_observers->removeObjectAtIndex(i);
            ++removed;
        }
    }
    return removed;
}

void CCNotificationCenter::registerScriptObserver(CCObject* target, int handler, const char* name) {
    if (!name || observerExisted(target, name)) {
        releaseHandler(handler); // the handler is ours from the call on, and nothing keeps it
        return;
    }
    auto* observer = new CCNotificationObserver(target, nullptr, name, nullptr);
    observer->setHandler(handler);
    m_observers->addObject(observer);
    observer->release();
}

// Script and native observers share one list, so this also removes a native observer registered
// for the same target and name.
void CCNotificationCenter::unregisterScriptObserver(CCObject* target, const char* name) {
    removeObserver(target, name);
}

void CCNotificationCenter::postNotification(const char* name) {
    postNotification(name, nullptr);
}

void CCNotificationCenter::postNotification(const char* name, CCObject* object) {
    if (!name) {
        return;
    }
    // A snapshot, so that call-backs may add and remove observers; the centre itself stays alive
    // even if a call-back purges it.
    const CCRetainPtr<CCNotificationCenter> hold(this);
    // The copy holds its own references, so an observer removed by a call-back stays valid until
    // the loop ends.
    const CCRetainPtr<CCArray> observers(new CCArray(m_observers->count()));
    observers->release(); // the hold's reference is the only one
    observers->addObjectsFromArray(m_observers);
    for (unsigned int i = 0; i < observers->count(); ++i) {
        auto* observer = static_cast<CCNotificationObserver*>(observers->objectAtIndex(i));
        if (std::strcmp(name, observer->getName()) != 0) {
            continue;
        }
        // The sender filter applies only when both sides name one. An observer limited to A is
        // skipped for a post from B, but is called for a post from A or one without a sender.
        if (observer->getObject() != object && observer->getObject() != nullptr && object != nullptr) {
            continue;
        }
        // A non-zero handler selects the script path, which passes only the name; the posted
        // object reaches native selectors alone.
        if (observer->getHandler() != 0) {
            // The observer's own handler: several script observers may share the name.
            if (CCScriptEngineProtocol* engine =
                    CCScriptEngineRegistry::sharedRegistry()->getScriptEngine()) {
                engine->dispatchEvent(observer->getHandler(), name);
            }
        } else {
            observer->performSelector(object);
        }
    }
}

// The first observer registered under the name decides the result, so a native one in front gives
// 0 even when a script observer follows. That 0 differs from the -1 for no observer.
int CCNotificationCenter::getObserverHandlerByName(const char* name) {
    if (!name || name[0] == '\0') {
        return -1;
    }
    for (unsigned int i = 0; i < m_observers->count(); ++i) {
        auto* observer = static_cast<CCNotificationObserver*>(m_observers->objectAtIndex(i));
        if (std::strcmp(observer->getName(), name) == 0) {
            return observer->getHandler();
        }
    }
    return -1;
}

} // namespace engine
