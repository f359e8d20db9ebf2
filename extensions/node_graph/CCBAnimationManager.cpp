/*
 * Plays the timelines of a loaded node tree. Nodes are registered under a key made from their
 * address, with their keyframes per sequence and their document values. Starting a sequence stops
 * the old actions, puts each registered node at its first keyframes, turns the remaining keyframes
 * into actions and resets the properties this sequence leaves alone. The root node carries the
 * timer, callback and sound actions; when the timer ends, sequenceCompleted tells the listeners
 * and starts the chained sequence.
 */
#include "extensions/node_graph/CCBAnimationManager.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CCProtocols.h"
#include "actions/CCActionCallFunc.h"
#include "actions/CCActionColor.h"
#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionTransform.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCRetainPtr.h"
#include "cocoa/CCString.h"
#include "extensions/controls/retained.h"
#include "extensions/node_graph/CCBAnimationActions.h"
#include "extensions/node_graph/CCBCallbackInterfaces.h"
#include "extensions/node_graph/CCBReader.h"
#include "extensions/node_graph/CCBRelativePositioning.h"
#include "extensions/node_graph/CCBSequence.h"
#include "extensions/node_graph/CCBValue.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "support/ccUtils.h"

namespace engine {
namespace extension {

namespace {

// The caller owns the one reference of the returned array; it is not autoreleased. The destructor
// releases those that init stores in the members.
CCArray* newArray() {
    CCArray* array = new CCArray();
    array->init();
    return array;
}

// Element i of a value array as a boxed value, or null when the value has another shape.
CCBValue* valueAt(CCObject* pValue, unsigned int i) {
    // A null value fails this cast as well, so callers can pass a keyframe's value unchecked.
    CCArray* array = dynamic_cast<CCArray*>(pValue);
    if (!array || array->count() <= i)
        return nullptr;
    return dynamic_cast<CCBValue*>(array->objectAtIndex(i));
}

// Works like valueAt, but for strings. The returned text belongs to the string in the array and is
// valid only as long as that string lives.
const char* textAt(CCObject* pValue, unsigned int i) {
    CCArray* array = dynamic_cast<CCArray*>(pValue);
    if (!array || array->count() <= i)
        return nullptr;
    CCString* text = dynamic_cast<CCString*>(array->objectAtIndex(i));
    return text ? text->getCString() : nullptr;
}

// Stands for the root in the lists of document nodes, which hold their other nodes.
CCObject* rootMark() {
    // One object for the whole process, recognised by its address alone. An array retains what it
    // holds, so listing the mark in place of the root keeps these lists from retaining the root.
    static CCObject* const mark = new CCObject();
    return mark;
}

} // namespace

// The address as text serves as the key in m_pNodeSequences, m_pBaseValues and m_nodes alike, so
// all three must be filled and searched through this function. It identifies the node object, not
// its name or its place in the tree.
std::string ccbNodeKey(const CCNode* pNode) {
    char key[32];
    std::snprintf(key, sizeof(key), "%p", static_cast<const void*>(pNode));
    return key;
}

CCBAnimationManager::CCBAnimationManager() {
    init();
}

CCBAnimationManager::~CCBAnimationManager() {
    CC_SAFE_RELEASE(m_pSequences);
    CC_SAFE_RELEASE(m_pNodeSequences);
    CC_SAFE_RELEASE(m_pBaseValues);
    CC_SAFE_RELEASE(m_pDocumentOutletNames);
    CC_SAFE_RELEASE(m_pDocumentOutletNodes);
    CC_SAFE_RELEASE(m_pDocumentCallbackNames);
    CC_SAFE_RELEASE(m_pDocumentCallbackNodes);
    CC_SAFE_RELEASE(m_pDocumentCallbackControlEvents);
    CC_SAFE_RELEASE(m_pKeyframeCallbacks);
    CC_SAFE_RELEASE(m_pKeyframeCallFuncs);
    // The delegate interface is not itself a CCObject, so it is released only if the object behind
    // it is one, matching what setDelegate retained.
    if (CCObject* delegate = dynamic_cast<CCObject*>(m_pDelegate))
        delegate->release();
    CC_SAFE_RELEASE(m_pTarget);
}

void CCBAnimationManager::setRootNode(CCNode* pRootNode) {
    m_pRootNode = pRootNode;
}

bool CCBAnimationManager::init() {
    // Called again by scripts: keeps what is there instead of leaking it.
    if (m_pSequences)
        return true;
    m_pSequences = newArray();
    m_pNodeSequences = new CCDictionary();
    m_pBaseValues = new CCDictionary();
    m_pDocumentOutletNames = newArray();
    m_pDocumentOutletNodes = newArray();
    m_pDocumentCallbackNames = newArray();
    m_pDocumentCallbackNodes = newArray();
    m_pDocumentCallbackControlEvents = newArray();
    m_pKeyframeCallbacks = newArray();
    m_pKeyframeCallFuncs = new CCDictionary();
    return true;
}

void CCBAnimationManager::setSequences(CCArray* pSequences) {
    if (!pSequences)
        return;
    // The running sequence belongs to the old array.
    m_pRunningSequence = nullptr;
    assignRetained(m_pSequences, pSequences);
}

void CCBAnimationManager::addDocumentCallbackNode(CCNode* node) {
    // The mark is resolved again in documentNodes, against the root that is set at that time.
    if (node)
        m_pDocumentCallbackNodes->addObject(node == m_pRootNode ? rootMark() : node);
}

void CCBAnimationManager::addDocumentCallbackName(std::string name) {
    m_pDocumentCallbackNames->addObject(CCString::create(name));
}

void CCBAnimationManager::addDocumentCallbackControlEvents(unsigned int eventType) {
    m_pDocumentCallbackControlEvents->addObject(CCInteger::create(static_cast<int>(eventType)));
}

void CCBAnimationManager::addDocumentOutletNode(CCNode* node) {
    if (node)
        m_pDocumentOutletNodes->addObject(node == m_pRootNode ? rootMark() : node);
}

// Gives a node list with the mark replaced by the current root. A list without the mark is
// returned as it is, otherwise the result is a new autoreleased array, so changes to the result
// may or may not reach the stored list. With no root set, the mark is left out and the result is
// one entry shorter.
CCArray* CCBAnimationManager::documentNodes(CCArray* listed) {
    if (!listed || !listed->containsObject(rootMark()))
        return listed;
    CCArray* nodes = CCArray::createWithCapacity(listed->count());
    CCObject* node = nullptr;
    CCARRAY_FOREACH(listed, node) {
        if (node != rootMark())
            nodes->addObject(node);
        else if (m_pRootNode)
            nodes->addObject(m_pRootNode);
    }
    return nodes;
}

void CCBAnimationManager::addDocumentOutletName(std::string name) {
    m_pDocumentOutletNames->addObject(CCString::create(name));
}

// A node without a parent, such as the top of a tree, is passed here as a null container and
// measured against the stored root container size.
const CCSize& CCBAnimationManager::getContainerSize(CCNode* pNode) {
    if (pNode)
        return pNode->getContentSize();
    return m_rootContainerSize;
}

// pSeq maps a sequence id to a dictionary of CCBSequenceProperty objects. Registering the same
// node again replaces its earlier entry. Only nodes registered here are visited when a sequence
// starts; a base value alone is not enough.
void CCBAnimationManager::addNode(CCNode* pNode, CCDictionary* pSeq) {
    if (!pNode || !pSeq)
        return;
    const std::string key = ccbNodeKey(pNode);
    m_pNodeSequences->setObject(pSeq, key);
    m_nodes[key] = pNode;
}

// Document values are kept in one dictionary per node, created at the first value. A null pValue
// removes the property, so a later sequence start no longer resets it.
void CCBAnimationManager::setBaseValue(CCObject* pValue, CCNode* pNode, const char* pPropName) {
    if (!pNode || !pPropName)
        return;
    const std::string key = ccbNodeKey(pNode);
    CCDictionary* props = static_cast<CCDictionary*>(m_pBaseValues->objectForKey(key));
    if (!props) {
        props = CCDictionary::create();
        m_pBaseValues->setObject(props, key);
        m_nodes[key] = pNode;
    }
    if (pValue)
        props->setObject(pValue, pPropName);
    else
        props->removeObjectForKey(pPropName);
}

CCObject* CCBAnimationManager::getBaseValue(CCNode* pNode, const char* pPropName) {
    CCDictionary* props = static_cast<CCDictionary*>(m_pBaseValues->objectForKey(ccbNodeKey(pNode)));
    return props && pPropName ? props->objectForKey(pPropName) : nullptr;
}

// Hands everything registered for one node over to another, replacing what the target node had in
// the same store. It moves only the records; actions already running on the old node are left
// alone.
void CCBAnimationManager::moveAnimationsFromNode(CCNode* fromNode, CCNode* toNode) {
    if (!fromNode || !toNode)
        return;
    const std::string from = ccbNodeKey(fromNode);
    const std::string to = ccbNodeKey(toNode);
    for (CCDictionary* store : {m_pBaseValues, m_pNodeSequences}) {
        if (CCObject* entry = store->objectForKey(from)) {
            // Stored under the new key before the old one is removed, so that the dictionary holds
            // a reference to the entry throughout.
            store->setObject(entry, to);
            store->removeObjectForKey(from);
            m_nodes[to] = toNode;
        }
    }
    if (!m_pBaseValues->objectForKey(from) && !m_pNodeSequences->objectForKey(from))
        m_nodes.erase(from);
}

int CCBAnimationManager::getSequenceId(const char* pSequenceName) {
    const std::string name = pSequenceName ? pSequenceName : "";
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pSequences, obj) {
        CCBSequence* seq = static_cast<CCBSequence*>(obj);
        if (name == seq->getName())
            return seq->getSequenceId();
    }
    // Ids are matched to sequences in getSequence, and -1 also stands for no chained sequence in
    // sequenceCompleted.
    return -1;
}

CCBSequence* CCBAnimationManager::getSequence(int nSequenceId) {
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pSequences, obj) {
        CCBSequence* seq = static_cast<CCBSequence*>(obj);
        if (seq->getSequenceId() == nSequenceId)
            return seq;
    }
    return nullptr;
}

const char* CCBAnimationManager::getRunningSequenceName() {
    return m_pRunningSequence ? m_pRunningSequence->getName() : nullptr;
}

void CCBAnimationManager::setDelegate(CCBAnimationManagerDelegate* pDelegate) {
    // The new delegate is retained before the old one is released, so setting the same delegate
    // again cannot destroy it in between.
    if (CCObject* next = dynamic_cast<CCObject*>(pDelegate))
        next->retain();
    if (CCObject* old = dynamic_cast<CCObject*>(m_pDelegate))
        old->release();
    m_pDelegate = pDelegate;
}

void CCBAnimationManager::setAnimationCompletedCallback(CCObject* target, SEL_CallFunc callbackFunc) {
    // The target is retained until it is replaced or the manager is destroyed; passing null for it
    // switches the callback off.
    assignRetained(m_pTarget, target);
    m_pAnimationCompleteCallbackFunc = callbackFunc;
}

// The name must have the form that actionForCallbackChannel looks up: the target type as a number,
// a colon and the callback name, for example "1:onHit". A null callFunc removes the entry.
void CCBAnimationManager::setCallFuncForLuaCallbackNamed(CCCallFunc* callFunc,
                                                         const std::string& callbackNamed) {
    if (callFunc)
        m_pKeyframeCallFuncs->setObject(callFunc, callbackNamed);
    else
        m_pKeyframeCallFuncs->removeObjectForKey(callbackNamed);
}

int CCBAnimationManager::baseValueType(CCNode* pNode, const char* pPropName) {
    // Positions and scales store their type as the third element, after x and y. It is read from
    // the document value, since keyframe values are only asked for x and y. A missing value or
    // element counts as type 0.
    CCBValue* type = valueAt(getBaseValue(pNode, pPropName), 2);
    return type ? type->getIntValue() : 0;
}

// Builds the action that brings a property to the value of pKeyframe1, or null when that value has
// the wrong shape or the property is unknown. pKeyframe0 only supplies the start time, not a start
// value: keyframes at 0.5 and 2.0 give a duration of 1.5. Without pKeyframe0 the time of
// pKeyframe1 is the whole duration, which setAnimatedProperty uses for tweens.
CCActionInterval* CCBAnimationManager::getAction(CCBKeyframe* pKeyframe0, CCBKeyframe* pKeyframe1,
                                                 const char* pPropName, CCNode* pNode) {
    const float duration = pKeyframe1->getTime() - (pKeyframe0 ? pKeyframe0->getTime() : 0.0f);
    CCObject* value = pKeyframe1->getValue();
    const std::string name = pPropName;
    CCBValue* box = dynamic_cast<CCBValue*>(value);

    if (name == "rotation" || name == "rotationX" || name == "rotationY") {
        if (!box)
            return nullptr;
        if (name == "rotation")
            return CCBRotateTo::create(duration, box->getFloatValue());
        if (name == "rotationX")
            return CCBRotateXTo::create(duration, box->getFloatValue());
        return CCBRotateYTo::create(duration, box->getFloatValue());
    }
    if (name == "opacity")
        return box ? CCFadeTo::create(duration, box->getByteValue()) : nullptr;
    if (name == "color") {
        ccColor3BWapper* color = dynamic_cast<ccColor3BWapper*>(value);
        if (!color)
            return nullptr;
        const ccColor3B c = color->getColor();
        return CCTintTo::create(duration, c.r, c.g, c.b);
    }
    if (name == "visible") {
        if (!box)
            return nullptr;
        // Visibility has no values in between, so the old state is held for the whole duration and
        // the change comes at the time of the second keyframe. The display frame below works the
        // same way.
        CCFiniteTimeAction* change =
            box->getBoolValue() ? static_cast<CCFiniteTimeAction*>(CCShow::create()) : CCHide::create();
        return CCSequence::createWithTwoActions(CCDelayTime::create(duration), change);
    }
    if (name == "displayFrame") {
        CCSpriteFrame* frame = dynamic_cast<CCSpriteFrame*>(value);
        if (!frame)
            return nullptr;
        return CCSequence::createWithTwoActions(CCDelayTime::create(duration),
                                                CCBSetSpriteFrame::create(frame));
    }
    CCBValue* x = valueAt(value, 0);
    CCBValue* y = valueAt(value, 1);
    if (name == "position") {
        if (!x || !y)
            return nullptr;
        // The stored pair may be relative to the container, so it is converted with the parent's
        // size as it is now; a parent resized later does not change an action already built.
        const CCPoint at = getAbsolutePosition(CCPoint(x->getFloatValue(), y->getFloatValue()),
                                               baseValueType(pNode, "position"),
                                               getContainerSize(pNode->getParent()), pPropName);
        return CCMoveTo::create(duration, at);
    }
    if (name == "scale") {
        if (!x || !y)
            return nullptr;
        float sx = x->getFloatValue();
        float sy = y->getFloatValue();
        // The action sets plain scale values, so the resolution factor has to be multiplied in
        // here: with a resolution scale of 2, a stored 0.5 becomes a target of 1.0.
        if (baseValueType(pNode, "scale") == kCCBScaleTypeMultiplyResolution) {
            sx *= CCBReader::getResolutionScale();
            sy *= CCBReader::getResolutionScale();
        }
        return CCScaleTo::create(duration, sx, sy);
    }
    if (name == "skew")
        return x && y ? CCSkewTo::create(duration, x->getFloatValue(), y->getFloatValue()) : nullptr;

    CCLog("CCBReader: Failed to create animation for property: %s", pPropName);
    return nullptr;
}

// Brings a property to a value, at once or over fTweenDuration. A null value changes nothing,
// which covers a property with neither keyframes nor a document value. Values of the wrong shape
// are passed over silently; only an unknown property name is logged.
void CCBAnimationManager::setAnimatedProperty(const char* pPropName, CCNode* pNode, CCObject* pValue,
                                              float fTweenDuration) {
    if (!pValue)
        return;
    if (fTweenDuration > 0) {
        // A tween is built as a single keyframe at time fTweenDuration with no predecessor, so
        // that getAction treats tweens and timeline steps by the same rules.
        CCBKeyframe* kf = new CCBKeyframe();
        kf->autorelease();
        kf->setValue(pValue);
        kf->setTime(fTweenDuration);
        kf->setEasingType(kCCBKeyframeEasingLinear);
        if (CCActionInterval* tween = getAction(nullptr, kf, pPropName, pNode))
            pNode->runAction(tween);
        return;
    }

    const std::string name = pPropName;
    CCBValue* box = dynamic_cast<CCBValue*>(pValue);
    CCBValue* x = valueAt(pValue, 0);
    CCBValue* y = valueAt(pValue, 1);
    if (name == "position") {
        if (x && y)
            pNode->setPosition(getAbsolutePosition(CCPoint(x->getFloatValue(), y->getFloatValue()),
                                                   baseValueType(pNode, "position"),
                                                   getContainerSize(pNode->getParent()), pPropName));
    } else if (name == "scale") {
        // The type is applied inside setRelativeScale here, whereas getAction multiplies the
        // factor in itself.
        if (x && y)
            setRelativeScale(pNode, x->getFloatValue(), y->getFloatValue(), baseValueType(pNode, "scale"),
                             pPropName);
    } else if (name == "skew") {
        if (x && y) {
            pNode->setSkewX(x->getFloatValue());
            pNode->setSkewY(y->getFloatValue());
        }
    } else if (name == "rotation") {
        if (box)
            pNode->setRotation(box->getFloatValue());
    } else if (name == "rotationX") {
        if (box)
            pNode->setRotationX(box->getFloatValue());
    } else if (name == "rotationY") {
        if (box)
            pNode->setRotationY(box->getFloatValue());
    } else if (name == "opacity") {
        // The colour protocol is a separate interface beside CCNode, so the cast finds out whether
        // this node supports it; other nodes are left unchanged.
        CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(pNode);
        if (rgba && box)
            rgba->setOpacity(box->getByteValue());
    } else if (name == "color") {
        CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(pNode);
        ccColor3BWapper* color = dynamic_cast<ccColor3BWapper*>(pValue);
        if (rgba && color)
            rgba->setColor(color->getColor());
    } else if (name == "displayFrame") {
        CCSprite* sprite = dynamic_cast<CCSprite*>(pNode);
        CCSpriteFrame* frame = dynamic_cast<CCSpriteFrame*>(pValue);
        if (sprite && frame)
            sprite->setDisplayFrame(frame);
    } else if (name == "visible") {
        if (box)
            pNode->setVisible(box->getBoolValue());
    } else {
        CCLog("unsupported property name is %s", pPropName);
    }
}

// Sets the state in which the sequence begins. A property without keyframes falls back to its
// document value.
void CCBAnimationManager::setFirstFrame(CCNode* pNode, CCBSequenceProperty* pSeqProp, float fTweenDuration) {
    CCArray* keyframes = pSeqProp->getKeyframes();
    if (keyframes->count() > 0) {
        CCBKeyframe* first = static_cast<CCBKeyframe*>(keyframes->objectAtIndex(0));
        setAnimatedProperty(pSeqProp->getName(), pNode, first->getValue(), fTweenDuration);
    } else {
        setAnimatedProperty(pSeqProp->getName(), pNode, getBaseValue(pNode, pSeqProp->getName()),
                            fTweenDuration);
    }
}

CCActionInterval* CCBAnimationManager::getEaseAction(CCActionInterval* pAction, int nEasingType,
                                                     float fEasingOpt) {
    // The sequences from getAction are a delay followed by a switch. Easing would bend their time
    // and move the switch, and an instant ease would trigger it at the first step, so they pass
    // unchanged.
    if (dynamic_cast<CCSequence*>(pAction))
        return pAction;
    switch (nEasingType) {
    case kCCBKeyframeEasingLinear:
        return pAction;
    case kCCBKeyframeEasingInstant:
        return CCBEaseInstant::create(pAction);
    case kCCBKeyframeEasingCubicIn:
        return CCEaseIn::create(pAction, fEasingOpt);
    case kCCBKeyframeEasingCubicOut:
        return CCEaseOut::create(pAction, fEasingOpt);
    case kCCBKeyframeEasingCubicInOut:
        return CCEaseInOut::create(pAction, fEasingOpt);
    case kCCBKeyframeEasingElasticIn:
        return CCEaseElasticIn::create(pAction, fEasingOpt);
    case kCCBKeyframeEasingElasticOut:
        return CCEaseElasticOut::create(pAction, fEasingOpt);
    case kCCBKeyframeEasingElasticInOut:
        return CCEaseElasticInOut::create(pAction, fEasingOpt);
    case kCCBKeyframeEasingBounceIn:
        return CCEaseBounceIn::create(pAction);
    case kCCBKeyframeEasingBounceOut:
        return CCEaseBounceOut::create(pAction);
    case kCCBKeyframeEasingBounceInOut:
        return CCEaseBounceInOut::create(pAction);
    case kCCBKeyframeEasingBackIn:
        return CCEaseBackIn::create(pAction);
    case kCCBKeyframeEasingBackOut:
        return CCEaseBackOut::create(pAction);
    case kCCBKeyframeEasingBackInOut:
        return CCEaseBackInOut::create(pAction);
    default:
        CCLog("CCBReader: Unkown easing type %d", nEasingType);
        return pAction;
    }
}

// Chains the steps between neighbouring keyframes into one sequence and runs it. Fewer than two
// keyframes need no action, since setFirstFrame has already applied the only value.
void CCBAnimationManager::runAction(CCNode* pNode, CCBSequenceProperty* pSeqProp, float fTweenDuration) {
    CCArray* keyframes = pSeqProp->getKeyframes();
    const unsigned int count = keyframes->count();
    if (count < 2)
        return;
    CCArray* actions = CCArray::create();
    CCBKeyframe* first = static_cast<CCBKeyframe*>(keyframes->objectAtIndex(0));
    // The first step waits until the first keyframe's time, moved back by the tween: a first
    // keyframe at 0.5 with a tween of 0.2 gives a delay of 0.7.
    const float delay = first->getTime() + fTweenDuration;
    if (delay > 0)
        actions->addObject(CCDelayTime::create(delay));
    for (unsigned int i = 1; i < count; ++i) {
        CCBKeyframe* from = static_cast<CCBKeyframe*>(keyframes->objectAtIndex(i - 1));
        CCBKeyframe* to = static_cast<CCBKeyframe*>(keyframes->objectAtIndex(i));
        if (CCActionInterval* action = getAction(from, to, pSeqProp->getName(), pNode)) {
            // The easing is taken from the keyframe where the step starts, so that of the last
            // keyframe is not used.
            if (CCActionInterval* eased = getEaseAction(action, from->getEasingType(), from->getEasingOpt()))
                actions->addObject(eased);
        }
    }
    if (actions->count() > 0)
        pNode->runAction(CCSequence::create(actions));
}

void CCBAnimationManager::runAnimationsForSequenceNamed(const char* pName) {
    runAnimationsForSequenceNamedTweenDuration(pName, 0);
}

void CCBAnimationManager::runAnimationsForSequenceNamedTweenDuration(const char* pName,
                                                                     float fTweenDuration) {
    // An unknown name becomes id -1. If no sequence has that id, registered nodes still stop and
    // return to their document values, but no sequence is marked as running.
    runAnimationsForSequenceIdTweenDuration(getSequenceId(pName), fTweenDuration);
}

void CCBAnimationManager::runAnimationsForSequenceIdTweenDuration(int nSeqId, float fTweenDuration) {
    // This also removes the previous sequence's timer, callbacks and sounds, which run on the
    // root, so an interrupted sequence does not report completion.
    if (m_pRootNode)
        m_pRootNode->stopAllActions();

    CCDictElement* nodeEntry = nullptr;
    CCDICT_FOREACH(m_pNodeSequences, nodeEntry) {
        auto found = m_nodes.find(nodeEntry->getStrKeyString());
        if (found == m_nodes.end())
            continue;
        CCNode* node = found->second;
        // Old actions must go before the first frame is set, or they would compete with the new
        // ones for the same properties.
        node->stopAllActions();

        CCDictionary* seqs = static_cast<CCDictionary*>(nodeEntry->getObject());
        CCDictionary* props = dynamic_cast<CCDictionary*>(seqs->objectForKey(nSeqId));
        std::vector<std::string> animated;
        CCDictElement* propEntry = nullptr;
        CCDICT_FOREACH(props, propEntry) {
            CCBSequenceProperty* prop = dynamic_cast<CCBSequenceProperty*>(propEntry->getObject());
            if (!prop)
                continue;
            animated.push_back(prop->getName());
            // The first frame comes before the steps because it sets the value they start from;
            // with a tween, the delay in runAction gives it time to arrive.
            setFirstFrame(node, prop, fTweenDuration);
            runAction(node, prop, fTweenDuration);
        }

        // Properties that only other sequences animate go back to their document values.
        CCDictionary* bases =
            static_cast<CCDictionary*>(m_pBaseValues->objectForKey(nodeEntry->getStrKeyString()));
        CCDictElement* baseEntry = nullptr;
        CCDICT_FOREACH(bases, baseEntry) {
            const std::string name = baseEntry->getStrKeyString();
            bool seen = false;
            for (const std::string& done : animated)
                seen = seen || done == name;
            // These resets use the same tween, so they finish together with the move to the first
            // keyframes.
            if (!seen && baseEntry->getObject())
                setAnimatedProperty(name.c_str(), node, baseEntry->getObject(), fTweenDuration);
        }
    }

    CCBSequence* seq = getSequence(nSeqId);
    // Stays null when the id is unknown or there is no root, so sequenceCompleted and
    // getRunningSequenceName see nothing running.
    m_pRunningSequence = nullptr;
    if (!seq || !m_pRootNode)
        return;

    // Started only after the loop, because the root may itself be a registered node and the loop
    // stops its actions. A sequence of 2.0 with a tween of 0.3 completes after 2.3.
    m_pRootNode->runAction(CCSequence::createWithTwoActions(
        CCDelayTime::create(seq->getDuration() + fTweenDuration),
        CCCallFunc::create(this, callfunc_selector(CCBAnimationManager::sequenceCompleted))));
    if (seq->getCallbackChannel()) {
        if (CCAction* action = static_cast<CCAction*>(actionForCallbackChannel(seq->getCallbackChannel())))
            m_pRootNode->runAction(action);
    }
    if (seq->getSoundChannel()) {
        if (CCAction* action = static_cast<CCAction*>(actionForSoundChannel(seq->getSoundChannel())))
            m_pRootNode->runAction(action);
    }
    m_pRunningSequence = seq;
}

namespace {

// A channel's keyframes as one sequence: a delay up to each keyframe's time, then its action when
// it has one; null when nothing would run.
template <typename MakeAction>
CCObject* channelSequence(CCBSequenceProperty* channel, MakeAction makeAction) {
    float lastTime = 0.0f;
    CCArray* actions = CCArray::create();
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(channel->getKeyframes(), obj) {
        CCBKeyframe* kf = static_cast<CCBKeyframe*>(obj);
        const float timeSinceLast = kf->getTime() - lastTime;
        // Moves on even when the keyframe yields no action, so later ones keep their times.
        // Keyframes at 1.0, 1.0 and 2.5 give a delay of 1.0, two actions without a gap, a delay of
        // 1.5 and the third action.
        lastTime = kf->getTime();
        if (timeSinceLast > 0)
            actions->addObject(CCDelayTime::create(timeSinceLast));
        if (CCObject* action = makeAction(kf->getValue()))
            actions->addObject(action);
    }
    return actions->count() > 0 ? CCSequence::create(actions) : nullptr;
}

} // namespace

// Each keyframe value is an array of two strings, the callback name and the target type as a
// number. Keyframes that lead to no callable target yield no action, but their time still counts.
CCObject* CCBAnimationManager::actionForCallbackChannel(CCBSequenceProperty* channel) {
    return channelSequence(channel, [this](CCObject* value) -> CCObject* {
        const char* name = textAt(value, 0);
        const char* typeText = textAt(value, 1);
        if (!name || !typeText)
            return nullptr;
        const int targetType = ccParseHeld<int>(typeText, 0);
        if (m_bScriptControlled) {
            const std::string key = std::to_string(targetType) + ":" + name;
            CCCallFunc* registered = dynamic_cast<CCCallFunc*>(m_pKeyframeCallFuncs->objectForKey(key));
            // The registered action stays in the dictionary for later runs, so each keyframe gets
            // its own copy; copy returns an owned reference, which autorelease hands to the pool.
            return registered ? registered->copy()->autorelease() : nullptr;
        }
        CCObject* target = nullptr;
        if (targetType == kCCBTargetTypeDocumentRoot)
            target = m_pRootNode;
        else if (targetType == kCCBTargetTypeOwner)
            target = m_pOwner;
        if (!target || !*name)
            return nullptr;
        // The object that receives the call also resolves its name, so a root or owner that does
        // not implement the resolver gets no callbacks.
        CCBSelectorResolver* resolver = dynamic_cast<CCBSelectorResolver*>(target);
        SEL_CallFuncN selector = resolver ? resolver->resolveCallFuncSelector(target, name) : nullptr;
        return selector ? CCCallFuncN::create(target, selector) : nullptr;
    });
}

CCObject* CCBAnimationManager::actionForSoundChannel(CCBSequenceProperty* channel) {
    return channelSequence(channel, [](CCObject* value) -> CCObject* {
        const char* file = textAt(value, 0);
        const char* pitch = textAt(value, 1);
        const char* pan = textAt(value, 2);
        const char* gain = textAt(value, 3);
        // All four strings must be present, although a number that cannot be read simply becomes 0
        // through atof.
        if (!file || !pitch || !pan || !gain)
            return nullptr;
        return CCBSoundEffect::create(file, static_cast<float>(std::atof(pitch)),
                                      static_cast<float>(std::atof(pan)),
                                      static_cast<float>(std::atof(gain)));
    });
}

// Runs when the root's timer ends. The name and the chained id are copied out first, because a
// listener may exchange the sequences and so destroy the finished one.
void CCBAnimationManager::sequenceCompleted() {
    if (!m_pRunningSequence)
        return;
    const std::string name = m_pRunningSequence->getName();
    const int nextSeqId = m_pRunningSequence->getChainedSequenceId();
    // Cleared before the listeners are called, so that they find no sequence running and one they
    // start themselves is not overwritten afterwards by this line.
    m_pRunningSequence = nullptr;
    m_lastCompletedSequenceName = name;

    // A delegate or callback may replace itself on this manager while it runs.
    const CCRetainPtr<CCBAnimationManager> hold(this);
    if (m_pDelegate) {
        const CCRetainPtr<CCObject> holder = dynamic_cast<CCObject*>(m_pDelegate);
        m_pDelegate->animationSequenceCompleted(name.c_str());
    }
    if (m_pTarget && m_pAnimationCompleteCallbackFunc) {
        const CCRetainPtr<CCObject> target = m_pTarget;
        (target.get()->*m_pAnimationCompleteCallbackFunc)();
    }
    // The chained sequence starts last and without a tween, so it jumps to its first keyframes and
    // replaces a sequence that a listener has started.
    if (nextSeqId != -1)
        runAnimationsForSequenceIdTweenDuration(nextSeqId, 0);
}

} // namespace extension
} // namespace engine
