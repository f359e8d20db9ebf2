/*
 * Implements the base node of the scene tree: it places itself relative to its parent, keeps its
 * children in order, and passes enter, exit, cleanup and drawing down the tree. Geometry setters
 * mark the cached matrix dirty, nodeToParentTransform rebuilds it on the next request, and
 * transform multiplies it in for drawing. addChild and reorderChild stamp a child and flag the
 * array, which is sorted on the next visit. The running flag ties the tree to time: actions and
 * timers started while it is false are added paused, and onEnter resumes them.
 */
#include "base_nodes/CCNode.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "CCCamera.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "actions/CCAction.h"
#include "actions/CCActionManager.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCString.h"
#include "effects/CCGrid.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "platform/CCCommon.h"
#include "script_support/CCScriptSupport.h"
#include "shaders/CCGLProgram.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteDrawBatch.h"
#include "support/TransformUtils.h"
#include "support/component/CCComponent.h"
#include "support/component/CCComponentContainer.h"
#include "touch_dispatcher/CCTouch.h"

namespace engine {

namespace {

// Stamp of the next child added or reordered anywhere.
unsigned int s_globalOrderOfArrival = 1;

// Degrees to radians, as a float.
constexpr float kDegToRad = 0.017453292f;

CCScriptEngineProtocol* scriptEngine() {
    return CCScriptEngineRegistry::sharedRegistry()->getScriptEngine();
}

void releaseHandler(int handler) {
    if (CCScriptEngineProtocol* engine = scriptEngine()) {
        engine->releaseScriptHandler(handler);
    }
}

} // namespace

// Takes its own references to the director's action manager and scheduler, which setActionManager
// and setScheduler can later swap for this node alone. The script kind is sampled once here, and
// sendScriptEvent stays silent for a node built while no engine was registered.
CCNode::CCNode() {
    CCDirector* director = CCDirector::sharedDirector();
    m_pActionManager = director->getActionManager();
    CC_SAFE_RETAIN(m_pActionManager);
    m_pScheduler = director->getScheduler();
    CC_SAFE_RETAIN(m_pScheduler);

    CCScriptEngineProtocol* engine = scriptEngine();
    m_eScriptType = engine ? engine->getScriptKind() : kScriptTypeNone;

    m_pComponentContainer = new CCComponentContainer(this);
}

CCNode::~CCNode() {
    // Must run while the child array is still held. A child that something else retains survives
    // the array's release below, and would otherwise keep a pointer to this destroyed node.
    forgetBackPointers();
    unregisterScriptHandler();
    if (m_nUpdateScriptHandler) {
        releaseHandler(m_nUpdateScriptHandler);
        m_nUpdateScriptHandler = 0;
    }

    CC_SAFE_RELEASE_NULL(m_pActionManager);
    // Cleared: the component container's removeAll below unschedules through it, and nothing scheduled
    // can be left for a node that is being destroyed (the scheduler retains its targets).
    CC_SAFE_RELEASE_NULL(m_pScheduler);
    CC_SAFE_RELEASE_NULL(m_pCamera);
    CC_SAFE_RELEASE_NULL(m_pGrid);
    CC_SAFE_RELEASE_NULL(m_pShaderProgram);
    CC_SAFE_RELEASE_NULL(m_pUserObject);

    m_pComponentContainer->removeAll();
    CC_SAFE_DELETE(m_pComponentContainer);
    CC_SAFE_RELEASE_NULL(m_pChildren);
}

void CCNode::forgetBackPointers() {
    // Children that outlive this node only lose their parent; they get no exit or cleanup.
    if (m_pChildren && m_pChildren->count() > 0) {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(m_pChildren, child) {
            static_cast<CCNode*>(child)->m_pParent = nullptr;
        }
    }
    m_nodeWeakSlots.clear();
}

CCNode* CCNode::create() {
    CCNode* node = new CCNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool CCNode::init() {
    return true;
}

const char* CCNode::description() {
    return CCString::createWithFormat("<CCNode | Tag = %d>", m_nTag)->getCString();
}

void CCNode::update(float dt) {
    if (m_nUpdateScriptHandler) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->dispatchScheduleEvent(m_nUpdateScriptHandler, dt, this);
        }
    }
    if (m_pComponentContainer && !m_pComponentContainer->isEmpty()) {
        m_pComponentContainer->visit(dt);
    }
}

// ---- z order

void CCNode::setZOrder(int z) {
    // Going through the parent also renews the arrival stamp, so the node moves behind siblings of
    // equal z order even when z is unchanged.
    setRawZOrder(z);
    if (m_pParent) {
        m_pParent->reorderChild(this, z);
    }
}

// Stores the value without telling the parent. addChild and reorderChild, which call it, raise the
// parent's sort flag themselves.
void CCNode::setRawZOrder(int z) {
    m_nZOrder = z;
}

// ---- geometry

void CCNode::setScaleX(float fScaleX) {
    m_fScaleX = fScaleX;
    markTransformDirty();
}

void CCNode::setScaleY(float fScaleY) {
    m_fScaleY = fScaleY;
    markTransformDirty();
}

void CCNode::setScale(float scale) {
    m_fScaleX = m_fScaleY = scale;
    markTransformDirty();
}

void CCNode::setScale(float fScaleX, float fScaleY) {
    m_fScaleX = fScaleX;
    m_fScaleY = fScaleY;
    markTransformDirty();
}

void CCNode::setPosition(const CCPoint& position) {
    m_obPosition = position;
    markTransformDirty();
}

void CCNode::setPosition(float x, float y) {
    setPosition(CCPoint(x, y));
}

void CCNode::getPosition(float* x, float* y) {
    *x = m_obPosition.x;
    *y = m_obPosition.y;
}

void CCNode::setPositionX(float x) {
    setPosition(CCPoint(x, m_obPosition.y));
}

void CCNode::setPositionY(float y) {
    setPosition(CCPoint(m_obPosition.x, y));
}

void CCNode::setSkewX(float fSkewX) {
    m_fSkewX = fSkewX;
    markTransformDirty();
}

void CCNode::setSkewY(float fSkewY) {
    m_fSkewY = fSkewY;
    markTransformDirty();
}

void CCNode::setAnchorPoint(const CCPoint& point) {
    if (point.equals(m_obAnchorPoint)) {
        return;
    }
    // The anchor is a fraction of the content size, and its product is cached in points: (0.5,
    // 0.5) on a size of 200 x 100 gives (100, 50). setContentSize has to refresh the same product.
    m_obAnchorPoint = point;
    m_obAnchorPointInPoints =
        CCPoint(m_obContentSize.width * m_obAnchorPoint.x, m_obContentSize.height * m_obAnchorPoint.y);
    markTransformDirty();
}

void CCNode::setContentSize(const CCSize& size) {
    if (size.equals(m_obContentSize)) {
        return;
    }
    m_obContentSize = size;
    // The fraction stays and the point moves: with an anchor of 0.5, growing the width from 100 to
    // 200 shifts the anchor point from 50 to 100.
    m_obAnchorPointInPoints =
        CCPoint(m_obContentSize.width * m_obAnchorPoint.x, m_obContentSize.height * m_obAnchorPoint.y);
    markTransformDirty();
}

void CCNode::setRotation(float fRotation) {
    m_fRotationX = m_fRotationY = fRotation;
    markTransformDirty();
}

void CCNode::setRotationX(float fRotationX) {
    m_fRotationX = fRotationX;
    markTransformDirty();
}

void CCNode::setRotationY(float fRotationY) {
    m_fRotationY = fRotationY;
    markTransformDirty();
}

void CCNode::ignoreAnchorPointForPosition(bool newValue) {
    if (newValue != m_bIgnoreAnchorPointForPosition) {
        m_bIgnoreAnchorPointForPosition = newValue;
        markTransformDirty();
    }
}

// ---- children

void CCNode::addChild(CCNode* child) {
    if (!child) {
        CCLog("CCNode::addChild: ignoring a null child");
        return;
    }
    // Uses the z order and tag the child already carries, so values set before adding are kept.
    addChild(child, child->m_nZOrder, child->m_nTag);
}

void CCNode::addChild(CCNode* child, int zOrder) {
    if (!child) {
        CCLog("CCNode::addChild: ignoring a null child");
        return;
    }
    addChild(child, zOrder, child->m_nTag);
}

void CCNode::addChild(CCNode* child, int zOrder, int tag) {
    // A second parent would leave the child in two arrays with one parent pointer.
    if (!child) {
        CCLog("CCNode::addChild: ignoring a null child");
        return;
    }
    if (child->m_pParent) {
        CCLog("CCNode::addChild: ignoring a child that already has a parent");
        return;
    }
    // The node itself or one of its ancestors would close a cycle that every walk of the tree follows
    // forever.
    for (CCNode* n = this; n; n = n->m_pParent) {
        if (n == child) {
            CCLog("CCNode::addChild: ignoring the node itself or one of its ancestors");
            return;
        }
    }
    if (!m_pChildren) {
        // Not autoreleased: the array must go with the node, not with the next pool drain.
        m_pChildren = new CCArray(4);
    }
    m_bReorderChildDirty = true;
    m_pChildren->addObject(child);

    child->setRawZOrder(zOrder);
    child->m_nTag = tag;
    child->setParent(this);
    // Children of equal z order are sorted by this stamp, so the newest one is drawn last among
    // them. The counter is shared by all nodes, which keeps stamps comparable when a child changes
    // parents.
    child->setOrderOfArrival(s_globalOrderOfArrival++);

    // A child joining a live tree is entered at once. Under a stopped node it waits until this
    // node's own onEnter walks the array.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

CCNode* CCNode::getChildByTag(int tag) {
    if (!m_pChildren) {
        return nullptr;
    }
    // Looks at direct children only. With duplicate tags the first in array order wins, and a sort
    // can change which one that is.
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object) {
        CCNode* child = static_cast<CCNode*>(object);
        if (child && child->m_nTag == tag) {
            return child;
        }
    }
    return nullptr;
}

unsigned int CCNode::getChildrenCount() const {
    return m_pChildren ? m_pChildren->count() : 0;
}

void CCNode::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void CCNode::removeFromParentAndCleanup(bool cleanup) {
    if (m_pParent) {
        m_pParent->removeChild(this, cleanup);
    }
}

void CCNode::removeChild(CCNode* child) {
    removeChild(child, true);
}

void CCNode::removeChild(CCNode* child, bool cleanup) {
    if (!m_pChildren || !child) {
        return;
    }
    // A node that is not a child here must not be exited or lose its real parent, so membership is
    // checked before anything is detached.
    if (m_pChildren->containsObject(child)) {
        detachChild(child, cleanup);
    }
}

void CCNode::removeChildByTag(int tag) {
    removeChildByTag(tag, true);
}

void CCNode::removeChildByTag(int tag, bool cleanup) {
    if (CCNode* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void CCNode::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void CCNode::removeAllChildrenWithCleanup(bool cleanup) {
    if (!m_pChildren || m_pChildren->count() == 0) {
        return;
    }
    // A copy is walked: exit and cleanup handlers may change this node's children meanwhile.
    std::vector<CCNode*> children;
    children.reserve(m_pChildren->count());
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object) {
        // Retained because the vector holds bare pointers: a handler that removes a sibling could
        // otherwise free it before its turn.
        object->retain();
        children.push_back(static_cast<CCNode*>(object));
    }
    for (CCNode* child : children) {
        // Skips a child that a handler has already removed or moved to another parent, so it does
        // not get exit and cleanup a second time.
        if (child->m_pParent == this) {
            detachChildSteps(child, cleanup);
        }
    }

    // Only a child that a handler added during the walk still has this node as its parent; it stays
    // (once), so that no node is left pointing at a parent that does not hold it.
    std::vector<CCNode*> kept;
    CCARRAY_FOREACH(m_pChildren, object) {
        CCNode* child = static_cast<CCNode*>(object);
        // The same child can be in the array twice: the walk above clears its parent but leaves
        // its entry, so a handler that adds it back appends another. The search keeps just one.
        if (child->m_pParent == this && std::find(kept.begin(), kept.end(), child) == kept.end()) {
            // Holds the child across removeAllObjects, which may drop the last other reference. It
            // is released once the array has it again.
            child->retain();
            kept.push_back(child);
        }
    }
    m_pChildren->removeAllObjects();
    for (CCNode* child : kept) {
        m_pChildren->addObject(child);
        child->release();
    }
    for (CCNode* child : children) {
        child->release();
    }
}

// The parent is cleared last, so exit and cleanup handlers can still reach it. The array entry is
// left to the caller: detachChild removes one object, while removeAllChildrenWithCleanup empties
// the array in one go.
void CCNode::detachChildSteps(CCNode* child, bool doCleanup) {
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) {
        child->cleanup();
    }
    child->setParent(nullptr);
}

void CCNode::detachChild(CCNode* child, bool doCleanup) {
    // Kept alive through its exit handlers even if they drop the last other reference.
    child->retain();
    detachChildSteps(child, doCleanup);
    m_pChildren->removeObject(child);
    child->release();
}

void CCNode::reorderChild(CCNode* child, int zOrder) {
    if (!child) {
        return;
    }
    m_bReorderChildDirty = true;
    // The fresh stamp puts the child behind siblings of the same z order, as if it had just been
    // added. Sorting waits for the next visit, so many reorders in one frame cost one sort.
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->setRawZOrder(zOrder);
}

void CCNode::sortAllChildren() {
    if (!m_bReorderChildDirty) {
        return;
    }
    sortChildrenByZOrderAndArrival();
    m_bReorderChildDirty = false;
}

void CCNode::sortChildrenByZOrderAndArrival() {
    sortByZOrderAndArrival(m_pChildren);
}

// Insertion sort: stable, and cheap on the nearly sorted arrays that reordering leaves.
void CCNode::sortByZOrderAndArrival(CCArray* nodes) {
    if (!nodes || nodes->count() < 2) {
        return;
    }
    // The pointers are shuffled inside the array's own storage. The same set of objects stays in
    // it, so no reference counts need to change.
    CCObject** arr = nodes->data->arr;
    const unsigned int length = nodes->data->num;
    for (unsigned int i = 1; i < length; ++i) {
        CCNode* taken = static_cast<CCNode*>(arr[i]);
        unsigned int j = i;
        // Larger neighbours move one place right until the taken node fits. For z orders 0, 2, 1
        // the last step moves 2 to index 2, stops at 0, and puts 1 at index 1.
        while (j > 0) {
            CCNode* before = static_cast<CCNode*>(arr[j - 1]);
            const bool takenFirst = taken->m_nZOrder < before->m_nZOrder ||
                                    (taken->m_nZOrder == before->m_nZOrder &&
                                     taken->m_uOrderOfArrival < before->m_uOrderOfArrival);
            if (!takenFirst) {
                break;
            }
            arr[j] = before;
            --j;
        }
        arr[j] = taken;
    }
}

// ---- attachments

void CCNode::setGrid(CCGridBase* pGrid) {
    // Retain comes before release so that setting the object already held does not free it. The
    // two setters below follow the same order.
    CC_SAFE_RETAIN(pGrid);
    CC_SAFE_RELEASE(m_pGrid);
    m_pGrid = pGrid;
}

void CCNode::setUserObject(CCObject* pUserObject) {
    CC_SAFE_RETAIN(pUserObject);
    CC_SAFE_RELEASE(m_pUserObject);
    m_pUserObject = pUserObject;
}

void CCNode::setShaderProgram(CCGLProgram* pShaderProgram) {
    CC_SAFE_RETAIN(pShaderProgram);
    CC_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = pShaderProgram;
}

// Created on first request and then kept. Once it exists, transform() applies it on each visit
// without an active grid, so even a call that only reads the camera adds that work.
CCCamera* CCNode::getCamera() {
    if (!m_pCamera) {
        m_pCamera = new CCCamera();
    }
    return m_pCamera;
}

// ---- scripts

void CCNode::registerScriptHandler(int handler) {
    // The previous handler is released first, so a node holds at most one node event handler.
    unregisterScriptHandler();
    m_nScriptHandler = handler;
}

void CCNode::unregisterScriptHandler() {
    if (m_nScriptHandler) {
        releaseHandler(m_nScriptHandler);
        m_nScriptHandler = 0;
    }
}

void CCNode::sendScriptEvent(int nAction) {
    if (m_eScriptType == kScriptTypeNone) {
        return;
    }
    if (CCScriptEngineProtocol* engine = scriptEngine()) {
        engine->dispatchNodeEvent(this, nAction);
    }
}

// ---- life cycle

void CCNode::onEnter() {
    // Set before any handler runs, so that a child added from one is entered by addChild straight
    // away.
    m_bRunning = true;
    sendScriptEvent(kCCNodeOnEnter);

    // Indexed and re-counted: a child's onEnter may add or remove siblings.
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        CCNode* child = static_cast<CCNode*>(m_pChildren->objectAtIndex(i));
        // A child that addChild entered during this walk is already running and must not be
        // entered twice.
        if (!child->isRunning()) {
            child->onEnter();
        }
    }

    // Resumed after the children have entered, so this node's own timers and actions do not
    // restart before its subtree is running.
    resumeSchedulerAndActions();
}

void CCNode::onEnterTransitionDidFinish() {
    sendScriptEvent(kCCNodeOnEnterTransitionDidFinish);
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        static_cast<CCNode*>(m_pChildren->objectAtIndex(i))->onEnterTransitionDidFinish();
    }
}

void CCNode::onExitTransitionDidStart() {
    // Children are told before this node's script, the reverse of the enter callbacks, so the
    // script hears of the exit after its subtree.
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        static_cast<CCNode*>(m_pChildren->objectAtIndex(i))->onExitTransitionDidStart();
    }
    sendScriptEvent(kCCNodeOnExitTransitionDidStart);
}

void CCNode::onExit() {
    // Only paused, not removed: a node taken out without cleanup picks up its actions and timers
    // when it enters again.
    pauseSchedulerAndActions();
    m_bRunning = false;
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        static_cast<CCNode*>(m_pChildren->objectAtIndex(i))->onExit();
    }
    sendScriptEvent(kCCNodeOnExit);
}

void CCNode::cleanup() {
    // Drops for good what onExit merely pauses. The child array is kept, and the call goes down
    // through the whole subtree.
    stopAllActions();
    unscheduleAllSelectors();
    sendScriptEvent(kCCNodeOnCleanup);
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        static_cast<CCNode*>(m_pChildren->objectAtIndex(i))->cleanup();
    }
}

// ---- drawing

void CCNode::draw() {}

void CCNode::visit() {
    // Hiding a node skips its whole subtree, including the sort of its children, which then stays
    // pending until it is visible again.
    if (!m_bVisible) {
        return;
    }
    // Saves the parent's matrix. transform() multiplies this node's matrix onto the stack top, and
    // without the matching pop siblings drawn later would inherit it.
    kmGLPushMatrix();

    const bool gridActive = m_pGrid && m_pGrid->isActive();
    if (gridActive) {
        m_pGrid->beforeDraw();
    }

    transform();
    drawWithChildren();

    // Visited siblings of equal z order now tie at 0, and the stable sort keeps them in their
    // present array order. One added or reordered later has a stamp above 0 and sorts after them,
    // so a wrapped counter matters less.
    m_uOrderOfArrival = 0;

    if (m_pGrid && m_pGrid->isActive()) {
        m_pGrid->afterDraw(this);
    }

    kmGLPopMatrix();
}

namespace {

// Runs of plain sprite siblings are drawn together; anything else first draws the run before it.
void visitChild(CCNode* child) {
    // Subclasses may draw or visit in their own way: only sprites of the class itself join.
    if (CCSpriteDrawBatch::isEnabled() && typeid(*child) == typeid(CCSprite) &&
        static_cast<CCSprite*>(child)->visitIntoDrawBatch()) {
        return;
    }
    CCSpriteDrawBatch::flush();
    child->visit();
}

} // namespace

void CCNode::drawWithChildren() {
    if (m_pChildren && m_pChildren->count() > 0) {
        sortAllChildren();
        // The count is read again after every child: a visit may add or remove children.
        unsigned int i = 0;
        // Children with a negative z order are drawn under this node's own content, the rest over
        // it. For z orders -1, 0, 2 the loop stops at index 1, draw() runs, and the second loop
        // carries on from the same index.
        for (; i < m_pChildren->count(); ++i) {
            CCNode* child = static_cast<CCNode*>(m_pChildren->objectAtIndex(i));
            if (child->m_nZOrder >= 0) {
                break;
            }
            visitChild(child);
        }
        // Sprites gathered from the negative children must reach the screen before draw(), or they
        // would cover this node instead of lying under it.
        CCSpriteDrawBatch::flush();
        draw();
        for (; i < m_pChildren->count(); ++i) {
            visitChild(static_cast<CCNode*>(m_pChildren->objectAtIndex(i)));
        }
        // Closes the last run, so no sprite of this node's children is left waiting when the
        // caller draws something else.
        CCSpriteDrawBatch::flush();
    } else {
        draw();
    }
}

// ---- actions and timers

void CCNode::setActionManager(CCActionManager* actionManager) {
    if (actionManager != m_pActionManager) {
        if (m_pActionManager) {
            // The old manager would otherwise go on running its actions on this node. They are
            // dropped, not carried over to the new manager.
            m_pActionManager->removeAllActionsFromTarget(this);
        }
        CC_SAFE_RETAIN(actionManager);
        CC_SAFE_RELEASE(m_pActionManager);
        m_pActionManager = actionManager;
    }
}

void CCNode::setScheduler(CCScheduler* scheduler) {
    if (scheduler != m_pScheduler) {
        if (m_pScheduler) {
            // Timers are likewise dropped and not moved, so the caller has to schedule again on
            // the new scheduler.
            m_pScheduler->unscheduleAllForTarget(this);
        }
        CC_SAFE_RETAIN(scheduler);
        CC_SAFE_RELEASE(m_pScheduler);
        m_pScheduler = scheduler;
    }
}

CCAction* CCNode::runAction(CCAction* action) {
    if (m_pActionManager && action) {
        // The last argument adds the action paused while the node is not running. It then waits
        // for onEnter, which resumes it through resumeSchedulerAndActions.
        m_pActionManager->addAction(action, this, !m_bRunning);
    }
    return action;
}

void CCNode::stopAllActions() {
    if (m_pActionManager) {
        m_pActionManager->removeAllActionsFromTarget(this);
    }
}

void CCNode::stopAction(CCAction* action) {
    if (m_pActionManager) {
        m_pActionManager->removeAction(action);
    }
}

void CCNode::stopActionByTag(int tag) {
    if (m_pActionManager) {
        // A negative tag wraps to a large unsigned value, -1 to the largest one. getActionByTag
        // casts in the same way, so a given tag means the same in both.
        m_pActionManager->removeActionByTag(static_cast<unsigned int>(tag), this);
    }
}

CCAction* CCNode::getActionByTag(int tag) {
    return m_pActionManager ? m_pActionManager->getActionByTag(static_cast<unsigned int>(tag), this)
                            : nullptr;
}

unsigned int CCNode::numberOfRunningActions() {
    return m_pActionManager ? m_pActionManager->numberOfRunningActionsInTarget(this) : 0;
}

void CCNode::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void CCNode::scheduleUpdateWithPriority(int priority) {
    if (m_pScheduler) {
        m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
    }
}

void CCNode::scheduleUpdateWithPriorityLua(int nHandler, int priority) {
    // Has to come before the new handler is stored, because unscheduleUpdate releases and clears
    // whatever m_nUpdateScriptHandler holds.
    unscheduleUpdate();
    m_nUpdateScriptHandler = nHandler;
    if (m_pScheduler) {
        m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
    }
}

void CCNode::unscheduleUpdate() {
    if (m_pScheduler) {
        m_pScheduler->unscheduleUpdateForTarget(this);
    }
    if (m_nUpdateScriptHandler) {
        releaseHandler(m_nUpdateScriptHandler);
        m_nUpdateScriptHandler = 0;
    }
}

void CCNode::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0.0f, kCCRepeatForever, 0.0f);
}

void CCNode::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, kCCRepeatForever, 0.0f);
}

void CCNode::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    if (!selector || !m_pScheduler) {
        return;
    }
    m_pScheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_bRunning);
}

void CCNode::unschedule(SEL_SCHEDULE selector) {
    if (!selector || !m_pScheduler) {
        return;
    }
    m_pScheduler->unscheduleSelector(selector, this);
}

void CCNode::unscheduleAllSelectors() {
    // Takes the update timer away too, but keeps the script update handler, which is released by
    // unscheduleUpdate or by the destructor.
    if (m_pScheduler) {
        m_pScheduler->unscheduleAllForTarget(this);
    }
}

void CCNode::pauseSchedulerAndActions() {
    if (m_pScheduler) {
        m_pScheduler->pauseTarget(this);
    }
    if (m_pActionManager) {
        m_pActionManager->pauseTarget(this);
    }
}

void CCNode::resumeSchedulerAndActions() {
    if (m_pScheduler) {
        m_pScheduler->resumeTarget(this);
    }
    if (m_pActionManager) {
        m_pActionManager->resumeTarget(this);
    }
}

// ---- transforms

void CCNode::updateTransform() {
    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_pChildren, child) {
        static_cast<CCNode*>(child)->updateTransform();
    }
}

CCAffineTransform CCNode::nodeToParentTransform() {
    // Returns the cached matrix until something marks it dirty. Code that writes a geometry field
    // directly must mark it too, or the old placement stays in use.
    if (!m_bTransformDirty) {
        return m_sTransform;
    }

    float x = m_obPosition.x;
    float y = m_obPosition.y;
    // Adds the anchor so that the subtraction below cancels it. At position 10 with an anchor
    // point of 50 and no scale or rotation, x goes to 60 and back to 10, which puts the node's
    // origin at its position.
    if (m_bIgnoreAnchorPointForPosition) {
        x += m_obAnchorPointInPoints.x;
        y += m_obAnchorPointInPoints.y;
    }

    // Rotation X turns the y axis, rotation Y the x axis.
    float cx = 1.0f, sx = 0.0f, cy = 1.0f, sy = 0.0f;
    if (m_fRotationX != 0.0f || m_fRotationY != 0.0f) {
        // The negated angle in the sines makes positive rotation clockwise with y pointing up: at
        // 90 degrees the x axis (1, 0) turns to (0, -1).
        cx = std::cos(m_fRotationX * kDegToRad);
        sx = std::sin(m_fRotationX * -kDegToRad);
        cy = std::cos(m_fRotationY * kDegToRad);
        sy = std::sin(m_fRotationY * -kDegToRad);
    }

    const bool needsSkewMatrix = m_fSkewX != 0.0f || m_fSkewY != 0.0f;

    // Without skew the anchor is folded into the translation directly.
    if (!needsSkewMatrix && !m_obAnchorPointInPoints.equals(CCPointZero)) {
        const float ax = m_obAnchorPointInPoints.x;
        const float ay = m_obAnchorPointInPoints.y;
        // Moves the origin so that the anchor point lands on the position. Unrotated at scale 2,
        // an anchor point of (50, 20) shifts x by -100 and y by -40.
        x += -cy * ax * m_fScaleX + sx * ay * m_fScaleY;
        y += -sy * ax * m_fScaleX - cx * ay * m_fScaleY;
    }

    m_sTransform =
        CCAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);

    if (needsSkewMatrix) {
        // Skew X feeds y into x: at 45 degrees the point (0, 10) moves to (10, 10). As the first
        // operand of the concatenation, skew acts on the node's points before scale and rotation.
        const CCAffineTransform skewMatrix = CCAffineTransformMake(
            1.0f, std::tan(kDegToRad * m_fSkewY), std::tan(kDegToRad * m_fSkewX), 1.0f, 0.0f, 0.0f);
        m_sTransform = CCAffineTransformConcat(skewMatrix, m_sTransform);
        if (!m_obAnchorPointInPoints.equals(CCPointZero)) {
            // The anchor could not be folded in earlier, because skew moves it too. Translating
            // here acts before the skew, so the anchor point still ends on the position.
            m_sTransform = CCAffineTransformTranslate(m_sTransform, -m_obAnchorPointInPoints.x,
                                                      -m_obAnchorPointInPoints.y);
        }
    }

    if (m_bAdditionalTransformDirty) {
        // Applied after the node's own transform, so it works in the parent's space. It goes into
        // this one rebuild: after a later geometry change it has to be set again to count.
        m_sTransform = CCAffineTransformConcat(m_sTransform, m_sAdditionalTransform);
        m_bAdditionalTransformDirty = false;
    }

    m_bTransformDirty = false;
    return m_sTransform;
}

CCAffineTransform CCNode::parentToNodeTransform() {
    // Has a flag of its own because drawing may already have rebuilt the forward matrix and
    // cleared that flag while the inverse is still out of date.
    if (m_bInverseDirty) {
        m_sInverse = CCAffineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

CCAffineTransform CCNode::nodeToWorldTransform() {
    CCAffineTransform t = nodeToParentTransform();
    // Goes from this node out to the root, so each ancestor's matrix is applied after those below
    // it. Swapping the operands would give wrong results once an ancestor scales or rotates.
    for (CCNode* p = m_pParent; p; p = p->getParent()) {
        t = CCAffineTransformConcat(t, p->nodeToParentTransform());
    }
    return t;
}

CCAffineTransform CCNode::worldToNodeTransform() {
    return CCAffineTransformInvert(nodeToWorldTransform());
}

void CCNode::setAdditionalTransform(const CCAffineTransform& additionalTransform) {
    m_sAdditionalTransform = additionalTransform;
    // Both flags are needed: without this one nodeToParentTransform would return its cached matrix
    // and never look at the additional transform.
    markTransformDirty();
    m_bAdditionalTransformDirty = true;
}

// The result is in the parent's space and covers this node's content size only, so children that
// reach outside it are not counted.
CCRect CCNode::boundingBox() {
    const CCRect rect(0.0f, 0.0f, m_obContentSize.width, m_obContentSize.height);
    return CCRectApplyAffineTransform(rect, nodeToParentTransform());
}

void CCNode::transform() {
    kmMat4 transform4x4;
    const CCAffineTransform tmpAffine = nodeToParentTransform();
    CGAffineToGL(&tmpAffine, transform4x4.mat);
    // Element 14 is the z translation of a column-major 4x4 matrix. The affine matrix is flat, so
    // depth has to be written in separately.
    transform4x4.mat[14] = m_fVertexZ;
    kmGLMultMatrix(&transform4x4);

    // With an active grid the camera is applied by the grid after drawing.
    if (m_pCamera && !(m_pGrid && m_pGrid->isActive())) {
        const bool translate = m_obAnchorPointInPoints.x != 0.0f || m_obAnchorPointInPoints.y != 0.0f;
        // Shifts the origin to the anchor point so that the camera turns about it, then shifts
        // back so that content keeps its coordinates.
        if (translate) {
            kmGLTranslatef(m_obAnchorPointInPoints.x, m_obAnchorPointInPoints.y, 0.0f);
        }
        m_pCamera->locate();
        if (translate) {
            kmGLTranslatef(-m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y, 0.0f);
        }
    }
}

void CCNode::transformAncestors() {
    if (m_pParent) {
        // Recursing first applies the matrices from the root down. Called on C in a tree A > B >
        // C, it applies A and then B, and leaves C's own matrix to the caller.
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

CCPoint CCNode::convertToNodeSpace(const CCPoint& worldPoint) {
    return CCPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

CCPoint CCNode::convertToWorldSpace(const CCPoint& nodePoint) {
    return CCPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

CCPoint CCNode::convertToNodeSpaceAR(const CCPoint& worldPoint) {
    // Measures from the anchor point instead of the node's origin: on a 200 x 100 node anchored at
    // its centre, the origin comes out as (-100, -50).
    return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}

CCPoint CCNode::convertToWorldSpaceAR(const CCPoint& nodePoint) {
    // The anchor is added in node space, before the conversion, so that it is scaled and rotated
    // along with the point.
    return convertToWorldSpace(nodePoint + m_obAnchorPointInPoints);
}

CCPoint CCNode::convertTouchToNodeSpace(CCTouch* touch) {
    return convertToNodeSpace(touch->getLocation());
}

CCPoint CCNode::convertTouchToNodeSpaceAR(CCTouch* touch) {
    return convertToNodeSpaceAR(touch->getLocation());
}

// ---- components

CCComponent* CCNode::getComponent(const char* pName) const {
    // The container is made in the constructor and deleted in the destructor, so these forwarding
    // calls use it without a null check.
    return m_pComponentContainer->get(pName);
}

bool CCNode::addComponent(CCComponent* pComponent) {
    return m_pComponentContainer->add(pComponent);
}

bool CCNode::removeComponent(const char* pName) {
    return m_pComponentContainer->remove(pName);
}

bool CCNode::removeComponent(CCComponent* pComponent) {
    return m_pComponentContainer->remove(pComponent);
}

void CCNode::removeAllComponents() {
    m_pComponentContainer->removeAll();
}

} // namespace engine
