/*
 * Keeps three on/off switches in step with the director's touch, accelerometer and keypad
 * services. Each setter returns early when the value is unchanged, then records it and registers
 * or removes this object. Touch mode and priority are read only at registration, so changing
 * either while touch is on registers again. unregisterInput() turns all three off and may be
 * called repeatedly.
 */
#include "components/CCInputDelegate.h"

#include "CCDirector.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "platform/CCAccelerometer.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

namespace engine {
namespace extension {

CCInputDelegate::~CCInputDelegate() {
    // The dispatchers retain what they hold, but the accelerometer keeps a plain pointer.
    unregisterInput();
}

bool CCInputDelegate::ccTouchBegan(CCTouch*, CCEvent*) {
    // Claims the touch. In one-at-a-time mode the dispatcher sends the later moved, ended and
    // cancelled calls only for touches claimed here.
    return true;
}

void CCInputDelegate::ccTouchMoved(CCTouch*, CCEvent*) {}
void CCInputDelegate::ccTouchEnded(CCTouch*, CCEvent*) {}
void CCInputDelegate::ccTouchCancelled(CCTouch*, CCEvent*) {}
void CCInputDelegate::ccTouchesBegan(CCSet*, CCEvent*) {}
void CCInputDelegate::ccTouchesMoved(CCSet*, CCEvent*) {}
void CCInputDelegate::ccTouchesEnded(CCSet*, CCEvent*) {}
void CCInputDelegate::ccTouchesCancelled(CCSet*, CCEvent*) {}
void CCInputDelegate::didAccelerate(CCAcceleration*) {}

void CCInputDelegate::setTouchEnabled(bool value) {
    // Keeps a repeated call from registering this object twice.
    if (m_bTouchEnabled == value) {
        return;
    }
    // Recorded before the dispatcher is looked up, so the switch reads as asked even when there is
    // no dispatcher.
    m_bTouchEnabled = value;
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    if (!dispatcher) {
        return;
    }
    if (!value) {
        dispatcher->removeDelegate(this);
    } else if (m_nTouchMode == 0) {
        dispatcher->addStandardDelegate(this, 0);
    } else {
        // With mode 1 and priority -5 this registers at -5, and true makes a claimed touch stop
        // here instead of reaching later delegates.
        dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
    }
}

void CCInputDelegate::setAccelerometerEnabled(bool value) {
    if (m_bAccelerometerEnabled == value) {
        return;
    }
    m_bAccelerometerEnabled = value;
    CCAccelerometer* accelerometer = CCDirector::sharedDirector()->getAccelerometer();
    if (!accelerometer) {
        return;
    }
    if (value) {
        accelerometer->setDelegate(this);
    } else if (accelerometer->getDelegate() == this) {
        // The accelerometer has a single delegate slot. It is cleared only while this object still
        // fills it, so switching off does not unhook another delegate that has since taken over.
        accelerometer->setDelegate(nullptr);
    }
}

void CCInputDelegate::setKeypadEnabled(bool value) {
    if (m_bKeypadEnabled == value) {
        return;
    }
    m_bKeypadEnabled = value;
    CCKeypadDispatcher* dispatcher = CCDirector::sharedDirector()->getKeypadDispatcher();
    if (!dispatcher) {
        return;
    }
    if (value) {
        dispatcher->addDelegate(this);
    } else {
        dispatcher->removeDelegate(this);
    }
}

void CCInputDelegate::setTouchMode(int mode) {
    if (m_nTouchMode == mode) {
        return;
    }
    // Stored first because the registration below reads it. Going off and then on is needed since
    // setTouchEnabled(true) alone would return early.
    m_nTouchMode = mode;
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void CCInputDelegate::setTouchPriority(int priority) {
    if (m_nTouchPriority == priority) {
        return;
    }
    // Registers again in the same way. In mode 0 the new value is only remembered, as that mode
    // registers at priority 0.
    m_nTouchPriority = priority;
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void CCInputDelegate::unregisterInput() {
    // Non-virtual calls: this also runs from the destructor.
    CCInputDelegate::setTouchEnabled(false);
    CCInputDelegate::setAccelerometerEnabled(false);
    CCInputDelegate::setKeypadEnabled(false);
}

} // namespace extension
} // namespace engine
