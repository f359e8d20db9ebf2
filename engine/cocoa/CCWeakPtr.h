#ifndef ENGINE_COCOA_CCWEAKPTR_H
#define ENGINE_COCOA_CCWEAKPTR_H

#include <algorithm>
#include <vector>

#include "cocoa/CCHeldPtr.h"

namespace engine {

// The pointers elsewhere that name an object without owning it; the object nulls them as it goes, so a
// part a script keeps after deleting its owner finds null instead of freed memory.
template <class T> class CCWeakSlots {
public:
    CCWeakSlots() = default;
    // A copied object starts with nobody pointing at it.
    CCWeakSlots(const CCWeakSlots&) {}
    CCWeakSlots& operator=(const CCWeakSlots&) { return *this; }
    ~CCWeakSlots() { clear(); }

    void add(T** slot) {
        if (slot && std::find(m_slots.begin(), m_slots.end(), slot) == m_slots.end()) {
            m_slots.push_back(slot);
        }
    }
    void remove(T** slot) { m_slots.erase(std::remove(m_slots.begin(), m_slots.end(), slot), m_slots.end()); }
    void clear() {
        for (T** slot : m_slots) {
            *slot = nullptr;
        }
        m_slots.clear();
    }

private:
    std::vector<T**> m_slots;
};

// How a CCWeakPtr holds its target: the slot is registered with the target, which nulls it as it goes.
struct CCWeakHold {
    template <class T> static void take(T* target, T** slot) { target->weakSlots().add(slot); }
    template <class T> static void letGo(T* target, T** slot) { target->weakSlots().remove(slot); }
};

// A non-owning pointer that the target's weakSlots() nulls when the target is destroyed. Registration
// happens on assignment only, so reading it costs what a raw pointer does.
template <class T> using CCWeakPtr = CCHeldPtr<T, CCWeakHold>;

} // namespace engine

#endif
