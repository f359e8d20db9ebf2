/*
 * Wraps script handler ids in reference-counted entries and holds the installed script engine. An
 * entry gives its handler back, when it dies, to whichever engine the registry holds at that
 * moment. Touch entries add input settings to this, and scheduler entries a timer set up with the
 * same handler id.
 */
#include "script_support/CCScriptSupport.h"

#include "CCScheduler.h"

namespace engine {

namespace {
// Entry ids of every handler-entry class; the first entry gets 1. Main thread only.
int s_newEntryId = 0;
} // namespace

// ---- CCScriptHandlerEntry

CCScriptHandlerEntry::CCScriptHandlerEntry(int nHandler) : m_nHandler(nHandler), m_nEntryId(++s_newEntryId) {}

CCScriptHandlerEntry* CCScriptHandlerEntry::create(int nHandler) {
    CCScriptHandlerEntry* entry = new CCScriptHandlerEntry(nHandler);
    // The first reference passes to the autorelease pool, so a caller that keeps the entry must
    // retain it.
    entry->autorelease();
    return entry;
}

CCScriptHandlerEntry::~CCScriptHandlerEntry() {
    // Handler 0 means there is nothing to release, and with no engine installed the release is
    // skipped.
    if (m_nHandler != 0) {
        if (CCScriptEngineProtocol* engine = CCScriptEngineRegistry::sharedRegistry()->getScriptEngine()) {
            engine->releaseScriptHandler(m_nHandler);
        }
        m_nHandler = 0;
    }
}

// ---- CCTouchScriptHandlerEntry

CCTouchScriptHandlerEntry::CCTouchScriptHandlerEntry(int nHandler) : CCScriptHandlerEntry(nHandler) {}

CCTouchScriptHandlerEntry* CCTouchScriptHandlerEntry::create(int nHandler, bool bIsMultiTouches,
                                                             int nPriority, bool bSwallowsTouches) {
    CCTouchScriptHandlerEntry* entry = new CCTouchScriptHandlerEntry(nHandler);
    entry->init(bIsMultiTouches, nPriority, bSwallowsTouches);
    entry->autorelease();
    return entry;
}

bool CCTouchScriptHandlerEntry::init(bool bIsMultiTouches, int nPriority, bool bSwallowsTouches) {
    m_bIsMultiTouches = bIsMultiTouches;
    m_nPriority = nPriority;
    m_bSwallowsTouches = bSwallowsTouches;
    return true;
}

// ---- CCSchedulerScriptHandlerEntry

CCSchedulerScriptHandlerEntry::CCSchedulerScriptHandlerEntry(int nHandler) : CCScriptHandlerEntry(nHandler) {}

CCSchedulerScriptHandlerEntry* CCSchedulerScriptHandlerEntry::create(int nHandler, float fInterval,
                                                                     bool bPaused) {
    CCSchedulerScriptHandlerEntry* entry = new CCSchedulerScriptHandlerEntry(nHandler);
    entry->init(fInterval, bPaused);
    entry->autorelease();
    return entry;
}

bool CCSchedulerScriptHandlerEntry::init(float fInterval, bool bPaused) {
    // The entry holds the timer's first reference until its destructor, so init must run once per
    // entry.
    m_pTimer = new CCTimer();
    m_pTimer->initWithScriptHandler(m_nHandler, fInterval);
    m_bPaused = bPaused;
    return true;
}

CCSchedulerScriptHandlerEntry::~CCSchedulerScriptHandlerEntry() {
    // The timer first, then the handler (by the base destructor).
    CC_SAFE_RELEASE_NULL(m_pTimer);
}

// ---- CCScriptEngineRegistry

CCScriptEngineRegistry* CCScriptEngineRegistry::sharedRegistry() {
    // Never destroyed: objects may die (and report to the engine) during static destruction.
    static CCScriptEngineRegistry* s_registry = new CCScriptEngineRegistry();
    return s_registry;
}

// Takes ownership of the engine passed in. Installing the current one again does nothing, since
// deleting it would leave a dangling pointer.
void CCScriptEngineRegistry::setScriptEngine(CCScriptEngineProtocol* pScriptEngine) {
    if (m_pScriptEngine == pScriptEngine) {
        return;
    }
    CCScriptEngineProtocol* old = m_pScriptEngine;
    // Replaced before the old engine is deleted, so entries that die during its destruction find
    // the new engine or null, not the one being torn down.
    m_pScriptEngine = pScriptEngine;
    delete old;
}

} // namespace engine
