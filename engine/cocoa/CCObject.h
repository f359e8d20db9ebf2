#ifndef ENGINE_COCOA_CCOBJECT_H
#define ENGINE_COCOA_CCOBJECT_H

#include <atomic>

#include "platform/CCPlatformMacros.h"

namespace engine {

class CCZone;
class CCObject;
class CCNode;
class CCEvent;
class CCDataVisitor;

// Something that can make a copy of itself. Copies come back with one reference owned by the caller.
class CCCopying {
public:
    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual ~CCCopying() = default;
};

// The copy target handed down the class levels of a copy operation.
class CCZone {
public:
    explicit CCZone(CCObject* pObject = nullptr) : m_pCopyObject(pObject) {}
    CCObject* m_pCopyObject;
};

// Reference-counted root of engine objects.
class CCObject : public CCCopying {
public:
    // Process-wide unique id, 1 for the first object made.
    unsigned int m_uID;
    // 0 until scripts know the object; the script engine sets it to m_uID on the first push.
    int m_nLuaID;

protected:
    // Atomic: worker threads (loaders, network responses) retain and release objects they hand over.
    std::atomic<unsigned int> m_uReference;
    // How many times the object currently stands in an autorelease pool (main thread only).
    unsigned int m_uAutoReleaseCount;

public:
    CCObject();
    virtual ~CCObject();

    CCObject(const CCObject&) = delete;
    CCObject& operator=(const CCObject&) = delete;

    void retain();
    void release();
    CCObject* autorelease();
    CCObject* copy();
    bool isSingleReference() const;
    unsigned int retainCount() const;

    // Whether release() is destroying an object on this thread other than pObject (null: any object):
    // destructors' releases nest, and all but the innermost object are half destroyed.
    static bool isEndingBesides(const CCObject* pObject);

    virtual bool isEqual(const CCObject* pObject);
    virtual void acceptVisitor(CCDataVisitor& visitor);
    virtual void update(float dt) { CC_UNUSED_PARAM(dt); }

    // Read-only views of the bookkeeping, for diagnostics and tests.
    unsigned int getAutoreleaseCount() const { return m_uAutoReleaseCount; }
    unsigned int getObjectId() const { return m_uID; }
    int getScriptId() const { return m_nLuaID; }

    friend class CCAutoreleasePool;
};

// Member-function callback types used by the scheduler, actions, menus and controls.
typedef void (CCObject::*SEL_SCHEDULE)(float);
typedef void (CCObject::*SEL_CallFunc)();
typedef void (CCObject::*SEL_CallFuncN)(CCNode*);
typedef void (CCObject::*SEL_CallFuncND)(CCNode*, void*);
typedef void (CCObject::*SEL_CallFuncO)(CCObject*);
typedef void (CCObject::*SEL_MenuHandler)(CCObject*);
typedef void (CCObject::*SEL_EventHandler)(CCEvent*);
typedef int (CCObject::*SEL_Compare)(CCObject*);

#define schedule_selector(_SELECTOR) (::engine::SEL_SCHEDULE)(&_SELECTOR)
#define callfunc_selector(_SELECTOR) (::engine::SEL_CallFunc)(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) (::engine::SEL_CallFuncN)(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) (::engine::SEL_CallFuncND)(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) (::engine::SEL_CallFuncO)(&_SELECTOR)
#define menu_selector(_SELECTOR) (::engine::SEL_MenuHandler)(&_SELECTOR)
#define event_selector(_SELECTOR) (::engine::SEL_EventHandler)(&_SELECTOR)
#define compare_selector(_SELECTOR) (::engine::SEL_Compare)(&_SELECTOR)

// Stores an object in a retaining slot: the new one is retained before the old one is released.
template <class T> void ccSetRetained(T*& slot, T* value) {
    if (slot == value)
        return;
    CC_SAFE_RETAIN(value);
    CC_SAFE_RELEASE(slot);
    slot = value;
}

// The engine's version text, "2.2.3".
const char* engineVersionString();

} // namespace engine

#endif
