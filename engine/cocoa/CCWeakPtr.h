#ifndef ENGINE_COCOA_CCWEAKPTR_H
#define ENGINE_COCOA_CCWEAKPTR_H

#include <algorithm>
#include <vector>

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

// A non-owning pointer that the target's weakSlots() nulls when the target is destroyed. Registration
// happens on assignment only, so reading it costs what a raw pointer does.
template <class T> class CCWeakPtr {
public:
    CCWeakPtr() = default;
    // Implicit, so that it stands in for a raw pointer member.
    CCWeakPtr(T* target) { reset(target); }
    CCWeakPtr(const CCWeakPtr& other) { reset(other.m_pTarget); }
    CCWeakPtr& operator=(const CCWeakPtr& other) {
        reset(other.m_pTarget);
        return *this;
    }
    CCWeakPtr& operator=(T* target) {
        reset(target);
        return *this;
    }
    ~CCWeakPtr() { reset(nullptr); }

    void reset(T* target) {
        if (target == m_pTarget) {
            return;
        }
        if (m_pTarget) {
            m_pTarget->weakSlots().remove(&m_pTarget);
        }
        m_pTarget = target;
        if (m_pTarget) {
            m_pTarget->weakSlots().add(&m_pTarget);
        }
    }
    T* get() const { return m_pTarget; }
    operator T*() const { return m_pTarget; }
    T* operator->() const { return m_pTarget; }

private:
    T* m_pTarget = nullptr;
};

} // namespace engine

#endif
