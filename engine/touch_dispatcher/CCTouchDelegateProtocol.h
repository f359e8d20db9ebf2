#ifndef ENGINE_TOUCH_DISPATCHER_CCTOUCHDELEGATEPROTOCOL_H
#define ENGINE_TOUCH_DISPATCHER_CCTOUCHDELEGATEPROTOCOL_H

#include "cocoa/CCObject.h"

namespace engine {

class CCTouch;
class CCEvent;
class CCSet;

// Receiver of touches. Implementers must also derive from CCObject: the handler retains that base.
// The event argument is always null.
class CCTouchDelegate {
public:
    CCTouchDelegate() = default;
    virtual ~CCTouchDelegate() = default;

    // Targeted: true claims the touch and its later phases.
    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) {
        CC_UNUSED_PARAM(pTouch);
        CC_UNUSED_PARAM(pEvent);
        return false;
    }
    virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) {
        CC_UNUSED_PARAM(pTouch);
        CC_UNUSED_PARAM(pEvent);
    }
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) {
        CC_UNUSED_PARAM(pTouch);
        CC_UNUSED_PARAM(pEvent);
    }
    virtual void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) {
        CC_UNUSED_PARAM(pTouch);
        CC_UNUSED_PARAM(pEvent);
    }

    // Standard: every touch of the phase that no targeted handler swallowed.
    virtual void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent) {
        CC_UNUSED_PARAM(pTouches);
        CC_UNUSED_PARAM(pEvent);
    }
    virtual void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent) {
        CC_UNUSED_PARAM(pTouches);
        CC_UNUSED_PARAM(pEvent);
    }
    virtual void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent) {
        CC_UNUSED_PARAM(pTouches);
        CC_UNUSED_PARAM(pEvent);
    }
    virtual void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent) {
        CC_UNUSED_PARAM(pTouches);
        CC_UNUSED_PARAM(pEvent);
    }
};

} // namespace engine

#endif
