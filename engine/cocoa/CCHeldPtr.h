#ifndef ENGINE_COCOA_CCHELDPTR_H
#define ENGINE_COCOA_CCHELDPTR_H

namespace engine {

// A pointer member that tells its target when it starts and stops pointing at it; Hold says how
// (Hold::take(target, slot) before, Hold::letGo(target, slot) after). Reading it costs what a raw
// pointer does.
template <class T, class Hold> class CCHeldPtr {
public:
    CCHeldPtr() = default;
    // Implicit, so that it stands in for a raw pointer member.
    CCHeldPtr(T* target) { reset(target); }
    CCHeldPtr(const CCHeldPtr& other) { reset(other.m_pTarget); }
    CCHeldPtr& operator=(const CCHeldPtr& other) {
        reset(other.m_pTarget);
        return *this;
    }
    CCHeldPtr& operator=(T* target) {
        reset(target);
        return *this;
    }
    ~CCHeldPtr() { reset(nullptr); }

    void reset(T* target) {
        if (target == m_pTarget) {
            return;
        }
        if (target) {
            Hold::take(target, &m_pTarget);
        }
        // The old target is let go last: it may be what keeps the new one alive.
        T* old = m_pTarget;
        m_pTarget = target;
        if (old) {
            Hold::letGo(old, &m_pTarget);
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
