#ifndef ENGINE_COCOA_CCWEAKPTR_H
#define ENGINE_COCOA_CCWEAKPTR_H

namespace engine {

class CCWeakSlots;

// One pointer that names an object without owning it, linked into the object's CCWeakSlots while it
// points there. The links make registering and forgetting cost the same however many pointers name
// the object (a node may be the target of thousands of actions).
class CCWeakLink {
public:
    CCWeakLink() = default;
    CCWeakLink(const CCWeakLink&) = delete;
    CCWeakLink& operator=(const CCWeakLink&) = delete;

protected:
    void* m_pTarget = nullptr;

private:
    friend class CCWeakSlots;
    CCWeakLink* m_pPrev = nullptr;
    CCWeakLink* m_pNext = nullptr;
};

// The pointers elsewhere that name an object without owning it; the object nulls them as it goes, so a
// part a script keeps after deleting its owner finds null instead of freed memory.
class CCWeakSlots {
public:
    CCWeakSlots() = default;
    // A copied object starts with nobody pointing at it.
    CCWeakSlots(const CCWeakSlots&) {}
    CCWeakSlots& operator=(const CCWeakSlots&) { return *this; }
    ~CCWeakSlots() { clear(); }

    void add(CCWeakLink* link) {
        link->m_pPrev = nullptr;
        link->m_pNext = m_pHead;
        if (m_pHead)
            m_pHead->m_pPrev = link;
        m_pHead = link;
    }
    void remove(CCWeakLink* link) {
        if (link->m_pPrev)
            link->m_pPrev->m_pNext = link->m_pNext;
        else if (m_pHead == link)
            m_pHead = link->m_pNext;
        if (link->m_pNext)
            link->m_pNext->m_pPrev = link->m_pPrev;
        link->m_pPrev = link->m_pNext = nullptr;
    }
    void clear() {
        while (CCWeakLink* link = m_pHead) {
            m_pHead = link->m_pNext;
            link->m_pTarget = nullptr;
            link->m_pPrev = link->m_pNext = nullptr;
        }
    }

private:
    CCWeakLink* m_pHead = nullptr;
};

// A non-owning pointer that the target's weakSlots() nulls when the target is destroyed. Registration
// happens on assignment only, so reading it costs what a raw pointer does.
template <class T> class CCWeakPtr : private CCWeakLink {
public:
    CCWeakPtr() = default;
    // Implicit, so that it stands in for a raw pointer member.
    CCWeakPtr(T* target) { reset(target); }
    CCWeakPtr(const CCWeakPtr& other) : CCWeakLink() { reset(other.get()); }
    CCWeakPtr& operator=(const CCWeakPtr& other) {
        reset(other.get());
        return *this;
    }
    CCWeakPtr& operator=(T* target) {
        reset(target);
        return *this;
    }
    ~CCWeakPtr() { reset(nullptr); }

    void reset(T* target) {
        T* old = get();
        if (target == old)
            return;
        if (old)
            old->weakSlots().remove(this);
        m_pTarget = target;
        if (target)
            target->weakSlots().add(this);
    }
    T* get() const { return static_cast<T*>(m_pTarget); }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
};

} // namespace engine

#endif
