/*
 * Gives a touch control its state and flags, its hit tests and its event delivery. An event is one
 * bit; the public add, remove and send methods take a mask and split it, so the dispatch table
 * holds one list of target-action pairs per bit. A send calls the pairs of a bit first and then
 * its script handler. The flag setters end in needsLayout, the virtual hook through which a
 * subclass redraws. The control owns its table and script handlers until it is destroyed.
 */
#include "extensions/controls/CCControl.h"

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "script_support/CCScriptSupport.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

namespace engine {
namespace extension {

CCControl::~CCControl() {
    CC_SAFE_RELEASE(m_pDispatchTable);
    for (const auto& entry : m_mapHandleOfControlEvent) {
        releaseScriptHandler(entry.second);
    }
}

CCControl* CCControl::create() {
    CCControl* control = new CCControl();
    if (control->init()) {
        control->autorelease();
        return control;
    }
    delete control;
    return nullptr;
}

// Can run again on the same object: pairs and script handlers registered earlier are dropped. The
// flag setters reach a subclass's needsLayout before that subclass has set itself up, so the
// override must cope with this, as CCControlButton does through m_parentInited.
bool CCControl::init() {
    if (!CCLayerRGBA::init()) {
        return false;
    }
    m_eState = CCControlStateNormal;
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);
    setTouchPriority(1);
    CC_SAFE_RELEASE(m_pDispatchTable);
    m_pDispatchTable = new CCDictionary();
    for (const auto& entry : m_mapHandleOfControlEvent) {
        releaseScriptHandler(entry.second);
    }
    m_mapHandleOfControlEvent.clear();
    return true;
}

void CCControl::onEnter() {
    CCLayerRGBA::onEnter();
}

void CCControl::onExit() {
    CCLayerRGBA::onExit();
}

void CCControl::registerWithTouchDispatcher() {
    // The last argument makes the dispatcher swallow a touch claimed in ccTouchBegan, so delegates
    // later in the priority order do not get it too.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

void CCControl::setOpacityModifyRGB(bool value) {
    m_bIsOpacityModifyRGB = value;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(getChildren(), child) {
        if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(child)) {
            rgba->setOpacityModifyRGB(value);
        }
    }
}

// Overwrites the state, so a highlighted state is lost even if the control was already enabled.
void CCControl::setEnabled(bool enabled) {
    m_bEnabled = enabled;
    m_eState = enabled ? CCControlStateNormal : CCControlStateDisabled;
    needsLayout();
}

void CCControl::setSelected(bool selected) {
    m_bSelected = selected;
    needsLayout();
}

// Changes the flag but not m_eState. A subclass that draws a highlighted state must set m_eState
// before calling this, since the layout starts from here.
void CCControl::setHighlighted(bool highlighted) {
    m_bHighlighted = highlighted;
    needsLayout();
}

// Example: a mask of 33 (touch down, 1, plus touch up inside, 32) matches at i = 0 and i = 5, and
// each match reports its own bit, not the mask.
void CCControl::sendActionsForControlEvents(CCControlEvent controlEvents) {
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        const CCControlEvent event = 1u << i;
        if (!(controlEvents & event)) {
            continue;
        }
        CCArray* invocations = dispatchListForControlEvent(event);
        CCObject* object = nullptr;
        CCARRAY_FOREACH(invocations, object) {
            static_cast<CCInvocation*>(object)->invoke(this);
        }

        if (getScriptType() == kScriptTypeNone) {
            continue;
        }
        const int handler = getHandleOfControlEvent(event);
        CCScriptEngineProtocol* engine = CCScriptEngineRegistry::sharedRegistry()->getScriptEngine();
        if (handler != -1 && engine) {
            CCArray* args = CCArray::createWithCapacity(3);
            args->addObject(CCString::create(""));
            args->addObject(this);
            args->addObject(CCInteger::create(static_cast<int>(event)));
            engine->dispatchEventWithArgs(handler, args);
        }
    }
}

void CCControl::addTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                    CCControlEvent controlEvents) {
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        if (controlEvents & (1u << i)) {
            addTargetWithActionForControlEvent(target, action, 1u << i);
        }
    }
}

void CCControl::removeTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                       CCControlEvent controlEvents) {
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        if (controlEvents & (1u << i)) {
            removeTargetWithActionForControlEvent(target, action, 1u << i);
        }
    }
}

// Duplicates are not filtered: a pair added twice is called twice, and one matching removal takes
// out both.
void CCControl::addTargetWithActionForControlEvent(CCObject* target, SEL_CCControlHandler action,
                                                   CCControlEvent controlEvent) {
    dispatchListForControlEvent(controlEvent)->addObject(CCInvocation::create(target, action, controlEvent));
}

// A null target or action matches anything. With the pairs (A, f), (B, f), (A, g), target A and a
// null action leave only (B, f). Both null empty the list.
void CCControl::removeTargetWithActionForControlEvent(CCObject* target, SEL_CCControlHandler action,
                                                      CCControlEvent controlEvent) {
    CCArray* list = dispatchListForControlEvent(controlEvent);
    if (!target && !action) {
        list->removeAllObjects();
        return;
    }
    // Back to front, so that removal keeps the indices still to visit.
    for (int i = static_cast<int>(list->count()) - 1; i >= 0; --i) {
        CCInvocation* invocation =
            static_cast<CCInvocation*>(list->objectAtIndex(static_cast<unsigned int>(i)));
        const bool targetMatches = !target || invocation->getTarget() == target;
        const bool actionMatches = !action || invocation->getAction() == action;
        if (targetMatches && actionMatches) {
            list->removeObjectAtIndex(static_cast<unsigned int>(i));
        }
    }
}

// Never returns null: the first request for an event stores an empty list, even when it comes from
// a send or a removal. The table keeps the list alive; callers only borrow it.
CCArray* CCControl::dispatchListForControlEvent(CCControlEvent controlEvent) {
    if (!m_pDispatchTable) {
        m_pDispatchTable = new CCDictionary();
    }
    CCArray* list = static_cast<CCArray*>(m_pDispatchTable->objectForKey(static_cast<int>(controlEvent)));
    if (!list) {
        list = CCArray::createWithCapacity(1);
        m_pDispatchTable->setObject(list, static_cast<int>(controlEvent));
    }
    return list;
}

CCPoint CCControl::getTouchLocation(CCTouch* touch) {
    return convertToNodeSpace(touch->getLocation());
}

// boundingBox is in the parent's space and includes this node's scale, so the parent does the
// conversion, not this node.
bool CCControl::isTouchInside(CCTouch* touch) {
    CCPoint location = touch->getLocation();
    if (getParent()) {
        location = getParent()->convertToNodeSpace(location);
    }
    return boundingBox().containsPoint(location);
}

// A node's visible flag says nothing of its ancestors, so the whole chain is walked. The control's
// own flag is left to the caller.
bool CCControl::hasVisibleParents() {
    for (CCNode* parent = getParent(); parent; parent = parent->getParent()) {
        if (!parent->isVisible()) {
            return false;
        }
    }
    return true;
}

// The map owns its handlers, so registering the same one again must not release it. The key is not
// split into bits, while a send looks up single bits, so register one event at a time.
void CCControl::addHandleOfControlEvent(int handler, CCControlEvent controlEvent) {
    const int key = static_cast<int>(controlEvent);
    auto it = m_mapHandleOfControlEvent.find(key);
    if (it != m_mapHandleOfControlEvent.end()) {
        if (it->second != handler) {
            releaseScriptHandler(it->second);
        }
        it->second = handler;
    } else {
        m_mapHandleOfControlEvent[key] = handler;
    }
}

void CCControl::removeHandleOfControlEvent(CCControlEvent controlEvent) {
    auto it = m_mapHandleOfControlEvent.find(static_cast<int>(controlEvent));
    if (it != m_mapHandleOfControlEvent.end()) {
        releaseScriptHandler(it->second);
        m_mapHandleOfControlEvent.erase(it);
    }
}

int CCControl::getHandleOfControlEvent(CCControlEvent controlEvent) {
    auto it = m_mapHandleOfControlEvent.find(static_cast<int>(controlEvent));
    return it == m_mapHandleOfControlEvent.end() ? -1 : it->second;
}

void CCControl::releaseScriptHandler(int handler) {
    CCScriptEngineProtocol* engine = CCScriptEngineRegistry::sharedRegistry()->getScriptEngine();
    if (engine && handler > 0) {
        engine->releaseScriptHandler(handler);
    }
}

} // namespace extension
} // namespace engine
