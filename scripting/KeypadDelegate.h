#ifndef SCRIPTING_KEYPAD_DELEGATE_H
#define SCRIPTING_KEYPAD_DELEGATE_H

#include "cocoa/CCObject.h"
#include "keypad_dispatcher/CCKeypadDelegate.h"

namespace engine {

// Turns the device's back and menu keys into calls of the global script functions
// "KeyBackClicked" and "KeyMenuClicked". Creating it requires the script module "Keypad", which
// defines them. Added once to the director's keypad dispatcher at start-up.
class KeypadDelegate : public CCKeypadDelegate, public CCObject {
public:
    KeypadDelegate();

    void keyBackClicked() override;
    void keyMenuClicked() override;
};

} // namespace engine

#endif
