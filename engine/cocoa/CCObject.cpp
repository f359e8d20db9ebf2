#include "cocoa/CCObject.h"

#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCDataVisitor.h"
#include "script_support/CCScriptSupport.h"

namespace engine {

namespace {
// Process-wide object ids; atomic because worker threads create objects too.
std::atomic<unsigned int> s_uObjectCount{0};
// Objects release() is destroying on this thread (nested as destructors release what they hold), the
// outermost of them.
thread_local unsigned int t_uEndingDepth = 0;
thread_local const CCObject* t_pOutermostEnding = nullptr;
} // namespace

CCObject* CCCopying::copyWithZone(CCZone* pZone) {
    CC_UNUSED_PARAM(pZone);
    return nullptr;
}

CCObject::CCObject() : m_uID(++s_uObjectCount), m_nLuaID(0), m_uReference(1), m_uAutoReleaseCount(0) {}

CCObject::~CCObject() {
    // A clear lowers the count before releasing, so this only happens on misuse (e.g. a delete of
    // an object still standing in a pool): take it out so the pool does not release freed memory.
    if (m_uAutoReleaseCount > 0) {
        CCPoolManager* manager = CCPoolManager::sharedPoolManager();
        if (manager->getCurReleasePool()) {
            manager->removeObject(this);
        }
    }

    // Let scripts drop what they hold of this object; the engine only hears of objects it has seen.
    CCScriptEngineProtocol* pEngine = CCScriptEngineRegistry::sharedRegistry()->getScriptEngine();
    if (pEngine && m_nLuaID != 0) {
        pEngine->releaseScriptObject(this);
    }
}

void CCObject::retain() {
    m_uReference.fetch_add(1, std::memory_order_relaxed);
}

void CCObject::release() {
    unsigned int before = m_uReference.fetch_sub(1, std::memory_order_acq_rel);
    CCAssert(before > 0, "reference count should be greater than 0");
    if (before == 1) {
        if (t_uEndingDepth++ == 0) {
            t_pOutermostEnding = this;
        }
        delete this;
        if (--t_uEndingDepth == 0) {
            t_pOutermostEnding = nullptr;
        }
    }
}

bool CCObject::isEndingBesides(const CCObject* pObject) {
    return t_uEndingDepth > 1 || (t_uEndingDepth == 1 && t_pOutermostEnding != pObject);
}

CCObject* CCObject::autorelease() {
    CCPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

CCObject* CCObject::copy() {
    return copyWithZone(nullptr);
}

bool CCObject::isSingleReference() const {
    return m_uReference.load(std::memory_order_relaxed) == 1;
}

unsigned int CCObject::retainCount() const {
    return m_uReference.load(std::memory_order_relaxed);
}

bool CCObject::isEqual(const CCObject* pObject) {
    return this == pObject;
}

void CCObject::acceptVisitor(CCDataVisitor& visitor) {
    visitor.visitObject(this);
}

const char* engineVersionString() {
    return "2.2.3";
}

} // namespace engine
