#ifndef ENGINE_PLATFORM_LINUX_CCDEVICEKEYS_H
#define ENGINE_PLATFORM_LINUX_CCDEVICEKEYS_H

#include <SDL2/SDL_events.h>

#include "keypad_dispatcher/CCKeypadDispatcher.h"

namespace engine {

// The device keys of the Linux build: Escape is the back key, F1 the menu key.
// Returns the keypad message for a key press (not for releases or auto-repeats), or 0.
int ccDeviceKeyFromSDLEvent(const SDL_Event& event);

// Hands a device key press to the director's keypad dispatcher. True when the event was one.
bool ccDispatchDeviceKey(const SDL_Event& event);

} // namespace engine

#endif
