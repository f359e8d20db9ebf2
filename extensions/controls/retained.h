#ifndef EXTENSIONS_CONTROLS_RETAINED_H
#define EXTENSIONS_CONTROLS_RETAINED_H

#include "platform/CCPlatformMacros.h"

namespace engine {
namespace extension {

// A retaining setter's body: retain the new object before releasing the old, so that setting the same
// object again is safe.
template <typename T> void assignRetained(T*& slot, T* object) {
    CC_SAFE_RETAIN(object);
    CC_SAFE_RELEASE(slot);
    slot = object;
}

} // namespace extension
} // namespace engine

#endif
