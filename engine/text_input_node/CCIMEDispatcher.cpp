/*
 * Connects the keyboard to the objects that take text. Each delegate registers itself on
 * construction, and attaching makes one of them the target for typed text and deletions, after the
 * delegates concerned have agreed. Keyboard show and hide notices go to the whole list instead.
 * The list and the attached pointer are not owning, so a delegate's destructor must take it out of
 * both.
 */
#include "text_input_node/CCIMEDispatcher.h"

#include <algorithm>

namespace engine {

// ---- CCIMEDelegate

CCIMEDelegate::CCIMEDelegate() {
    CCIMEDispatcher::sharedDispatcher()->registerDelegate(this);
}

CCIMEDelegate::~CCIMEDelegate() {
    CCIMEDispatcher::sharedDispatcher()->unregisterDelegate(this);
}

bool CCIMEDelegate::attachWithIME() {
    return CCIMEDispatcher::sharedDispatcher()->attachDelegate(this);
}

bool CCIMEDelegate::detachWithIME() {
    return CCIMEDispatcher::sharedDispatcher()->detachDelegate(this);
}

// ---- CCIMEDispatcher

CCIMEDispatcher* CCIMEDispatcher::sharedDispatcher() {
    // Thread-safe one-time creation; kept until the process exits (delegates unregister from their
    // destructors, possibly during static destruction).
    static CCIMEDispatcher* s_instance = new CCIMEDispatcher();
    return s_instance;
}

bool CCIMEDispatcher::isRegistered(CCIMEDelegate* pDelegate) const {
    return pDelegate && std::find(m_delegates.begin(), m_delegates.end(), pDelegate) != m_delegates.end();
}

void CCIMEDispatcher::registerDelegate(CCIMEDelegate* pDelegate) {
    if (!pDelegate || isRegistered(pDelegate)) {
        return;
    }
    m_delegates.push_back(pDelegate);
}

void CCIMEDispatcher::unregisterDelegate(CCIMEDelegate* pDelegate) {
    if (!pDelegate) {
        return;
    }
    auto it = std::find(m_delegates.begin(), m_delegates.end(), pDelegate);
    if (it == m_delegates.end()) {
        return;
    }
    // No didDetachWithIME here: when called from the base destructor, the derived part is already
    // gone and its override could not run.
    if (m_pAttached == pDelegate) {
        m_pAttached = nullptr;
    }
    m_delegates.erase(it);
}

bool CCIMEDispatcher::attachDelegate(CCIMEDelegate* pDelegate) {
    if (!isRegistered(pDelegate)) {
        return false;
    }
    if (m_pAttached) {
        // Both sides are asked before anything changes, so a refusal leaves the old attachment in
        // place. The new delegate is not asked if the old one refuses.
        if (!m_pAttached->canDetachWithIME() || !pDelegate->canAttachWithIME()) {
            return false;
        }
        CCIMEDelegate* old = m_pAttached;
        // Cleared before the callback, so that the old delegate already sees itself as detached.
        m_pAttached = nullptr;
        old->didDetachWithIME();
    } else if (!pDelegate->canAttachWithIME()) {
        return false;
    }
    m_pAttached = pDelegate;
    pDelegate->didAttachWithIME();
    return true;
}

bool CCIMEDispatcher::detachDelegate(CCIMEDelegate* pDelegate) {
    // Only the attached delegate can detach, and it may refuse through canDetachWithIME.
    if (!pDelegate || pDelegate != m_pAttached || !pDelegate->canDetachWithIME()) {
        return false;
    }
    m_pAttached = nullptr;
    pDelegate->didDetachWithIME();
    return true;
}

void CCIMEDispatcher::sendInsertText(const char* pText, int nLen) {
    if (!pText || nLen <= 0 || !m_pAttached) {
        return;
    }
    m_pAttached->insertText(pText, nLen);
}

void CCIMEDispatcher::sendDeleteBackward() {
    if (m_pAttached) {
        m_pAttached->deleteBackward();
    }
}

template <typename Fn> void CCIMEDispatcher::broadcast(Fn fn) {
    // On a copy: a delegate may register or unregister others (or itself) from its notification.
    const std::vector<CCIMEDelegate*> delegates = m_delegates;
    for (CCIMEDelegate* delegate : delegates) {
        // Compares pointers only, so a delegate destroyed by an earlier callback is skipped
        // without being touched. One registered during the loop is not in the copy and first hears
        // the next notice.
        if (isRegistered(delegate)) {
            fn(delegate);
        }
    }
}

void CCIMEDispatcher::sendKeyboardWillShow(CCIMEKeyboardNotificationInfo& info) {
    // The same info object goes to each delegate in turn, so changes made by one are seen by those
    // after it.
    broadcast([&info](CCIMEDelegate* d) { d->keyboardWillShow(info); });
}

void CCIMEDispatcher::sendKeyboardDidShow(CCIMEKeyboardNotificationInfo& info) {
    broadcast([&info](CCIMEDelegate* d) { d->keyboardDidShow(info); });
}

void CCIMEDispatcher::sendKeyboardWillHide(CCIMEKeyboardNotificationInfo& info) {
    broadcast([&info](CCIMEDelegate* d) { d->keyboardWillHide(info); });
}

void CCIMEDispatcher::sendKeyboardDidHide(CCIMEKeyboardNotificationInfo& info) {
    broadcast([&info](CCIMEDelegate* d) { d->keyboardDidHide(info); });
}

} // namespace engine
