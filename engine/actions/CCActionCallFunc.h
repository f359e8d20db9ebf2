#ifndef ENGINE_ACTIONS_CCACTIONCALLFUNC_H
#define ENGINE_ACTIONS_CCACTIONCALLFUNC_H

#include "actions/CCActionInstant.h"
#include "platform/CCTypeInfo.h"

namespace engine {

// Calls a member function of a selector target, a script function (by handler id), or both, each
// time it is updated. It owns its script handler and retains its selector target for its whole life.
class CCCallFunc : public CCActionInstant {
public:
    CCCallFunc() = default;
    ~CCCallFunc() override;

    static CCCallFunc* create(CCObject* pSelectorTarget, SEL_CallFunc selector);
    // The script form: the handler is called with no argument.
    static CCCallFunc* create(int nHandler);

    // Retains the new selector target, releases the previous one. Always true.
    virtual bool initWithTarget(CCObject* pSelectorTarget);
    // The selector first, then the script handler.
    virtual void execute();

    CCObject* copyWithZone(CCZone* pZone) override;
    // Calls whatever the progress.
    void update(float time) override;

    CCObject* getTargetCallback() const { return m_pSelectorTarget; }
    void setTargetCallback(CCObject* pSelectorTarget) { initWithTarget(pSelectorTarget); }
    SEL_CallFunc getCallFunc() const { return m_pCallFunc; }
    // 0 when there is none.
    int getScriptHandler() const { return m_nScriptHandler; }

protected:
    // Gives the copy its own reference to the same script function.
    void copyScriptHandlerTo(CCCallFunc* pCopy) const;
    // The installed script engine's call-function dispatch, when there is a handler.
    void dispatchScriptHandler(CCNode* pNode);

    CCObject* m_pSelectorTarget = nullptr; // retained
    int m_nScriptHandler = 0;              // owned
    SEL_CallFunc m_pCallFunc = nullptr;
};

// Like CCCallFunc, but the function receives the node that runs the action.
class CCCallFuncN : public CCCallFunc, public TypeInfo {
public:
    CCCallFuncN() = default;

    static CCCallFuncN* create(CCObject* pSelectorTarget, SEL_CallFuncN selector);
    // The script form: the handler receives the node.
    static CCCallFuncN* create(int nHandler);

    // The type id of CCCallFunc.
    unsigned int getClassTypeInfo() override;
    using CCCallFunc::initWithTarget;
    virtual bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncN selector);

    CCObject* copyWithZone(CCZone* pZone) override;
    void execute() override;

    SEL_CallFuncN getCallFuncN() const { return m_pCallFuncN; }

protected:
    SEL_CallFuncN m_pCallFuncN = nullptr;
};

} // namespace engine

#endif
