#ifndef ENGINE_COCOA_CCRETAINPTR_H
#define ENGINE_COCOA_CCRETAINPTR_H

#include "cocoa/CCHeldPtr.h"

namespace engine {

// How a CCRetainPtr holds its target: a reference of its own.
struct CCRetainHold {
    template <class T> static void take(T* target, T**) { target->retain(); }
    template <class T> static void letGo(T* target, T**) { target->release(); }
};

// An owning pointer to a reference-counted object, for the parts an object keeps as children but also
// hands out: a part a script takes out of the tree stays valid for its owner.
template <class T> using CCRetainPtr = CCHeldPtr<T, CCRetainHold>;

} // namespace engine

#endif
