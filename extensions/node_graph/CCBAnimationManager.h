#ifndef EXTENSIONS_NODE_GRAPH_CCBANIMATIONMANAGER_H
#define EXTENSIONS_NODE_GRAPH_CCBANIMATIONMANAGER_H

#include <string>
#include <unordered_map>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "cocoa/CCWeakPtr.h"

namespace engine {

class CCAction;
class CCActionInterval;
class CCCallFunc;
class CCNode;

namespace extension {

class CCBKeyframe;
class CCBSequence;
class CCBSequenceProperty;

enum {
    kCCBKeyframeEasingInstant = 0,
    kCCBKeyframeEasingLinear,
    kCCBKeyframeEasingCubicIn,
    kCCBKeyframeEasingCubicOut,
    kCCBKeyframeEasingCubicInOut,
    kCCBKeyframeEasingElasticIn,
    kCCBKeyframeEasingElasticOut,
    kCCBKeyframeEasingElasticInOut,
    kCCBKeyframeEasingBounceIn,
    kCCBKeyframeEasingBounceOut,
    kCCBKeyframeEasingBounceInOut,
    kCCBKeyframeEasingBackIn,
    kCCBKeyframeEasingBackOut,
    kCCBKeyframeEasingBackInOut,
};

class CCBAnimationManagerDelegate {
public:
    virtual ~CCBAnimationManagerDelegate() = default;
    virtual void animationSequenceCompleted(const char* name) = 0;
};

// The text key under which a node's entries are kept: the whole address, so that no two live nodes
// share a key on a 64-bit system.
std::string ccbNodeKey(const CCNode* pNode);

// The sequences of one document and the animations of its nodes; runs a sequence by name or id.
class CCBAnimationManager : public CCObject {
public:
    CCBAnimationManager();
    ~CCBAnimationManager() override;
    CCBAnimationManager(const CCBAnimationManager&) = delete;
    CCBAnimationManager& operator=(const CCBAnimationManager&) = delete;

    virtual bool init();

    CCArray* getSequences() { return m_pSequences; }
    // Retains the new array and releases the old (the manager releases it when destroyed).
    void setSequences(CCArray* pSequences);
    int getAutoPlaySequenceId() const { return m_nAutoPlaySequenceId; }
    void setAutoPlaySequenceId(int id) { m_nAutoPlaySequenceId = id; }
    CCNode* getRootNode() { return m_pRootNode; }
    // Not retained (the root holds the manager): null once the root goes.
    void setRootNode(CCNode* pRootNode);
    const CCSize& getRootContainerSize() { return m_rootContainerSize; }
    void setRootContainerSize(const CCSize& size) { m_rootContainerSize = size; }
    CCObject* getOwner() { return m_pOwner; }
    void setOwner(CCObject* pOwner) { m_pOwner = pOwner; }
    std::string getDocumentControllerName() { return m_documentControllerName; }
    void setDocumentControllerName(const std::string& name) { m_documentControllerName = name; }
    bool isScriptControlled() const { return m_bScriptControlled; }
    void setScriptControlled(bool b) { m_bScriptControlled = b; }

    void addDocumentCallbackNode(CCNode* node);
    void addDocumentCallbackName(std::string name);
    void addDocumentCallbackControlEvents(unsigned int eventType);
    void addDocumentOutletNode(CCNode* node);
    void addDocumentOutletName(std::string name);
    CCArray* getDocumentCallbackNames() { return m_pDocumentCallbackNames; }
    // The document's nodes in the order they were added. The root is listed but not held by the manager:
    // it holds its manager (as its user object), and holding it back would keep both alive for ever.
    CCArray* getDocumentCallbackNodes() { return documentNodes(m_pDocumentCallbackNodes); }
    CCArray* getDocumentCallbackControlEvents() { return m_pDocumentCallbackControlEvents; }
    CCArray* getDocumentOutletNames() { return m_pDocumentOutletNames; }
    CCArray* getDocumentOutletNodes() { return documentNodes(m_pDocumentOutletNodes); }
    CCArray* getKeyframeCallbacks() { return m_pKeyframeCallbacks; }

    // The node's content size; the root container size for a null node.
    const CCSize& getContainerSize(CCNode* pNode);

    void addNode(CCNode* pNode, CCDictionary* pSeq);
    void setBaseValue(CCObject* pValue, CCNode* pNode, const char* pPropName);
    CCObject* getBaseValue(CCNode* pNode, const char* pPropName);
    void moveAnimationsFromNode(CCNode* fromNode, CCNode* toNode);

    void runAnimationsForSequenceNamed(const char* pName);
    void runAnimationsForSequenceNamedTweenDuration(const char* pName, float fTweenDuration);
    void runAnimationsForSequenceIdTweenDuration(int nSeqId, float fTweenDuration);
    int getSequenceId(const char* pSequenceName);
    CCBSequence* getSequence(int nSequenceId);

    // Null when none runs.
    const char* getRunningSequenceName();
    std::string getLastCompletedSequenceName() { return m_lastCompletedSequenceName; }

    CCBAnimationManagerDelegate* getDelegate() { return m_pDelegate; }
    void setDelegate(CCBAnimationManagerDelegate* pDelegate);
    void setAnimationCompletedCallback(CCObject* target, SEL_CallFunc callbackFunc);
    void setCallFuncForLuaCallbackNamed(CCCallFunc* callFunc, const std::string& callbackNamed);

    void debug() {}

    // Called by the completion action of a running sequence.
    void sequenceCompleted();

    CCObject* actionForCallbackChannel(CCBSequenceProperty* channel);
    CCObject* actionForSoundChannel(CCBSequenceProperty* channel);

private:
    // The list itself, or, when it stands for the root, a copy (autoreleased) with the current root.
    CCArray* documentNodes(CCArray* listed);

    CCActionInterval* getAction(CCBKeyframe* pKeyframe0, CCBKeyframe* pKeyframe1, const char* pPropName,
                                CCNode* pNode);
    void setAnimatedProperty(const char* pPropName, CCNode* pNode, CCObject* pValue, float fTweenDuration);
    void setFirstFrame(CCNode* pNode, CCBSequenceProperty* pSeqProp, float fTweenDuration);
    CCActionInterval* getEaseAction(CCActionInterval* pAction, int nEasingType, float fEasingOpt);
    void runAction(CCNode* pNode, CCBSequenceProperty* pSeqProp, float fTweenDuration);
    // The position or scale type in the node's recorded base value, 0 without one.
    int baseValueType(CCNode* pNode, const char* pPropName);

    CCArray* m_pSequences = nullptr;
    // node key -> (sequence id -> (property name -> CCBSequenceProperty)); the nodes themselves in
    // m_pNodes under the same key, not retained.
    CCDictionary* m_pNodeSequences = nullptr;
    CCDictionary* m_pBaseValues = nullptr;
    std::unordered_map<std::string, CCNode*> m_nodes;
    int m_nAutoPlaySequenceId = 0;

    CCWeakPtr<CCNode> m_pRootNode;
    CCSize m_rootContainerSize;
    CCObject* m_pOwner = nullptr;

    CCBAnimationManagerDelegate* m_pDelegate = nullptr;
    CCBSequence* m_pRunningSequence = nullptr;

    CCArray* m_pDocumentOutletNames = nullptr;
    CCArray* m_pDocumentOutletNodes = nullptr;
    CCArray* m_pDocumentCallbackNames = nullptr;
    CCArray* m_pDocumentCallbackNodes = nullptr;
    CCArray* m_pDocumentCallbackControlEvents = nullptr;
    CCArray* m_pKeyframeCallbacks = nullptr;
    CCDictionary* m_pKeyframeCallFuncs = nullptr;

    std::string m_documentControllerName;
    std::string m_lastCompletedSequenceName;

    CCObject* m_pTarget = nullptr;
    SEL_CallFunc m_pAnimationCompleteCallbackFunc = nullptr;
    bool m_bScriptControlled = false;
};

} // namespace extension
} // namespace engine

#endif
