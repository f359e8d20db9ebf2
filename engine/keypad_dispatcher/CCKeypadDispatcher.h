#ifndef ENGINE_KEYPAD_DISPATCHER_CCKEYPADDISPATCHER_H
#define ENGINE_KEYPAD_DISPATCHER_CCKEYPADDISPATCHER_H

#include "cocoa/CCObject.h"
#include "keypad_dispatcher/CCKeypadDelegate.h"

namespace engine {

class CCArray;

enum ccKeypadMSGType {
    kTypeBackClickedMsg = 1,
    kTypeMenuClickedMsg = 2,
};

// Keeps the objects that want the back and menu keys. Delegates may add or remove delegates while a
// key is being dispatched; those changes take effect after the dispatch.
class CCKeypadDispatcher : public CCObject {
public:
    CCKeypadDispatcher();
    ~CCKeypadDispatcher() override;

    // A null delegate is ignored; a delegate added twice gets two handlers.
    void addDelegate(CCKeypadDelegate* pDelegate);
    // Removes the first handler of the delegate.
    void removeDelegate(CCKeypadDelegate* pDelegate);

    // Calls keyBackClicked or keyMenuClicked on every registered delegate, in registration order.
    // Returns whether any delegate was registered.
    bool dispatchKeypadMSG(ccKeypadMSGType nMsgType);

    // The registered CCKeypadHandler objects.
    CCArray* getHandlers() const { return m_pDelegates; }

private:
    CCArray* m_pDelegates;
};

} // namespace engine

#endif
