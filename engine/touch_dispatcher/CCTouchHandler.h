#ifndef ENGINE_TOUCH_DISPATCHER_CCTOUCHHANDLER_H
#define ENGINE_TOUCH_DISPATCHER_CCTOUCHHANDLER_H

#include "cocoa/CCObject.h"
#include "touch_dispatcher/CCTouchDelegateProtocol.h"

namespace engine {

class CCSet;

// Wraps a touch delegate with its priority; retains the delegate's CCObject.
class CCTouchHandler : public CCObject {
public:
    ~CCTouchHandler() override;

    virtual bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority);

    CCTouchDelegate* getDelegate() const { return m_pDelegate; }
    void setDelegate(CCTouchDelegate* pDelegate);
    int getPriority() const { return m_nPriority; }
    void setPriority(int nPriority) { m_nPriority = nPriority; }

protected:
    CCTouchHandler() = default;

    CCTouchDelegate* m_pDelegate = nullptr;
    int m_nPriority = 0;
};

// Receives every phase's whole set of unswallowed touches.
class CCStandardTouchHandler : public CCTouchHandler {
public:
    static CCStandardTouchHandler* create(CCTouchDelegate* pDelegate, int nPriority);
};

// Receives touches one at a time; claims at began, may swallow what it claims.
class CCTargetedTouchHandler : public CCTouchHandler {
public:
    ~CCTargetedTouchHandler() override;

    static CCTargetedTouchHandler* create(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow);
    bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow);

    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    void setSwallowsTouches(bool bSwallowsTouches) { m_bSwallowsTouches = bSwallowsTouches; }
    // The touches claimed at began that have not ended or been cancelled yet.
    CCSet* getClaimedTouches() const { return m_pClaimedTouches; }

private:
    using CCTouchHandler::initWithDelegate;

    bool m_bSwallowsTouches = false;
    CCSet* m_pClaimedTouches = nullptr;
};

} // namespace engine

#endif
