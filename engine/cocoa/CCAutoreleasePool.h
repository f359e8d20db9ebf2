#ifndef ENGINE_COCOA_CCAUTORELEASEPOOL_H
#define ENGINE_COCOA_CCAUTORELEASEPOOL_H

#include "cocoa/CCObject.h"

namespace engine {

class CCArray;

// Holds one reference per autorelease call and drops them all on clear.
class CCAutoreleasePool : public CCObject {
    CCArray* m_pManagedObjectArray;

public:
    CCAutoreleasePool();
    ~CCAutoreleasePool() override;

    // Appends and retains, counts the autorelease, then drops the caller's reference.
    void addObject(CCObject* pObject);
    // Takes the object out (as often as it was autoreleased) without releasing it.
    void removeObject(CCObject* pObject);
    void clear();

    unsigned int count() const;
    CCArray* getManagedObjects() const { return m_pManagedObjectArray; }
};

// The process-wide stack of autorelease pools; main thread only.
class CCPoolManager {
    CCArray* m_pReleasePoolStack;
    CCAutoreleasePool* m_pCurReleasePool;

public:
    CCPoolManager();
    ~CCPoolManager();

    CCPoolManager(const CCPoolManager&) = delete;
    CCPoolManager& operator=(const CCPoolManager&) = delete;

    static CCPoolManager* sharedPoolManager();
    static void purgePoolManager();

    void finalize();
    void push();
    void pop();

    void removeObject(CCObject* pObject);
    void addObject(CCObject* pObject);

    CCAutoreleasePool* getCurReleasePool() const { return m_pCurReleasePool; }
    CCArray* getReleasePoolStack() const { return m_pReleasePoolStack; }

    friend class CCAutoreleasePool;
};

} // namespace engine

#endif
