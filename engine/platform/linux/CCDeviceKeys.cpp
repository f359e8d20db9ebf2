/*
 * Picks the presses of two keys out of the SDL events and sends them on as keypad messages.
 */
#include "platform/linux/CCDeviceKeys.h"

#include "CCDirector.h"

namespace engine {

int ccDeviceKeyFromSDLEvent(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat)
        return 0;
    switch (event.key.keysym.sym) {
    case SDLK_ESCAPE:
        return kTypeBackClickedMsg;
    case SDLK_F1:
        return kTypeMenuClickedMsg;
    default:
        return 0;
    }
}

bool ccDispatchDeviceKey(const SDL_Event& event) {
    const int key = ccDeviceKeyFromSDLEvent(event);
    // 0 means "not a device key", so this relies on the keypad messages being non-zero.
    if (!key)
        return false;
    CCDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMSG(static_cast<ccKeypadMSGType>(key));
    return true;
}

} // namespace engine
