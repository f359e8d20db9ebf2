#ifndef ENGINE_BASE_NODES_CCNODE_H
#define ENGINE_BASE_NODES_CCNODE_H

#include "cocoa/CCAffineTransform.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "cocoa/CCWeakPtr.h"
#include "shaders/ccGLStateCache.h"

namespace engine {

class CCScheduler;
class CCActionManager;
class CCAction;
class CCArray;
class CCCamera;
class CCGridBase;
class CCGLProgram;
class CCTouch;
class CCComponent;
class CCComponentContainer;

// Stand-in for "no tag".
enum {
    kCCNodeTagInvalid = -1,
};

// The base of everything in the scene graph. A node owns its children (ordered by z order, then by
// arrival), knows its parent (not retained), places itself in its parent's space through position,
// scale, rotation, skew and anchor point, and forwards its actions to an action manager and its timers
// to a scheduler (the director's, retained). Main thread only.
//
// Life cycle: onEnter (running, script event, children, then timers and actions resume),
// onEnterTransitionDidFinish (event, then children), onExitTransitionDidStart (children, then event),
// onExit (pause, not running, children, then event), cleanup (stop actions and timers, event, then
// children). Script events are sent only by nodes made while a script engine was installed.
class CCNode : public CCObject {
public:
    CCNode();
    ~CCNode() override;

    static CCNode* create();
    virtual bool init();

    // The pointers elsewhere that name this node without owning it (CCWeakPtr<CCNode>).
    CCWeakSlots& weakSlots() { return m_nodeWeakSlots; }

    // "<CCNode | Tag = n>" (autoreleased storage).
    const char* description();

    void update(float dt) override;

    // ---- z order, visibility, arrival

    // Stores the z order and marks the parent for sorting.
    virtual void setZOrder(int zOrder);
    // Stores the z order only.
    virtual void setRawZOrder(int z);
    virtual int getZOrder() { return m_nZOrder; }
    // The GL z written into the node's matrix on every visit.
    virtual void setVertexZ(float vertexZ) { m_fVertexZ = vertexZ; }
    virtual float getVertexZ() { return m_fVertexZ; }
    virtual void setVisible(bool visible) { m_bVisible = visible; }
    virtual bool isVisible() { return m_bVisible; }
    virtual void setOrderOfArrival(unsigned int uOrderOfArrival) { m_uOrderOfArrival = uOrderOfArrival; }
    virtual unsigned int getOrderOfArrival() { return m_uOrderOfArrival; }
    virtual void setGLServerState(ccGLServerState glServerState) { m_eGLServerState = glServerState; }
    virtual ccGLServerState getGLServerState() { return m_eGLServerState; }

    // ---- geometry (every setter that changes it invalidates the cached transforms)

    virtual void setScaleX(float fScaleX);
    virtual float getScaleX() { return m_fScaleX; }
    virtual void setScaleY(float fScaleY);
    virtual float getScaleY() { return m_fScaleY; }
    virtual void setScale(float scale);
    // The x scale.
    virtual float getScale() { return m_fScaleX; }
    virtual void setScale(float fScaleX, float fScaleY);

    virtual void setPosition(const CCPoint& position);
    virtual const CCPoint& getPosition() { return m_obPosition; }
    // The three below build the full point and go through setPosition(const CCPoint&).
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y);
    virtual void setPositionX(float x);
    virtual float getPositionX() { return m_obPosition.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() { return m_obPosition.y; }

    virtual void setSkewX(float fSkewX);
    virtual float getSkewX() { return m_fSkewX; }
    virtual void setSkewY(float fSkewY);
    virtual float getSkewY() { return m_fSkewY; }

    // Unchanged (within FLT_EPSILON) anchor points and sizes leave the caches valid.
    virtual void setAnchorPoint(const CCPoint& anchorPoint);
    virtual const CCPoint& getAnchorPoint() { return m_obAnchorPoint; }
    virtual const CCPoint& getAnchorPointInPoints() { return m_obAnchorPointInPoints; }
    virtual void setContentSize(const CCSize& contentSize);
    virtual const CCSize& getContentSize() const { return m_obContentSize; }

    // Degrees, clockwise on screen. setRotation sets both; getRotation returns the X rotation.
    virtual void setRotation(float fRotation);
    virtual float getRotation() { return m_fRotationX; }
    // Turns the node's y axis.
    virtual void setRotationX(float fRotaionX);
    virtual float getRotationX() { return m_fRotationX; }
    // Turns the node's x axis.
    virtual void setRotationY(float fRotationY);
    virtual float getRotationY() { return m_fRotationY; }

    // When set, the position places the node's bottom-left corner instead of its anchor point.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() { return m_bIgnoreAnchorPointForPosition; }

    // ---- children

    virtual void addChild(CCNode* child);
    virtual void addChild(CCNode* child, int zOrder);
    // A child that is null or already has a parent is refused (logged).
    virtual void addChild(CCNode* child, int zOrder, int tag);
    virtual CCNode* getChildByTag(int tag);
    // Null before the first addChild; afterwards the array lives as long as the node.
    virtual CCArray* getChildren() { return m_pChildren; }
    virtual unsigned int getChildrenCount() const;

    virtual void setParent(CCNode* parent) { m_pParent = parent; }
    virtual CCNode* getParent() { return m_pParent; }

    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(CCNode* child);
    virtual void removeChild(CCNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    // Restamps the child as the newest arrival and stores its z order; the child is not looked up.
    virtual void reorderChild(CCNode* child, int zOrder);
    // Stable insertion sort on (z order, arrival) when marked dirty.
    virtual void sortAllChildren();

    // ---- attachments

    virtual CCGridBase* getGrid() { return m_pGrid; }
    virtual void setGrid(CCGridBase* pGrid);
    virtual int getTag() const { return m_nTag; }
    virtual void setTag(int nTag) { m_nTag = nTag; }
    // Never owned.
    virtual void* getUserData() { return m_pUserData; }
    virtual void setUserData(void* pUserData) { m_pUserData = pUserData; }
    virtual CCObject* getUserObject() { return m_pUserObject; }
    virtual void setUserObject(CCObject* pUserObject);
    virtual CCGLProgram* getShaderProgram() { return m_pShaderProgram; }
    virtual void setShaderProgram(CCGLProgram* pShaderProgram);
    // Made on first use and kept for the node's life.
    virtual CCCamera* getCamera();

    virtual bool isRunning() { return m_bRunning; }

    // ---- scripts

    // The handler that receives this node's life-cycle events (replaces and releases the previous one).
    virtual void registerScriptHandler(int handler);
    virtual void unregisterScriptHandler();
    int getScriptHandler() const { return m_nScriptHandler; }
    int getUpdateScriptHandler() const { return m_nUpdateScriptHandler; }
    // The kind of script engine installed when the node was made (0 none).
    int getScriptType() const { return m_eScriptType; }

    // ---- life cycle and drawing

    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    virtual void cleanup();
    // Nothing here; subclasses render.
    virtual void draw();
    // Negative-z children, then draw, then the rest, under this node's transform.
    virtual void visit();

    // ---- actions and timers

    virtual void setActionManager(CCActionManager* actionManager);
    virtual CCActionManager* getActionManager() { return m_pActionManager; }
    virtual void setScheduler(CCScheduler* scheduler);
    virtual CCScheduler* getScheduler() { return m_pScheduler; }

    CCAction* runAction(CCAction* action);
    void stopAllActions();
    void stopAction(CCAction* action);
    void stopActionByTag(int tag);
    CCAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions();

    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    // The handler is called by update with the delta time; the node's update stays scheduled.
    void scheduleUpdateWithPriorityLua(int nHandler, int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // ---- transforms

    virtual void updateTransform();
    virtual CCAffineTransform nodeToParentTransform();
    virtual CCAffineTransform parentToNodeTransform();
    virtual CCAffineTransform nodeToWorldTransform();
    virtual CCAffineTransform worldToNodeTransform();

    // The node's box in its parent's space.
    CCRect boundingBox();
    // Multiplies this node's transform (and camera) onto the current GL matrix.
    void transform();
    // The transforms of the ancestors, root first.
    void transformAncestors();
    // Concatenated after the node's own transform at the next recompute only.
    void setAdditionalTransform(const CCAffineTransform& additionalTransform);

    CCPoint convertToNodeSpace(const CCPoint& worldPoint);
    CCPoint convertToWorldSpace(const CCPoint& nodePoint);
    CCPoint convertToNodeSpaceAR(const CCPoint& worldPoint);
    CCPoint convertToWorldSpaceAR(const CCPoint& nodePoint);
    CCPoint convertTouchToNodeSpace(CCTouch* touch);
    CCPoint convertTouchToNodeSpaceAR(CCTouch* touch);

    // ---- components

    CCComponent* getComponent(const char* pName) const;
    virtual bool addComponent(CCComponent* pComponent);
    virtual bool removeComponent(const char* pName);
    virtual bool removeComponent(CCComponent* pComponent);
    virtual void removeAllComponents();

protected:
    // The children below z order 0, draw, then the rest (visit's middle, under the node's transform).
    void drawWithChildren();

    // Exit, cleanup and unparent the child, then drop it from the children.
    void detachChild(CCNode* child, bool doCleanup);
    // Exit, cleanup and unparent without touching the array.
    void detachChildSteps(CCNode* child, bool doCleanup);
    void markTransformDirty() { m_bTransformDirty = m_bInverseDirty = true; }
    // Orders the children by z order, equal z orders by order of arrival.
    void sortChildrenByZOrderAndArrival();
    // The same order for any array of nodes (widgets keep a second child list).
    static void sortByZOrderAndArrival(CCArray* nodes);
    void sendScriptEvent(int nAction);
    // Children lose their parent and weak pointers to the node go null: the first step of its end,
    // before anything it releases can run script code that would follow them into it.
    void forgetBackPointers();

    float m_fRotationX = 0.0f;
    float m_fRotationY = 0.0f;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fVertexZ = 0.0f;
    CCPoint m_obPosition;
    float m_fSkewX = 0.0f;
    float m_fSkewY = 0.0f;
    CCPoint m_obAnchorPointInPoints;
    CCPoint m_obAnchorPoint;
    CCSize m_obContentSize;
    CCAffineTransform m_sAdditionalTransform = CCAffineTransformIdentity;
    CCAffineTransform m_sTransform = CCAffineTransformIdentity;
    CCAffineTransform m_sInverse = CCAffineTransformIdentity;
    CCCamera* m_pCamera = nullptr;
    CCGridBase* m_pGrid = nullptr;
    int m_nZOrder = 0;
    CCArray* m_pChildren = nullptr;
    CCNode* m_pParent = nullptr;
    int m_nTag = kCCNodeTagInvalid;
    void* m_pUserData = nullptr;
    CCObject* m_pUserObject = nullptr;
    CCGLProgram* m_pShaderProgram = nullptr;
    ccGLServerState m_eGLServerState = CC_GL_ALL;
    unsigned int m_uOrderOfArrival = 0;
    CCScheduler* m_pScheduler = nullptr;
    CCActionManager* m_pActionManager = nullptr;
    bool m_bRunning = false;
    bool m_bTransformDirty = true;
    bool m_bInverseDirty = true;
    bool m_bAdditionalTransformDirty = false;
    bool m_bVisible = true;
    bool m_bIgnoreAnchorPointForPosition = false;
    bool m_bReorderChildDirty = false;
    int m_nScriptHandler = 0;
    int m_nUpdateScriptHandler = 0;
    int m_eScriptType = 0;
    CCComponentContainer* m_pComponentContainer = nullptr;
    CCWeakSlots m_nodeWeakSlots;
};

} // namespace engine

#endif
