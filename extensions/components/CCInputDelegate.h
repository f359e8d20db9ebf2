#ifndef EXTENSIONS_COMPONENTS_CCINPUTDELEGATE_H
#define EXTENSIONS_COMPONENTS_CCINPUTDELEGATE_H

#include "keypad_dispatcher/CCKeypadDelegate.h"
#include "platform/CCAccelerometerDelegate.h"
#include "touch_dispatcher/CCTouchDelegateProtocol.h"

namespace engine {
namespace extension {

// Switches for touch, accelerometer and keypad input: turning one on registers this object with the
// director's dispatcher at once, turning it off removes it.
class CCInputDelegate : public CCTouchDelegate, public CCAccelerometerDelegate, public CCKeypadDelegate {
public:
    CCInputDelegate() = default;
    ~CCInputDelegate() override;

    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent) override;
    void didAccelerate(CCAcceleration* pAccelerationValue) override;

    virtual bool isTouchEnabled() { return m_bTouchEnabled; }
    // Mode 0 takes all touches at once at priority 0; any other mode one touch at a time, swallowed,
    // at the stored priority.
    virtual void setTouchEnabled(bool value);
    virtual bool isAccelerometerEnabled() { return m_bAccelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool value);
    virtual bool isKeypadEnabled() { return m_bKeypadEnabled; }
    virtual void setKeypadEnabled(bool value);
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() { return m_nTouchMode; }
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() { return m_nTouchPriority; }

protected:
    // Takes this object out of every dispatcher it joined; the switches read off afterwards.
    void unregisterInput();

private:
    bool m_bTouchEnabled = false;
    bool m_bAccelerometerEnabled = false;
    bool m_bKeypadEnabled = false;
    int m_nTouchPriority = 0;
    int m_nTouchMode = 0;
};

} // namespace extension
} // namespace engine

#endif
