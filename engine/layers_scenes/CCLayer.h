#ifndef ENGINE_LAYERS_SCENES_CCLAYER_H
#define ENGINE_LAYERS_SCENES_CCLAYER_H

#include <climits>

#include "base_nodes/CCNode.h"
#include "keypad_dispatcher/CCKeypadDelegate.h"
#include "platform/CCAccelerometerDelegate.h"
#include "touch_dispatcher/CCTouchDelegateProtocol.h"

namespace engine {

class CCScriptHandlerEntry;
class CCTouchScriptHandlerEntry;

enum ccTouchesMode {
    // One standard handler gets every touch of a phase together.
    kCCTouchesAllAtOnce = 0,
    // One targeted handler gets the touches one by one and claims the ones it begins.
    kCCTouchesOneByOne = 1,
};

// The full-screen node that takes input. While running it is registered with the touch dispatcher,
// the accelerometer and the keypad dispatcher for what is enabled; the flags survive exit and
// register again at the next enter. Unless a subclass overrides the delegate operations, every event
// goes to the script engine (for layers made while one was installed).
class CCLayer : public CCNode,
                public CCTouchDelegate,
                public CCAccelerometerDelegate,
                public CCKeypadDelegate {
public:
    CCLayer();
    ~CCLayer() override;

    static CCLayer* create();
    // Content size = the director's window size.
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Claims every touch when no script engine was installed at construction; otherwise what the
    // script answers.
    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent) override;

    void didAccelerate(CCAcceleration* pAccelerationValue) override;

    // Standard handlers always register at priority 0.
    virtual void registerWithTouchDispatcher();

    virtual void registerScriptTouchHandler(int nHandler, bool bIsMultiTouches = false,
                                            int nPriority = INT_MIN, bool bSwallowsTouches = false);
    virtual void unregisterScriptTouchHandler();

    virtual bool isTouchEnabled() { return m_bTouchEnabled; }
    virtual void setTouchEnabled(bool value);
    // A change re-registers an enabled layer.
    virtual void setTouchMode(ccTouchesMode mode);
    virtual int getTouchMode() { return m_eTouchMode; }
    // A change re-registers an enabled layer.
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() { return m_nTouchPriority; }

    virtual bool isAccelerometerEnabled() { return m_bAccelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool value);
    virtual void setAccelerometerInterval(double interval);

    virtual bool isKeypadEnabled() { return m_bKeypadEnabled; }
    virtual void setKeypadEnabled(bool value);

    // To the script when the layer has a keypad entry (the back key also for an engine of kind 2).
    void keyBackClicked() override;
    void keyMenuClicked() override;

    void registerScriptKeypadHandler(int nHandler);
    void unregisterScriptKeypadHandler();
    void registerScriptAccelerateHandler(int nHandler);
    void unregisterScriptAccelerateHandler();

    // Read by the script engine to find the handlers it calls.
    CCTouchScriptHandlerEntry* getScriptTouchHandlerEntry() const { return m_pScriptTouchHandlerEntry; }
    CCScriptHandlerEntry* getScriptKeypadHandlerEntry() const { return m_pScriptKeypadHandlerEntry; }
    CCScriptHandlerEntry* getScriptAccelerateHandlerEntry() const { return m_pScriptAccelerateHandlerEntry; }

protected:
    bool m_bTouchEnabled = false;
    bool m_bAccelerometerEnabled = false;
    bool m_bKeypadEnabled = false;

private:
    CCTouchScriptHandlerEntry* m_pScriptTouchHandlerEntry = nullptr;
    CCScriptHandlerEntry* m_pScriptKeypadHandlerEntry = nullptr;
    CCScriptHandlerEntry* m_pScriptAccelerateHandlerEntry = nullptr;

    int m_nTouchPriority = 0;
    ccTouchesMode m_eTouchMode = kCCTouchesAllAtOnce;
};

} // namespace engine

#endif
