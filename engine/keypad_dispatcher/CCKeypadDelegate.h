#ifndef ENGINE_KEYPAD_DISPATCHER_CCKEYPADDELEGATE_H
#define ENGINE_KEYPAD_DISPATCHER_CCKEYPADDELEGATE_H

namespace engine {

// Receiver of the device's back and menu keys. Implementers also derive from CCObject.
class CCKeypadDelegate {
public:
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
    virtual ~CCKeypadDelegate() = default;
};

} // namespace engine

#endif
