/*
 * Connects a scene node to touch, accelerometer and keypad input and passes what arrives to the
 * script engine. Each input has an enabled flag: the setters change it and register or unregister
 * at once only while the node is running, while onEnter and onExit do the same for whatever flags
 * are set. Script registration only stores a retained handler entry on the layer; the touch entry,
 * when present, also decides how the layer joins the touch dispatcher. Events then come back
 * through the delegate callbacks, which look up the engine each time.
 */
#include "layers_scenes/CCLayer.h"

#include "CCDirector.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "platform/CCAccelerometer.h"
#include "script_support/CCScriptSupport.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

namespace engine {

namespace {

// Null when no engine is installed. The callers below check for that on each event, because
// m_eScriptType can still name a script type after the engine is gone.
CCScriptEngineProtocol* scriptEngine() {
    return CCScriptEngineRegistry::sharedRegistry()->getScriptEngine();
}

} // namespace

CCLayer::CCLayer() {
    // The position then places the lower-left corner, while the anchor in the middle remains the
    // centre for rotation and scaling.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCLayer::~CCLayer() {
    // The accelerometer does not retain its delegate: a layer destroyed while registered (its running
    // parent went away without exiting it) must not be left there.
    if (m_bAccelerometerEnabled) {
        AccelerometerDispatcher* accelerometer = AccelerometerDispatcher::sharedAccelerometerDispather();
        // The delegate slot is shared, so it is cleared only if it still holds this layer; another
        // layer that has since taken it keeps it. The cast matters under multiple inheritance: the
        // slot stores the address of the delegate base, not of the whole object.
        if (accelerometer->getDelegate() == static_cast<CCAccelerometerDelegate*>(this)) {
            accelerometer->addDelegate(nullptr);
        }
    }
    // Inside a destructor a virtual call resolves to CCLayer's own version, so a subclass override
    // of this does not run here.
    unregisterScriptTouchHandler();
    unregisterScriptKeypadHandler();
    unregisterScriptAccelerateHandler();
}

CCLayer* CCLayer::create() {
    CCLayer* layer = new CCLayer();
    if (layer->init()) {
        // The reference from new passes to the autorelease pool, so a caller that keeps the layer
        // must retain it or add it to a parent.
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool CCLayer::init() {
    // The call is virtual: a subclass that overrides setContentSize has its override run already
    // during this base init.
    setContentSize(CCDirector::sharedDirector()->getWinSize());
    m_bTouchEnabled = false;
    return true;
}

// ---- registration

void CCLayer::registerWithTouchDispatcher() {
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    // A script entry takes precedence over m_eTouchMode and m_nTouchPriority. Its own priority and
    // swallow flag count only for single touches, since the standard registration takes neither.
    if (m_pScriptTouchHandlerEntry) {
        if (m_pScriptTouchHandlerEntry->isMultiTouches()) {
            dispatcher->addStandardDelegate(this, 0);
        } else {
            dispatcher->addTargetedDelegate(this, m_pScriptTouchHandlerEntry->getPriority(),
                                            m_pScriptTouchHandlerEntry->getSwallowsTouches());
        }
    } else if (m_eTouchMode == kCCTouchesOneByOne) {
        // The last argument makes the handler swallow the touches it claims, so targeted handlers
        // later in the order do not see them.
        dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
    } else {
        dispatcher->addStandardDelegate(this, 0);
    }
}

void CCLayer::registerScriptTouchHandler(int nHandler, bool bIsMultiTouches, int nPriority,
                                         bool bSwallowsTouches) {
    // Drops the previous entry first, so registering twice does not leak it. A running layer is
    // not registered again here: the new entry affects the dispatcher only at the next
    // registerWithTouchDispatcher.
    unregisterScriptTouchHandler();
    m_pScriptTouchHandlerEntry =
        CCTouchScriptHandlerEntry::create(nHandler, bIsMultiTouches, nPriority, bSwallowsTouches);
    // The layer needs its own reference to outlive the autorelease pool; the unregister method
    // gives it back.
    m_pScriptTouchHandlerEntry->retain();
}

void CCLayer::unregisterScriptTouchHandler() {
    // Also nulls the pointer, so a repeated call does nothing and the next registration falls back
    // to the touch mode.
    CC_SAFE_RELEASE_NULL(m_pScriptTouchHandlerEntry);
}

void CCLayer::registerScriptKeypadHandler(int nHandler) {
    unregisterScriptKeypadHandler();
    m_pScriptKeypadHandlerEntry = CCScriptHandlerEntry::create(nHandler);
    m_pScriptKeypadHandlerEntry->retain();
}

void CCLayer::unregisterScriptKeypadHandler() {
    CC_SAFE_RELEASE_NULL(m_pScriptKeypadHandlerEntry);
}

void CCLayer::registerScriptAccelerateHandler(int nHandler) {
    unregisterScriptAccelerateHandler();
    m_pScriptAccelerateHandlerEntry = CCScriptHandlerEntry::create(nHandler);
    m_pScriptAccelerateHandlerEntry->retain();
}

void CCLayer::unregisterScriptAccelerateHandler() {
    CC_SAFE_RELEASE_NULL(m_pScriptAccelerateHandlerEntry);
}

void CCLayer::setTouchEnabled(bool enabled) {
    // Keeps the dispatcher calls paired: asking twice for the same state neither adds nor removes
    // the delegate a second time.
    if (m_bTouchEnabled == enabled) {
        return;
    }
    m_bTouchEnabled = enabled;
    // Before the node runs only the flag changes, and onEnter registers from it.
    if (m_bRunning) {
        if (enabled) {
            registerWithTouchDispatcher();
        } else {
            CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        }
    }
}

void CCLayer::setTouchMode(ccTouchesMode mode) {
    if (m_eTouchMode != mode) {
        m_eTouchMode = mode;
        if (m_bTouchEnabled) {
            // The dispatcher holds the kind of handler chosen at registration, so a new mode needs
            // a removal and a new add. The flag has to go false first, or setTouchEnabled(true)
            // would return early.
            setTouchEnabled(false);
            setTouchEnabled(true);
        }
    }
}

void CCLayer::setTouchPriority(int priority) {
    if (m_nTouchPriority != priority) {
        m_nTouchPriority = priority;
        if (m_bTouchEnabled) {
            // Off and on again for the same reason as in setTouchMode. The new priority shows only
            // in one-by-one mode without a script entry.
            setTouchEnabled(false);
            setTouchEnabled(true);
        }
    }
}

void CCLayer::setAccelerometerEnabled(bool enabled) {
    if (enabled == m_bAccelerometerEnabled) {
        return;
    }
    m_bAccelerometerEnabled = enabled;
    if (m_bRunning) {
        CCDirector::sharedDirector()->getAccelerometer()->setDelegate(enabled ? this : nullptr);
    }
}

void CCLayer::setAccelerometerInterval(double interval) {
    // The interval is not stored: a value given while the layer is disabled or not running is
    // dropped, and must be given again after entering.
    if (m_bAccelerometerEnabled && m_bRunning) {
        CCDirector::sharedDirector()->getAccelerometer()->setAccelerometerInterval(
            static_cast<float>(interval));
    }
}

void CCLayer::setKeypadEnabled(bool enabled) {
    if (enabled == m_bKeypadEnabled) {
        return;
    }
    m_bKeypadEnabled = enabled;
    if (m_bRunning) {
        CCKeypadDispatcher* dispatcher = CCDirector::sharedDirector()->getKeypadDispatcher();
        if (enabled) {
            dispatcher->addDelegate(this);
        } else {
            dispatcher->removeDelegate(this);
        }
    }
}

// ---- life cycle

void CCLayer::onEnter() {
    CCDirector* director = CCDirector::sharedDirector();
    // Done before CCNode::onEnter, which enters the children, so a parent layer registers ahead of
    // its child layers. It calls the registration directly because setTouchEnabled would see an
    // unchanged flag and return.
    if (m_bTouchEnabled) {
        registerWithTouchDispatcher();
    }
    CCNode::onEnter();
    if (m_bAccelerometerEnabled) {
        director->getAccelerometer()->setDelegate(this);
    }
    if (m_bKeypadEnabled) {
        director->getKeypadDispatcher()->addDelegate(this);
    }
}

void CCLayer::onEnterTransitionDidFinish() {
    // The onExit of another layer empties the shared slot, and during a transition it can come
    // after this layer's onEnter. Setting the delegate again here restores it.
    if (m_bAccelerometerEnabled) {
        CCDirector::sharedDirector()->getAccelerometer()->setDelegate(this);
    }
    CCNode::onEnterTransitionDidFinish();
}

void CCLayer::onExit() {
    CCDirector* director = CCDirector::sharedDirector();
    // Removes the delegate without touching the flag, which the next onEnter reads.
    if (m_bTouchEnabled) {
        director->getTouchDispatcher()->removeDelegate(this);
    }
    if (m_bAccelerometerEnabled) {
        director->getAccelerometer()->setDelegate(nullptr);
    }
    if (m_bKeypadEnabled) {
        director->getKeypadDispatcher()->removeDelegate(this);
    }
    CCNode::onExit();
}

// ---- delegate operations

bool CCLayer::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) {
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType == kScriptTypeNone) {
        return true;
    }
    CCScriptEngineProtocol* engine = scriptEngine();
    // The touch is claimed only if the script returns non-zero. If the engine has gone, the answer
    // is false and the dispatcher sends this layer no more of that touch.
    return engine && engine->dispatchTouchEvent(this, kCCTouchBegan, pTouch) != 0;
}

void CCLayer::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) {
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->dispatchTouchEvent(this, kCCTouchMoved, pTouch);
        }
    }
}

void CCLayer::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) {
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->dispatchTouchEvent(this, kCCTouchEnded, pTouch);
        }
    }
}

void CCLayer::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) {
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->dispatchTouchEvent(this, kCCTouchCancelled, pTouch);
        }
    }
}

void CCLayer::ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent) {
    CC_UNUSED_PARAM(pEvent);
    // The standard callbacks pass the whole set of touches in one call and return nothing, so they
    // claim no touch.
    if (m_eScriptType != kScriptTypeNone) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->dispatchTouchesEvent(this, kCCTouchBegan, pTouches);
        }
    }
}

void CCLayer::ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent) {
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->dispatchTouchesEvent(this, kCCTouchMoved, pTouches);
        }
    }
}

void CCLayer::ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent) {
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->dispatchTouchesEvent(this, kCCTouchEnded, pTouches);
        }
    }
}

void CCLayer::ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent) {
    CC_UNUSED_PARAM(pEvent);
    if (m_eScriptType != kScriptTypeNone) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->dispatchTouchesEvent(this, kCCTouchCancelled, pTouches);
        }
    }
}

void CCLayer::didAccelerate(CCAcceleration* pAccelerationValue) {
    // Depends on the script type alone; whether an accelerate entry exists is not checked here.
    if (m_eScriptType != kScriptTypeNone) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->dispatchAccelerometerEvent(this, pAccelerationValue);
        }
    }
}

void CCLayer::keyBackClicked() {
    // Keys are gated by the keypad entry rather than by m_eScriptType, so without a registered
    // entry the key press is ignored.
    if (m_pScriptKeypadHandlerEntry) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->dispatchKeypadEvent(this, kTypeBackClicked);
        }
    }
}

void CCLayer::keyMenuClicked() {
    if (m_pScriptKeypadHandlerEntry) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->dispatchKeypadEvent(this, kTypeMenuClicked);
        }
    }
}

} // namespace engine
