/*
 * Actions that call out to a member function, a script handler or both when they are updated.
 * Update goes through the virtual execute, which lets CCCallFuncN pass the running node where
 * CCCallFunc passes nothing. Each action owns its script handler id and releases it on
 * destruction, so copying asks the script engine for a new id instead of sharing the old one.
 */
#include "actions/CCActionCallFunc.h"

#include <typeinfo>

#include "actions/CCActionCopy.h"
#include "base_nodes/CCNode.h"
#include "script_support/CCScriptSupport.h"

namespace engine {

namespace {

// Looked up on each use, not cached; callers must handle null.
CCScriptEngineProtocol* scriptEngine() {
    return CCScriptEngineRegistry::sharedRegistry()->getScriptEngine();
}

// Keeps an action alive while it calls out: the code it calls may drop the last other reference.
class KeepAlive {
public:
    explicit KeepAlive(CCObject* object) : m_object(object) { m_object->retain(); }
    ~KeepAlive() { m_object->release(); }
    // A copied guard would release the object a second time without having retained it.
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    CCObject* m_object;
};

} // namespace

// ---- CCCallFunc

CCCallFunc::~CCCallFunc() {
    // The id can only be given back through an installed engine; without one it is just dropped.
    if (m_nScriptHandler) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->releaseScriptHandler(m_nScriptHandler);
        }
    }
    CC_SAFE_RELEASE(m_pSelectorTarget);
}

CCCallFunc* CCCallFunc::create(CCObject* pSelectorTarget, SEL_CallFunc selector) {
    CCCallFunc* action = new CCCallFunc();
    action->initWithTarget(pSelectorTarget);
    action->m_pCallFunc = selector;
    action->autorelease();
    return action;
}

// Takes over the handler id as it is, without asking for a new one, so the caller must not release
// it as well.
CCCallFunc* CCCallFunc::create(int nHandler) {
    CCCallFunc* action = new CCCallFunc();
    action->m_nScriptHandler = nHandler;
    action->autorelease();
    return action;
}

bool CCCallFunc::initWithTarget(CCObject* pSelectorTarget) {
    // Retaining first keeps the object alive when the current selector target is passed in again.
    CC_SAFE_RETAIN(pSelectorTarget);
    CC_SAFE_RELEASE(m_pSelectorTarget);
    m_pSelectorTarget = pSelectorTarget;
    return true;
}

void CCCallFunc::copyScriptHandlerTo(CCCallFunc* pCopy) const {
    if (m_nScriptHandler <= 0) {
        return;
    }
    CCScriptEngineProtocol* engine = scriptEngine();
    const int handler = engine ? engine->reassignScriptHandler(m_nScriptHandler) : 0;
    // A handler that no longer names a function gives the copy none, rather than an id it would
    // later release.
    if (handler > 0) {
        // The copy may already hold a handler, which would never be released if it were just
        // overwritten.
        if (pCopy->m_nScriptHandler && engine) {
            engine->releaseScriptHandler(pCopy->m_nScriptHandler);
        }
        pCopy->m_nScriptHandler = handler;
    }
}

CCObject* CCCallFunc::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCCallFunc* pRet = ccActionCopyTarget<CCCallFunc>(pZone, pNewZone);
    CCActionInstant::copyWithZone(pZone);
    pRet->initWithTarget(m_pSelectorTarget);
    pRet->m_pCallFunc = m_pCallFunc;
    copyScriptHandlerTo(pRet);
    delete pNewZone;
    return pRet;
}

void CCCallFunc::update(float time) {
    CC_UNUSED_PARAM(time);
    execute();
}

void CCCallFunc::dispatchScriptHandler(CCNode* pNode) {
    if (m_nScriptHandler) {
        // The engine receives the action itself, not the id, and can read the id through
        // getScriptHandler.
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->dispatchCallFuncEvent(this, pNode);
        }
    }
}

void CCCallFunc::execute() {
    // The script handler is still read after the selector returns, so the action must outlive that
    // call.
    KeepAlive keep(this);
    if (CCObject* target = m_pSelectorTarget; target && m_pCallFunc) {
        const SEL_CallFunc selector = m_pCallFunc;
        (target->*selector)();
    }
    dispatchScriptHandler(nullptr);
}

// ---- CCCallFuncN

CCCallFuncN* CCCallFuncN::create(CCObject* pSelectorTarget, SEL_CallFuncN selector) {
    CCCallFuncN* action = new CCCallFuncN();
    action->initWithTarget(pSelectorTarget, selector);
    action->autorelease();
    return action;
}

CCCallFuncN* CCCallFuncN::create(int nHandler) {
    CCCallFuncN* action = new CCCallFuncN();
    action->m_nScriptHandler = nHandler;
    action->autorelease();
    return action;
}

unsigned int CCCallFuncN::getClassTypeInfo() {
    // Hashed on the first call and reused afterwards.
    static const unsigned int id = ccTypeIdHash(typeid(CCCallFunc).name());
    return id;
}

bool CCCallFuncN::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncN selector) {
    CCCallFunc::initWithTarget(pSelectorTarget);
    m_pCallFuncN = selector;
    return true;
}

CCObject* CCCallFuncN::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCCallFuncN* pRet = ccActionCopyTarget<CCCallFuncN>(pZone, pNewZone);
    // The base call has already given pRet the selector target, the plain selector and the
    // handler. The call below adds the node selector and sets the same target again, which leaves
    // its reference count unchanged.
    CCCallFunc::copyWithZone(pZone);
    pRet->initWithTarget(m_pSelectorTarget, m_pCallFuncN);
    delete pNewZone;
    return pRet;
}

void CCCallFuncN::execute() {
    KeepAlive keep(this);
    if (CCObject* target = m_pSelectorTarget; target && m_pCallFuncN) {
        const SEL_CallFuncN selector = m_pCallFuncN;
        (target->*selector)(m_pTarget);
    }
    // The target is read again here: if the selector stopped this action, the handler receives a
    // null node.
    dispatchScriptHandler(m_pTarget);
}

} // namespace engine
