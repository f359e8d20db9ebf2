/*
 * Delays releases: an object added to a pool stays alive through the pool's array until that pool
 * is cleared. CCPoolManager keeps the pools in an array used as a stack, and m_pCurReleasePool is
 * a plain pointer to the top one. Objects go to that top pool, and pop empties it and returns to
 * the one below.
 */
#include "cocoa/CCAutoreleasePool.h"

#include "cocoa/CCArray.h"

namespace engine {

namespace {
CCPoolManager* s_pPoolManager = nullptr;
} // namespace

CCAutoreleasePool::CCAutoreleasePool() : m_pManagedObjectArray(new CCArray()) {}

CCAutoreleasePool::~CCAutoreleasePool() {
    CC_SAFE_RELEASE(m_pManagedObjectArray);
}

void CCAutoreleasePool::addObject(CCObject* pObject) {
    // The array must retain the object before the release below, or an object with a single
    // reference would die here.
    m_pManagedObjectArray->addObject(pObject);
    ++pObject->m_uAutoReleaseCount;
    // The pool's reference stands for the one the caller handed over.
    pObject->release();
}

void CCAutoreleasePool::removeObject(CCObject* pObject) {
    unsigned int times = pObject->m_uAutoReleaseCount;
    // An object autoreleased twice has two entries, so one removal is made for each counted
    // autorelease.
    for (unsigned int i = 0; i < times; ++i) {
        m_pManagedObjectArray->removeObject(pObject, false);
    }
}

void CCAutoreleasePool::clear() {
    ccArray* objects = m_pManagedObjectArray->data;
    if (objects->num == 0) {
        return;
    }
    // Lower every count before the first release, so a dying object sees it has left the pool.
    for (unsigned int i = objects->num; i-- > 0;) {
        CCObject* pObject = objects->arr[i];
        if (pObject) {
            --pObject->m_uAutoReleaseCount;
        }
    }
    m_pManagedObjectArray->removeAllObjects();
}

unsigned int CCAutoreleasePool::count() const {
    return m_pManagedObjectArray->count();
}

CCPoolManager::CCPoolManager() : m_pReleasePoolStack(new CCArray()), m_pCurReleasePool(nullptr) {}

CCPoolManager::~CCPoolManager() {
    finalize();
    m_pCurReleasePool = nullptr;
    if (m_pReleasePoolStack->count() > 0) {
        m_pReleasePoolStack->removeObjectAtIndex(0);
    }
    CC_SAFE_RELEASE(m_pReleasePoolStack);
}

CCPoolManager* CCPoolManager::sharedPoolManager() {
    if (!s_pPoolManager) {
        s_pPoolManager = new CCPoolManager();
    }
    return s_pPoolManager;
}

void CCPoolManager::purgePoolManager() {
    delete s_pPoolManager;
    s_pPoolManager = nullptr;
}

void CCPoolManager::finalize() {
    ccArray* pools = m_pReleasePoolStack->data;
    for (unsigned int i = 0; i < pools->num; ++i) {
        static_cast<CCAutoreleasePool*>(pools->arr[i])->clear();
    }
}

void CCPoolManager::push() {
    CCAutoreleasePool* pPool = new CCAutoreleasePool();
    m_pCurReleasePool = pPool;
    m_pReleasePoolStack->addObject(pPool);
    // The stack has retained the pool, so dropping the reference from new leaves the stack as its
    // only owner.
    pPool->release();
}

void CCPoolManager::pop() {
    if (!m_pCurReleasePool) {
        return;
    }
    unsigned int nCount = m_pReleasePoolStack->count();
    m_pCurReleasePool->clear();
    // The bottom pool is emptied but kept. With two pools, index 1 is removed and index 0 becomes
    // current.
    if (nCount > 1) {
        m_pReleasePoolStack->removeObjectAtIndex(nCount - 1);
        m_pCurReleasePool = static_cast<CCAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(nCount - 2));
    }
}

void CCPoolManager::removeObject(CCObject* pObject) {
    CCAssert(m_pCurReleasePool, "no current autorelease pool");
    m_pCurReleasePool->removeObject(pObject);
}

void CCPoolManager::addObject(CCObject* pObject) {
    // The first pool is made on demand, so autorelease works before any explicit push.
    if (!m_pCurReleasePool) {
        push();
    }
    m_pCurReleasePool->addObject(pObject);
}

} // namespace engine
