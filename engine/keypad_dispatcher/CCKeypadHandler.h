/*
 * Declares the reference-counted wrapper that lets a plain delegate interface be stored in an
 * object array.
 */
#ifndef ENGINE_KEYPAD_DISPATCHER_CCKEYPADHANDLER_H
#define ENGINE_KEYPAD_DISPATCHER_CCKEYPADHANDLER_H

#include "cocoa/CCObject.h"
#include "keypad_dispatcher/CCKeypadDelegate.h"

namespace engine {

// Wraps a keypad delegate; retains the delegate's CCObject.
class CCKeypadHandler : public CCObject {
public:
    ~CCKeypadHandler() override;

    static CCKeypadHandler* create(CCKeypadDelegate* pDelegate);
    virtual bool initWithDelegate(CCKeypadDelegate* pDelegate);

    CCKeypadDelegate* getDelegate() const { return m_pDelegate; }
    void setDelegate(CCKeypadDelegate* pDelegate);

protected:
    CCKeypadHandler() = default;

    // Change it through setDelegate: the destructor releases whatever is here, so a direct write
    // would unbalance the count.
    CCKeypadDelegate* m_pDelegate = nullptr;
};

} // namespace engine

#endif
