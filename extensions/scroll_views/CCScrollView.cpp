/*
 * Scrolling and zooming both come down to moving and scaling one container node inside a fixed
 * view, with setContentOffset as the shared step that clamps, places and reports. Touches enter
 * through ccTouchBegan, which starts a drag or a pinch; ccTouchMoved feeds setContentOffset or
 * setZoomScale, and ccTouchEnded hands a finished drag to deaccelerateScrolling, which ends in
 * relocateContainer. m_bDragging, m_bTouchMoved, m_fTouchLength and the touches array carry the
 * gesture between these calls. Offsets are container positions: zero at one end, view size minus
 * scaled content size at the other.
 */
#include "extensions/scroll_views/CCScrollView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CCDirector.h"
#include "actions/CCActionCallFunc.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionTransform.h"
#include "cocoa/CCArray.h"
#include "effects/CCGrid.h"
#include "kazmath/GL/matrix.h"
#include "platform/CCDevice.h"
#include "platform/CCEGLViewProtocol.h"
#include "script_support/CCScriptSupport.h"
#include "support/CCPointExtension.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

namespace engine {
namespace extension {

// The touches array is there from the start, so that a view made without its init takes touches too.
CCScrollView::CCScrollView() : m_pTouches(new CCArray()) {
    m_pTouches->init();
}

CCScrollView::~CCScrollView() {
    CC_SAFE_RELEASE(m_pTouches);
    // Goes through the method because it also releases the script engine's reference, which
    // destroying the map alone would not do.
    unregisterScriptHandler(kScrollViewScroll);
    unregisterScriptHandler(kScrollViewZoom);
    CC_SAFE_RELEASE(m_pScriptDelegates);
}

CCScrollView* CCScrollView::create() {
    CCScrollView* view = new CCScrollView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

CCScrollView* CCScrollView::create(CCSize size, CCNode* container) {
    CCScrollView* view = new CCScrollView();
    if (view->initWithViewSize(size, container)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool CCScrollView::init() {
    return initWithViewSize(CCSize(200, 200), nullptr);
}

bool CCScrollView::initWithViewSize(CCSize size, CCNode* container) {
    if (!CCLayer::init()) {
        return false;
    }
    m_pContainer = container;
    if (!m_pContainer) {
        m_pContainer = CCLayer::create();
        m_pContainer->ignoreAnchorPointForPosition(false);
        m_pContainer->setAnchorPoint(CCPoint(0, 0));
    }
    setViewSize(size);
    setTouchEnabled(true);
    CC_SAFE_RELEASE(m_pTouches);
    m_pTouches = new CCArray();
    m_pTouches->init();
    m_pDelegate = nullptr;
    m_bBounceable = true;
    m_bClippingToBounds = true;
    m_eDirection = kCCScrollViewDirectionBoth;
    m_pContainer->setPosition(CCPoint(0, 0));
    m_fTouchLength = 0.0f;
    addChild(m_pContainer);
    // Equal limits pin the scale: setZoomScale clamps a request for 2 back to 1 until a subclass
    // widens the range.
    m_fMinScale = m_fMaxScale = 1.0f;
    m_mapScriptHandler.clear();
    return true;
}

// ---- sizes and limits

void CCScrollView::setViewSize(CCSize size) {
    m_tViewSize = size;
    // Calls the base version by name: the override in this class would resize the container
    // instead of the view.
    CCNode::setContentSize(size);
}

// The content size belongs to the container, so the bounce insets, which depend on it, are
// recomputed along with it. Without a container the call does nothing.
void CCScrollView::setContentSize(const CCSize& size) {
    if (m_pContainer) {
        m_pContainer->setContentSize(size);
        updateInset();
    }
}

const CCSize& CCScrollView::getContentSize() const {
    return m_pContainer ? m_pContainer->getContentSize() : CCNode::getContentSize();
}

CCNode* CCScrollView::getContainer() {
    // A view made without its init gets the container init would have made on first need.
    if (!m_pContainer) {
        m_pContainer = CCLayer::create();
        m_pContainer->ignoreAnchorPointForPosition(false);
        m_pContainer->setAnchorPoint(CCPoint(0, 0));
        addChild(m_pContainer);
    }
    return m_pContainer;
}

// The offset at which the content's far edge meets the view's far edge. A view 200 wide over
// content 500 wide gives -300 at scale 1 and -800 at scale 2. Content smaller than the view gives
// a positive value: 100 wide gives 100.
CCPoint CCScrollView::minContainerOffset() {
    const CCSize& content = getContainer()->getContentSize();
    return CCPoint(m_tViewSize.width - content.width * getContainer()->getScaleX(),
                   m_tViewSize.height - content.height * getContainer()->getScaleY());
}

CCPoint CCScrollView::maxContainerOffset() {
    return CCPoint(0, 0);
}

// Caches how far inertia may carry a bounceable view. With view width 200 and content width 500
// the margin is 40, so x may run from -340 to 40 instead of -300 to 0.
void CCScrollView::updateInset() {
    if (!m_pContainer) {
        return;
    }
    const CCPoint margin(m_tViewSize.width * kInsetRatio, m_tViewSize.height * kInsetRatio);
    m_fMaxInset = ccpAdd(maxContainerOffset(), margin);
    m_fMinInset = ccpSub(minContainerOffset(), margin);
}

void CCScrollView::setContainer(CCNode* container) {
    if (!container) {
        return;
    }
    // Takes the old container out together with its contents. m_pContainer still holds a reference
    // here, so passing the current container again does not destroy it.
    removeAllChildrenWithCleanup(true);
    m_pContainer = container;
    m_pContainer->ignoreAnchorPointForPosition(false);
    m_pContainer->setAnchorPoint(CCPoint(0, 0));
    addChild(m_pContainer);
    setViewSize(m_tViewSize);
}

void CCScrollView::addChild(CCNode* child, int zOrder, int tag) {
    if (!child) {
        return;
    }
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(CCPoint(0, 0));
    // The container itself goes to the layer, as does a child added while there is no container;
    // other children go inside the container and so move with it. Without the comparison the
    // container would be added to itself.
    if (m_pContainer != child && m_pContainer) {
        m_pContainer->addChild(child, zOrder, tag);
    } else {
        CCLayer::addChild(child, zOrder, tag);
    }
}

void CCScrollView::addChild(CCNode* child, int zOrder) {
    if (child) {
        addChild(child, zOrder, child->getTag());
    }
}

void CCScrollView::addChild(CCNode* child) {
    if (child) {
        addChild(child, child->getZOrder(), child->getTag());
    }
}

// ---- offsets

CCPoint CCScrollView::getContentOffset() {
    return getContainer()->getPosition();
}

// An animated call returns before the clamp below, so its offset is used as given;
// relocateContainer passes one that is already in range.
void CCScrollView::setContentOffset(CCPoint offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    if (!m_bBounceable) {
        const CCPoint minOffset = minContainerOffset();
        const CCPoint maxOffset = maxContainerOffset();
        // The minimum is applied last and so wins when the content is smaller than the view: with
        // limits 100 and 0, x becomes 100 whatever was asked.
        offset.x = std::max(minOffset.x, std::min(maxOffset.x, offset.x));
        offset.y = std::max(minOffset.y, std::min(maxOffset.y, offset.y));
    }
    getContainer()->setPosition(offset);
    if (m_pDelegate) {
        m_pDelegate->scrollViewDidScroll(this);
    }
}

// The move runs as an action on the container, which does not report to the delegate. A scheduled
// method therefore reports each frame while it runs, and the callback at the end of the sequence
// stops that schedule.
void CCScrollView::setContentOffsetInDuration(CCPoint offset, float duration) {
    CCFiniteTimeAction* scroll = CCMoveTo::create(duration, offset);
    CCFiniteTimeAction* expire =
        CCCallFuncN::create(this, callfuncN_selector(CCScrollView::stoppedAnimatedScroll));
    getContainer()->runAction(CCSequence::create(scroll, expire, nullptr));
    schedule(schedule_selector(CCScrollView::performedAnimatedScroll));
}

void CCScrollView::performedAnimatedScroll(float) {
    // A finger has taken over, and ccTouchMoved reports through setContentOffset from here on.
    if (m_bDragging) {
        unschedule(schedule_selector(CCScrollView::performedAnimatedScroll));
        return;
    }
    if (m_pDelegate) {
        m_pDelegate->scrollViewDidScroll(this);
    }
}

// Sends one last report, so that the delegate also sees the final position.
void CCScrollView::stoppedAnimatedScroll(CCNode*) {
    unschedule(schedule_selector(CCScrollView::performedAnimatedScroll));
    if (m_pDelegate) {
        m_pDelegate->scrollViewDidScroll(this);
    }
}

// Brings the container back within its limits, but only along the axes the direction allows; with
// kCCScrollViewDirectionNone it stays where it is.
void CCScrollView::relocateContainer(bool animated) {
    const CCPoint oldPoint = getContainer()->getPosition();
    const CCPoint minOffset = minContainerOffset();
    const CCPoint maxOffset = maxContainerOffset();
    float newX = oldPoint.x;
    float newY = oldPoint.y;
    if (m_eDirection == kCCScrollViewDirectionBoth || m_eDirection == kCCScrollViewDirectionHorizontal) {
        newX = std::max(minOffset.x, std::min(maxOffset.x, newX));
    }
    if (m_eDirection == kCCScrollViewDirectionBoth || m_eDirection == kCCScrollViewDirectionVertical) {
        newY = std::max(minOffset.y, std::min(maxOffset.y, newY));
    }
    // Clamping returns an in-range value unchanged, so the exact comparison holds, and a container
    // already in place starts no animation and sends no report.
    if (newY != oldPoint.y || newX != oldPoint.x) {
        setContentOffset(CCPoint(newX, newY), animated);
    }
}

// ---- zoom

float CCScrollView::getZoomScale() {
    return getContainer()->getScale();
}

// Scales about a fixed point: whatever content lies under the centre is put back there afterwards.
// With the container at 0 and the centre at 100, going from scale 1 to 2 moves that content to
// 200, so the correction is -100.
void CCScrollView::setZoomScale(float scale) {
    if (getContainer()->getScale() == scale) {
        return;
    }
    CCPoint center;
    // Zero means that the last gesture was no pinch, and the middle of the view is the fixed
    // point. ccTouchBegan resets the length with each new single touch.
    if (m_fTouchLength == 0.0f) {
        center = convertToWorldSpace(CCPoint(m_tViewSize.width * 0.5f, m_tViewSize.height * 0.5f));
    } else {
        center = m_tTouchPoint;
    }
    // Must be taken before the scale changes, since it records which content point lies under the
    // centre.
    const CCPoint oldCenter = getContainer()->convertToNodeSpace(center);
    getContainer()->setScale(std::max(m_fMinScale, std::min(m_fMaxScale, scale)));
    const CCPoint newCenter = getContainer()->convertToWorldSpace(oldCenter);
    const CCPoint correction = ccpSub(center, newCenter);
    if (m_pDelegate) {
        m_pDelegate->scrollViewDidZoom(this);
    }
    // Also clamps the corrected position if the view is not bounceable, and sends a scroll report
    // after the zoom report.
    setContentOffset(ccpAdd(getContainer()->getPosition(), correction));
}

void CCScrollView::setZoomScale(float scale, bool animated) {
    if (animated) {
        setZoomScaleInDuration(scale, kAnimationDuration);
    } else {
        setZoomScale(scale);
    }
}

void CCScrollView::setZoomScaleInDuration(float scale, float duration) {
    if (duration > 0) {
        if (getContainer()->getScale() != scale) {
            // The tween runs on the view, not the container, because the view is the tween
            // delegate: each step comes back through updateTweenAction under this same key.
            runAction(CCActionTween::create(duration, "zoomScale", getContainer()->getScale(), scale));
        }
    } else {
        setZoomScale(scale);
    }
}

void CCScrollView::updateTweenAction(float value, const char* key) {
    if (key && std::strcmp(key, "zoomScale") == 0) {
        setZoomScale(value);
    }
}

// ---- visibility, pausing

bool CCScrollView::isNodeVisible(CCNode* node) {
    // Expresses the view as a rectangle in container space. Offset -100, scale 2 and width 200
    // give x from 50 to 150. The node's bounding box is in its parent's space, so the test fits
    // direct children of the container.
    const CCPoint offset = getContentOffset();
    const CCSize size = getViewSize();
    const float scale = getZoomScale();
    const CCRect viewRect(-offset.x / scale, -offset.y / scale, size.width / scale, size.height / scale);
    return viewRect.intersectsRect(node->boundingBox());
}

// Covers the container and its direct children; the loop goes no deeper.
void CCScrollView::pause(CCObject*) {
    getContainer()->pauseSchedulerAndActions();
    if (CCArray* children = getContainer()->getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i) {
            static_cast<CCNode*>(children->objectAtIndex(i))->pauseSchedulerAndActions();
        }
    }
}

void CCScrollView::resume(CCObject*) {
    if (CCArray* children = getContainer()->getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i) {
            static_cast<CCNode*>(children->objectAtIndex(i))->resumeSchedulerAndActions();
        }
    }
    getContainer()->resumeSchedulerAndActions();
}

// ---- touches

void CCScrollView::registerWithTouchDispatcher() {
    // The last argument leaves claimed touches unswallowed, so nodes inside the container can
    // receive them as well.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), false);
}

void CCScrollView::setTouchEnabled(bool enabled) {
    CCLayer::setTouchEnabled(enabled);
    // Forgets the gesture in progress; otherwise stale touches would count towards the next one
    // and turn a single finger into a pinch.
    if (!enabled) {
        m_bDragging = false;
        m_bTouchMoved = false;
        if (m_pTouches) {
            m_pTouches->removeAllObjects();
        }
    }
}

bool CCScrollView::ccTouchBegan(CCTouch* touch, CCEvent*) {
    if (!isVisible()) {
        return false;
    }
    const CCRect frame = getViewRect();
    // Up to three touches are tracked, and once a drag has left the dead zone no further finger is
    // accepted. The conversion to node space and back yields the touch's world position, the space
    // getViewRect uses.
    if (m_pTouches->count() > 2 || m_bTouchMoved ||
        !frame.containsPoint(
            getContainer()->convertToWorldSpace(getContainer()->convertTouchToNodeSpace(touch)))) {
        return false;
    }
    if (!m_pTouches->containsObject(touch)) {
        m_pTouches->addObject(touch);
    }
    // The first finger arms a drag, and setting m_bDragging also makes a running
    // deaccelerateScrolling stop. The second turns it into a pinch by clearing that flag. A third
    // is stored but starts nothing, and moves are ignored while three are down.
    if (m_pTouches->count() == 1) {
        m_tTouchPoint = convertTouchToNodeSpace(touch);
        m_bTouchMoved = false;
        m_bDragging = true;
        m_tScrollDistance = CCPoint(0, 0);
        m_fTouchLength = 0.0f;
    } else if (m_pTouches->count() == 2) {
        CCTouch* first = static_cast<CCTouch*>(m_pTouches->objectAtIndex(0));
        CCTouch* second = static_cast<CCTouch*>(m_pTouches->objectAtIndex(1));
        m_tTouchPoint = ccpMidpoint(convertTouchToNodeSpace(first), convertTouchToNodeSpace(second));
        m_fTouchLength = ccpDistance(getContainer()->convertTouchToNodeSpace(first),
                                     getContainer()->convertTouchToNodeSpace(second));
        m_bDragging = false;
    }
    return true;
}

void CCScrollView::ccTouchMoved(CCTouch* touch, CCEvent*) {
    if (!isVisible() || !m_pTouches->containsObject(touch)) {
        return;
    }
    // After a pinch loses one finger, m_bDragging is still false, so the remaining finger moves
    // nothing until it is lifted too.
    if (m_pTouches->count() == 1 && m_bDragging) {
        const CCRect frame = getViewRect();
        const CCPoint newPoint = convertTouchToNodeSpace(static_cast<CCTouch*>(m_pTouches->objectAtIndex(0)));
        // Inside the dead zone m_tTouchPoint is not updated, so this is the distance from where
        // the finger went down, and slow movement adds up.
        CCPoint moveDistance = ccpSub(newPoint, m_tTouchPoint);
        float distance;
        if (m_eDirection == kCCScrollViewDirectionVertical) {
            distance = moveDistance.y;
        } else if (m_eDirection == kCCScrollViewDirectionHorizontal) {
            distance = moveDistance.x;
        } else {
            distance = std::sqrt(moveDistance.x * moveDistance.x + moveDistance.y * moveDistance.y);
        }
        if (!m_bTouchMoved) {
            // The dead zone is a physical distance: points through the view's scale to pixels, then inches.
            CCEGLViewProtocol* glView = CCDirector::sharedDirector()->getOpenGLView();
            const float pixelScale = glView ? (glView->getScaleX() + glView->getScaleY()) / 2 : 1.0f;
            const int dpi = CCDevice::getDPI();
            // At 160 dpi and a view scale of 1 the finger must travel 7 points. Without a usable
            // dpi no drag starts.
            if (dpi <= 0 || std::fabs(distance * pixelScale / static_cast<float>(dpi)) < kMoveInch) {
                return;
            }
            // The move that leaves the dead zone only starts the drag.
            moveDistance = CCPoint(0, 0);
        }
        // Updated even when the finger is outside the view, so that the content does not jump when
        // it comes back in.
        m_tTouchPoint = newPoint;
        m_bTouchMoved = true;
        if (frame.containsPoint(convertToWorldSpace(newPoint))) {
            switch (m_eDirection) {
            case kCCScrollViewDirectionVertical:
                moveDistance = CCPoint(0, moveDistance.y);
                break;
            case kCCScrollViewDirectionHorizontal:
                moveDistance = CCPoint(moveDistance.x, 0);
                break;
            default:
                break;
            }
            // Kept as the starting velocity for deaccelerateScrolling.
            m_tScrollDistance = moveDistance;
            setContentOffset(ccpAdd(getContainer()->getPosition(), moveDistance));
        }
    } else if (m_pTouches->count() == 2 && !m_bDragging) {
        // Both lengths are in container space, which shrinks as the scale grows, so repeated
        // events do not compound. Fingers going from 100 to 150 apart at scale 1 give 1.5; the
        // next event then measures 100 again and leaves 1.5 unchanged, provided the limits allow
        // it.
        const float length = ccpDistance(
            getContainer()->convertTouchToNodeSpace(static_cast<CCTouch*>(m_pTouches->objectAtIndex(0))),
            getContainer()->convertTouchToNodeSpace(static_cast<CCTouch*>(m_pTouches->objectAtIndex(1))));
        setZoomScale(getZoomScale() * length / m_fTouchLength);
    }
}

void CCScrollView::ccTouchEnded(CCTouch* touch, CCEvent*) {
    if (!isVisible()) {
        return;
    }
    if (m_pTouches->containsObject(touch)) {
        // Only a drag that left the dead zone coasts. The flags are cleared below, before the
        // scheduled method first runs; a set m_bDragging would end it at once.
        if (m_pTouches->count() == 1 && m_bTouchMoved) {
            schedule(schedule_selector(CCScrollView::deaccelerateScrolling));
        }
        m_pTouches->removeObject(touch);
    }
    if (m_pTouches->count() == 0) {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

// Unlike a normal end, a cancelled touch starts no inertia.
void CCScrollView::ccTouchCancelled(CCTouch* touch, CCEvent*) {
    if (!isVisible()) {
        return;
    }
    m_pTouches->removeObject(touch);
    if (m_pTouches->count() == 0) {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

// One frame of inertia. From 10 points per frame the steps are 10, 9.5, 9.025 and so on; if no
// limit comes first, the 45th call brings the velocity under kMinMove, after about 180 points.
void CCScrollView::deaccelerateScrolling(float) {
    if (m_bDragging) {
        unschedule(schedule_selector(CCScrollView::deaccelerateScrolling));
        return;
    }
    getContainer()->setPosition(ccpAdd(getContainer()->getPosition(), m_tScrollDistance));
    CCPoint maxInset;
    CCPoint minInset;
    if (m_bBounceable) {
        maxInset = m_fMaxInset;
        minInset = m_fMinInset;
    } else {
        maxInset = maxContainerOffset();
        minInset = minContainerOffset();
    }
    // Read before setContentOffset, which may clamp: the limit test below needs the position
    // inertia actually reached.
    const float newX = getContainer()->getPositionX();
    const float newY = getContainer()->getPositionY();
    m_tScrollDistance = ccpMult(m_tScrollDistance, kDeaccelerateRate);
    setContentOffset(CCPoint(newX, newY));
    // Ends when both axes are slow or either one reaches a limit. The animated relocation then
    // pulls a bounceable view back from its overshoot.
    if ((std::fabs(m_tScrollDistance.x) <= kMinMove && std::fabs(m_tScrollDistance.y) <= kMinMove) ||
        newY >= maxInset.y || newY <= minInset.y || newX >= maxInset.x || newX <= minInset.x) {
        unschedule(schedule_selector(CCScrollView::deaccelerateScrolling));
        relocateContainer(true);
    }
}

// ---- script handlers

void CCScrollView::registerScriptHandler(int handler, int type) {
    // Releases the handler being replaced, since the map keeps one per type.
    unregisterScriptHandler(type);
    m_mapScriptHandler[type] = handler;
}

void CCScrollView::unregisterScriptHandler(int type) {
    auto it = m_mapScriptHandler.find(type);
    if (it == m_mapScriptHandler.end()) {
        return;
    }
    // The view is the handler's only holder: dropping the entry without releasing it would keep the
    // script function alive for the rest of the run.
    const int handler = it->second;
    m_mapScriptHandler.erase(it);
    CCScriptEngineProtocol* engine = CCScriptEngineRegistry::sharedRegistry()->getScriptEngine();
    if (engine && handler > 0) {
        engine->releaseScriptHandler(handler);
    }
}

void CCScrollView::setScriptDelegates(CCObject* holder) {
    // Retained before the old holder is released, so that passing the same object again cannot
    // destroy it.
    CC_SAFE_RETAIN(holder);
    CC_SAFE_RELEASE(m_pScriptDelegates);
    m_pScriptDelegates = holder;
}

int CCScrollView::getScriptHandler(int type) {
    auto it = m_mapScriptHandler.find(type);
    return it == m_mapScriptHandler.end() ? 0 : it->second;
}

// ---- clipping and drawing

CCRect CCScrollView::getViewRect() {
    // Multiplies the scales of the view and its ancestors; rotation does not enter the size.
    // Example of mirroring: world origin 300, width 200 and scale -1 give a rectangle from 100 to
    // 300.
    const CCPoint screenPos = convertToWorldSpace(CCPointZero);
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (CCNode* p = getParent(); p; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    CCRect rect(screenPos.x, screenPos.y, 0, 0);
    // A mirrored view has its world origin on the far side.
    if (scaleX < 0.0f) {
        rect.origin.x += m_tViewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0.0f) {
        rect.origin.y += m_tViewSize.height * scaleY;
        scaleY = -scaleY;
    }
    rect.size = CCSize(m_tViewSize.width * scaleX, m_tViewSize.height * scaleY);
    return rect;
}

// Called with the view's own transform in force: its box maps to whatever framebuffer is drawn into.
void CCScrollView::beforeDraw() {
    // Remembers the choice for this frame, so that afterDraw restores exactly what was set even if
    // clipping is switched while children draw.
    m_bScissorSet = m_bClippingToBounds;
    if (m_bScissorSet) {
        m_scissor = CCScissorState::clipTo(CCRect(0, 0, m_tViewSize.width, m_tViewSize.height));
    }
}

void CCScrollView::afterDraw() {
    if (m_bScissorSet) {
        m_scissor.restore();
        m_bScissorSet = false;
    }
}

void CCScrollView::visit() {
    if (!isVisible()) {
        return;
    }
    kmGLPushMatrix();
    const bool gridActive = m_pGrid && m_pGrid->isActive();
    if (gridActive) {
        m_pGrid->beforeDraw();
    }
    transform();
    // Comes after transform, because the clip box is given in the view's own coordinates.
    beforeDraw();
    drawWithChildren();
    m_uOrderOfArrival = 0;
    // Restores the scissor before the grid finishes, so the grid's own drawing is not cut to the
    // view.
    afterDraw();
    if (gridActive) {
        m_pGrid->afterDraw(this);
    }
    kmGLPopMatrix();
}

} // namespace extension
} // namespace engine
