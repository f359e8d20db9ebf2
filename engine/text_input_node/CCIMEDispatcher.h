#ifndef ENGINE_TEXT_INPUT_NODE_CCIMEDISPATCHER_H
#define ENGINE_TEXT_INPUT_NODE_CCIMEDISPATCHER_H

#include <vector>

#include "text_input_node/CCIMEDelegate.h"

namespace engine {

// Keeps every text-input delegate, lets one at a time be attached to the keyboard, routes typed text to
// it and broadcasts keyboard notifications to all. Main thread only (creation is thread-safe).
class CCIMEDispatcher {
public:
    static CCIMEDispatcher* sharedDispatcher();

    // Null is ignored; a delegate is kept once, in registration order.
    void registerDelegate(CCIMEDelegate* pDelegate);
    // Also clears the attachment (without didDetachWithIME) when it was attached.
    void unregisterDelegate(CCIMEDelegate* pDelegate);
    bool attachDelegate(CCIMEDelegate* pDelegate);
    bool detachDelegate(CCIMEDelegate* pDelegate);

    // Typed text (UTF-8) for the attached delegate; null or a length <= 0 does nothing.
    void sendInsertText(const char* pText, int nLen);
    void sendDeleteBackward();

    // Reach every registered delegate, attached or not.
    void sendKeyboardWillShow(CCIMEKeyboardNotificationInfo& info);
    void sendKeyboardDidShow(CCIMEKeyboardNotificationInfo& info);
    void sendKeyboardWillHide(CCIMEKeyboardNotificationInfo& info);
    void sendKeyboardDidHide(CCIMEKeyboardNotificationInfo& info);

    bool isRegistered(CCIMEDelegate* pDelegate) const;
    CCIMEDelegate* getAttachedDelegate() const { return m_pAttached; }

private:
    CCIMEDispatcher() = default;
    template <typename Fn> void broadcast(Fn fn);

    std::vector<CCIMEDelegate*> m_delegates;
    CCIMEDelegate* m_pAttached = nullptr;
};

} // namespace engine

#endif
