#ifndef ENGINE_ACTIONS_CCACTIONCOPY_H
#define ENGINE_ACTIONS_CCACTIONCOPY_H

// Shared steps of the actions' copyWithZone.

#include "cocoa/CCObject.h"

namespace engine {

// The object a copyWithZone fills: the zone's object when a subclass is copying; otherwise a new T,
// with a new zone carrying it stored in both pZone and pNewZone (the caller deletes pNewZone).
template <typename T> T* ccActionCopyTarget(CCZone*& pZone, CCZone*& pNewZone) {
    if (pZone && pZone->m_pCopyObject) {
        return static_cast<T*>(pZone->m_pCopyObject);
    }
    T* copy = new T();
    pZone = pNewZone = new CCZone(copy);
    return copy;
}

// A whole copyWithZone: the copy target, Base's copy into it, then init(copy) for T's own fields.
template <typename T, typename Base, typename Init>
CCObject* ccActionCopyWith(T* self, CCZone* pZone, Init init) {
    CCZone* pNewZone = nullptr;
    T* pCopy = ccActionCopyTarget<T>(pZone, pNewZone);
    self->Base::copyWithZone(pZone);
    init(pCopy);
    delete pNewZone;
    return pCopy;
}

// An autoreleased copy of an inner action, for a container's copy to retain.
template <typename T> T* ccAutoreleasedCopy(T* action) {
    return static_cast<T*>(action->copy()->autorelease());
}

} // namespace engine

#endif
