/*
 * Scrolls a clipped view by moving one inner container, which holds the children and nodes given
 * to the view. Finger moves and automatic scrolls go through scrollChildren, which cuts each step
 * at the boundaries and sends events before the container moves; jumps set the position directly.
 * A release starts either a bounce back to the view's edges or an inertia scroll, and update
 * advances both frame by frame. With a bottom-left anchor, the container's y is 0 when the bottom
 * of the content shows, and view height minus container height when its top shows.
 */
#include "widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "support/CCPointExtension.h"
#include "touch_dispatcher/CCTouch.h"
#include "widgets/ObjectFactory.h"
#include "widgets/ScrollInnerContainer.h"

namespace engine {
namespace ui {

namespace {

const extension::ObjectFactoryEntry s_scrollViewEntry("ScrollView", &ScrollView::createInstance);

// A finger slide of this many seconds or less starts no inertia, which also keeps
// startInertiaScroll from dividing by a zero time.
const float kInertiaMinSlideTime = 0.016f;
const float kInertiaMaxSpeed = 1000.0f;
// Negative because it is added to the speed: from the top speed of 1000 an inertia scroll runs
// down in 1 second, over about 500 units.
const float kInertiaAcceleration = -1000.0f;
// A bounce is planned to take this long whatever its distance, so a longer way back means a higher
// speed.
const float kBounceTime = 0.2f;

// The unit vector of v, or (1, 0) for a zero vector.
CCPoint unit(const CCPoint& v) {
    const float length = ccpLength(v);
    return length > 0.0f ? ccpMult(v, 1.0f / length) : CCPoint(1.0f, 0.0f);
}

} // namespace

// The inner container exists from construction on, so a view made without its init step (a
// script's `new`) is safe to use; init adds it as a child.
ScrollView::ScrollView() : m_pInnerContainer(ScrollInnerContainer::create()) {
    // A reference of the view's own, released in the destructor, so the pointer stays valid even
    // if the container leaves the child list.
    m_pInnerContainer->retain();
}

ScrollView::~ScrollView() {
    m_pScrollViewEventListener = nullptr;
    m_pfnScrollViewEventSelector = nullptr;
    CC_SAFE_RELEASE(m_pInnerContainer);
}

ScrollView* ScrollView::create() {
    return createInitialised<ScrollView>();
}

// Has the base return type and no parameters, as the factory entry above needs; create returns the
// derived type for direct callers.
CCObject* ScrollView::createInstance() {
    return create();
}

bool ScrollView::init() {
    if (!Layout::init()) {
        return false;
    }
    setTouchEnabled(true);
    setClippingEnabled(true);
    // The view handles the scrolling touches itself, so the container must not take them in its
    // place.
    m_pInnerContainer->setTouchEnabled(false);
    return true;
}

void ScrollView::createRenderers() {
    // The qualified call matters: ScrollView::addChild forwards to the container, so a plain call
    // would ask the container to add itself.
    Layout::addChild(m_pInnerContainer, 1, 1);
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // Auto-scroll, bounce and the timing of a finger slide all advance in update; without it a
    // slide time would stay zero and no inertia would start.
    scheduleUpdate();
}

void ScrollView::applyLayout() {
    // The inner container places the children.
    m_bDoLayoutDirty = false;
}

// Derives the boundaries from the new view size, then widens the container where it is smaller
// than the view. It ends with the top of the content at the top of the view, so a resize loses the
// former vertical and horizontal scroll position.
void ScrollView::handleSizeChanged() {
    Layout::handleSizeChanged();
    const float width = m_size.width;
    const float height = m_size.height;
    m_fTopBoundary = height;
    m_fRightBoundary = width;
    // The bounce boundaries let an edge of the container be pulled in by a third of the view. At a
    // height of 300 its top may come down to 200 and its bottom may rise to 100.
    m_fBounceTopBoundary = height - height / 3.0f;
    m_fBounceBottomBoundary = height / 3.0f;
    m_fBounceLeftBoundary = width / 3.0f;
    m_fBounceRightBoundary = width - width / 3.0f;
    const CCSize inner = m_pInnerContainer->getSize();
    const float innerHeight = std::max(inner.height, height);
    m_pInnerContainer->setSize(CCSize(std::max(inner.width, width), innerHeight));
    // With a bottom-left anchor this aligns the tops: a container of 500 in a view of 300 goes to
    // y = -200, and its top edge is at 300.
    m_pInnerContainer->setPosition(CCPoint(0.0f, height - innerHeight));
}

Layout* ScrollView::getInnerContainer() {
    return m_pInnerContainer;
}

const CCSize& ScrollView::getInnerContainerSize() const {
    return m_pInnerContainer->getSize();
}

// This is the raw container position, so with a left anchor a view scrolled 50 units to the right
// reports x = -50.
CCPoint ScrollView::getContentOffset() {
    return m_pInnerContainer->getPosition();
}

// Resizes the container, never below the view's size, and shifts it so that the visible content
// stays put where it can. The shift goes through scrollChildren, so listeners can get scroll
// events from a mere resize.
void ScrollView::setInnerContainerSize(const CCSize& size) {
    const float width = m_size.width;
    const float height = m_size.height;
    // Copied by value, because the old size is still needed after setSize has changed the
    // container.
    const CCSize old = m_pInnerContainer->getSize();
    m_pInnerContainer->setSize(CCSize(std::max(size.width, width), std::max(size.height, height)));
    const CCSize now = m_pInnerContainer->getSize();
    // Taken after the resize: true when the container's right edge now lies on or inside the
    // view's, as after shrinking a container that was scrolled far right.
    const bool rightEdgeIn = m_pInnerContainer->getRightInParent() <= width;
    switch (m_eDirection) {
    case SCROLLVIEW_DIR_VERTICAL:
        // Keeps the top edge in place. With a bottom anchor, growing from 300 to 400 lifts the top
        // by 100, and the shift of 300 - 400 = -100 brings it back down.
        scrollChildren(0.0f, old.height - now.height);
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        if (rightEdgeIn) {
            // With a left anchor, a container of 500 at x = -300 in a view of 200 has its right
            // edge at 100 once shrunk to 400; the shift of 500 - 400 = 100 puts it back at 200.
            scrollChildren(old.width - now.width, 0.0f);
        }
        break;
    case SCROLLVIEW_DIR_BOTH:
        scrollChildren(rightEdgeIn ? old.width - now.width : 0.0f, old.height - now.height);
        break;
    default:
        break;
    }
    // Keep the container over the whole view.
    const CCPoint& anchor = m_pInnerContainer->getAnchorPoint();
    // The shift above may have been cut at a boundary or not made at all, so the edges are checked
    // again. The position refers to the anchor point: with an anchor of 0.5 and a width of 400, x
    // = 200 puts the left edge at 0.
    if (m_pInnerContainer->getLeftInParent() > 0.0f) {
        m_pInnerContainer->setPosition(CCPoint(anchor.x * now.width, m_pInnerContainer->getPosition().y));
    }
    if (m_pInnerContainer->getRightInParent() < width) {
        m_pInnerContainer->setPosition(
            CCPoint(width - (1.0f - anchor.x) * now.width, m_pInnerContainer->getPosition().y));
    }
    if (m_pInnerContainer->getPosition().y > 0.0f) {
        m_pInnerContainer->setPosition(CCPoint(m_pInnerContainer->getPosition().x, anchor.y * now.height));
    }
    if (m_pInnerContainer->getTopInParent() < height) {
        m_pInnerContainer->setPosition(
            CCPoint(m_pInnerContainer->getPosition().x, height - (1.0f - anchor.y) * now.height));
    }
}

// The target is stored without being retained, so the caller must keep it alive or clear it here
// before it goes. Null for either argument turns the events off.
void ScrollView::addEventListenerScrollView(CCObject* target, SEL_ScrollViewEvent selector) {
    m_pScrollViewEventListener = target;
    m_pfnScrollViewEventSelector = selector;
}

void ScrollView::sendScrollEvent(ScrollviewEventType event) {
    if (m_pScrollViewEventListener && m_pfnScrollViewEventSelector) {
        (m_pScrollViewEventListener->*m_pfnScrollViewEventSelector)(this, event);
    }
}

// ---- moving the container

void ScrollView::moveInnerContainer(float dx, float dy) {
    // The sum is also kept in m_moveChildPoint. No limit applies at this level: callers must have
    // cut the step already.
    m_moveChildPoint = ccpAdd(m_pInnerContainer->getPosition(), CCPoint(dx, dy));
    m_pInnerContainer->setPosition(m_moveChildPoint);
}

// Cuts *offset so that the edge stops exactly on the bound, sends the event and returns false; a
// step that stays short of the bound is left alone and returns true. With above set, an edge at
// -20, a bound of 0 and an offset of 50 give 30 >= 0, so the offset becomes 20. Merely touching
// the bound counts as a hit, so an edge resting there can send its event again on later calls.
bool ScrollView::limit(float* offset, float edge, float bound, bool above, ScrollviewEventType event) {
    const bool hit = above ? edge + *offset >= bound : edge + *offset <= bound;
    if (!hit) {
        return true;
    }
    *offset = bound - edge;
    sendScrollEvent(event);
    return false;
}

// Moves the container by the given step as far as direction and boundaries allow. Returns false
// when an edge reached its boundary, which stepAutoScroll takes as the sign to stop. The cut step
// is still applied before returning.
bool ScrollView::scrollChildren(float dx, float dy) {
    // Sent before any limit is checked, so listeners hear it even when the container then cannot
    // move, and they still see the old position.
    sendScrollEvent(SCROLLVIEW_EVENT_SCROLLING);
    // With bounce on, the edges may be pulled past the view's borders as far as the inner
    // boundaries; startBounceIfNeeded later brings them back.
    const float top = m_bBounceEnabled ? m_fBounceTopBoundary : m_fTopBoundary;
    const float bottom = m_bBounceEnabled ? m_fBounceBottomBoundary : m_fBottomBoundary;
    const float left = m_bBounceEnabled ? m_fBounceLeftBoundary : m_fLeftBoundary;
    const float right = m_bBounceEnabled ? m_fBounceRightBoundary : m_fRightBoundary;
    Layout* inner = m_pInnerContainer;
    bool free = true;
    switch (m_eDirection) {
    case SCROLLVIEW_DIR_VERTICAL:
        dx = 0.0f;
        // The second check sees dy as the first one left it. The &= does not short-circuit, so
        // both edges are tested and both events can be sent in one call.
        free &= limit(&dy, inner->getBottomInParent(), bottom, true, SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM);
        free &= limit(&dy, inner->getTopInParent(), top, false, SCROLLVIEW_EVENT_SCROLL_TO_TOP);
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        dy = 0.0f;
        free &= limit(&dx, inner->getRightInParent(), right, false, SCROLLVIEW_EVENT_SCROLL_TO_RIGHT);
        free &= limit(&dx, inner->getLeftInParent(), left, true, SCROLLVIEW_EVENT_SCROLL_TO_LEFT);
        break;
    case SCROLLVIEW_DIR_BOTH:
        // Only the edges the move approaches.
        if (dx > 0.0f) {
            free &= limit(&dx, inner->getLeftInParent(), left, true, SCROLLVIEW_EVENT_SCROLL_TO_LEFT);
        } else if (dx < 0.0f) {
            free &= limit(&dx, inner->getRightInParent(), right, false, SCROLLVIEW_EVENT_SCROLL_TO_RIGHT);
        }
        if (dy > 0.0f) {
            free &= limit(&dy, inner->getBottomInParent(), bottom, true, SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM);
        } else if (dy < 0.0f) {
            free &= limit(&dy, inner->getTopInParent(), top, false, SCROLLVIEW_EVENT_SCROLL_TO_TOP);
        }
        break;
    default:
        return true;
    }
    moveInnerContainer(dx, dy);
    return free;
}

// ---- auto-scroll

void ScrollView::startAutoScroll(const CCPoint& direction, float speed, bool attenuated, float acceleration) {
    // Must come first: it clears the elapsed time of an earlier scroll, but it also zeroes the
    // speed that is set below.
    stopAutoScroll();
    m_autoScrollDir = direction;
    m_bIsAutoScrollSpeedAttenuated = attenuated;
    m_fAutoScrollOriginalSpeed = speed;
    m_bAutoScroll = true;
    m_fAutoScrollAcceleration = acceleration;
}

// Turns a destination and a duration into a direction, a speed and, when attenuated, a
// deceleration. The destination is a container position, not a point of the content.
void ScrollView::startAutoScrollTo(const CCPoint& destination, float time, bool attenuated) {
    // Cleared so that a check left over from an earlier constant-speed scroll does not stay on.
    m_bNeedCheckAutoScrollDestination = false;
    m_autoScrollDestination = destination;
    const CCPoint way = ccpSub(destination, m_pInnerContainer->getPosition());
    const float length = ccpLength(way);
    // Scripts may give any time: none at all, or no way to go, arrives at once instead of dividing by
    // zero or running without end.
    if (!(time > 0.0f) || length == 0.0f) {
        // An earlier scroll has to end too, or the next update would carry the container away from
        // the position just jumped to.
        stopAutoScroll();
        jumpToPosition(destination);
        return;
    }
    float speed = 0.0f;
    float acceleration = kInertiaAcceleration;
    if (attenuated) {
        // Chosen so that the speed falls to zero at exactly `time` and the area under it is the
        // length. For 100 units in 2 seconds the speed starts at 100 and the acceleration is -50:
        // 100 * 2 - 50 * 4 / 2 = 100.
        speed = 2.0f * length / time;
        acceleration = -(2.0f * length) / (time * time);
    } else {
        // A constant speed has no natural end, so stepAutoScroll must compare each step with the
        // destination.
        m_bNeedCheckAutoScrollDestination = true;
        speed = length / time;
    }
    startAutoScroll(unit(way), speed, attenuated, acceleration);
}

void ScrollView::stopAutoScroll() {
    m_bAutoScroll = false;
    m_fAutoScrollAddUpTime = 0.0f;
    m_fAutoScrollOriginalSpeed = 0.0f;
}

// Advances the automatic scroll by one frame. The attenuated step uses the speed in the middle of
// the frame, which is exact for constant deceleration at any frame rate: from a speed of 100 with
// an acceleration of -50, a first frame of 0.5 seconds moves (100 - 12.5) * 0.5 = 43.75 units.
void ScrollView::stepAutoScroll(float dt) {
    const float before = m_fAutoScrollAddUpTime;
    m_fAutoScrollAddUpTime += dt;
    bool going = true;
    if (m_bIsAutoScrollSpeedAttenuated) {
        // Tested with the time at the end of the frame, so the frame in which the speed reaches
        // zero ends the scroll without moving. Past that point the offset would turn negative and
        // run backwards.
        if (m_fAutoScrollOriginalSpeed + m_fAutoScrollAcceleration * m_fAutoScrollAddUpTime <= 0.0f) {
            going = false;
        } else {
            // The distance of this step under constant deceleration.
            const float offset =
                (m_fAutoScrollOriginalSpeed + m_fAutoScrollAcceleration * (2.0f * before + dt) / 2.0f) * dt;
            going = scrollChildren(offset * m_autoScrollDir.x, offset * m_autoScrollDir.y);
        }
    } else if (m_bNeedCheckAutoScrollDestination) {
        float dx = m_autoScrollDir.x * dt * m_fAutoScrollOriginalSpeed;
        float dy = m_autoScrollDir.y * dt * m_fAutoScrollOriginalSpeed;
        const bool beforeDestination = clipToDestination(&dx, &dy);
        // The move stands first in the condition on purpose: in the other order, && would skip the
        // last, shortened step.
        going = scrollChildren(dx, dy) && beforeDestination;
    } else {
        going = scrollChildren(m_autoScrollDir.x * dt * m_fAutoScrollOriginalSpeed,
                               m_autoScrollDir.y * dt * m_fAutoScrollOriginalSpeed);
    }
    if (!going) {
        stopAutoScroll();
        // With bounce on, a scroll may have stopped with an edge pulled inside the view; the
        // bounce takes over from there.
        startBounceIfNeeded();
    }
}

// Shortens a constant-speed step that would pass the destination and returns false once it is
// reached. In a vertical view the container's bottom edge is compared with the destination's y:
// from -10 towards 0, a step of 16 is cut to 10.
bool ScrollView::clipToDestination(float* dx, float* dy) {
    const CCPoint& d = m_autoScrollDestination;
    Layout* inner = m_pInnerContainer;
    bool going = true;
    // The same cut as in limit, but without an event, since arriving at a destination is not a
    // boundary hit.
    auto cut = [&going](float* offset, float edge, float destination, bool up) {
        if (up ? edge + *offset >= destination : edge + *offset <= destination) {
            *offset = destination - edge;
            going = false;
        }
    };
    switch (m_eDirection) {
    case SCROLLVIEW_DIR_VERTICAL:
        cut(dy, inner->getBottomInParent(), d.y, m_autoScrollDir.y > 0.0f);
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        cut(dx, inner->getLeftInParent(), d.x, m_autoScrollDir.x > 0.0f);
        break;
    case SCROLLVIEW_DIR_BOTH:
        if (*dx > 0.0f) {
            cut(dx, inner->getLeftInParent(), d.x, true);
        } else if (*dx < 0.0f) {
            cut(dx, inner->getRightInParent(), d.x, false);
        }
        if (*dy > 0.0f) {
            cut(dy, inner->getBottomInParent(), d.y, true);
        } else if (*dy < 0.0f) {
            cut(dy, inner->getTopInParent(), d.y, false);
        }
        break;
    default:
        break;
    }
    return going;
}

// Sets the position at once, changing just the axes the direction allows. It sends no scroll event
// and leaves a running auto-scroll or bounce as it is.
void ScrollView::jumpToPosition(const CCPoint& destination) {
    CCPoint p = m_pInnerContainer->getPosition();
    const bool vertical = m_eDirection == SCROLLVIEW_DIR_VERTICAL || m_eDirection == SCROLLVIEW_DIR_BOTH;
    const bool horizontal = m_eDirection == SCROLLVIEW_DIR_HORIZONTAL || m_eDirection == SCROLLVIEW_DIR_BOTH;
    if (vertical) {
        // Stops a destination beyond the top of the content: with a view of 200 and a container of
        // 500 the lowest y is -300, so -400 becomes -300.
        p.y = destination.y <= 0.0f ? std::max(destination.y, m_size.height - getInnerContainerSize().height)
                                    : destination.y;
    }
    if (horizontal) {
        p.x = destination.x <= 0.0f ? std::max(destination.x, m_size.width - getInnerContainerSize().width)
                                    : destination.x;
    }
    if (vertical || horizontal) {
        m_pInnerContainer->setPosition(p);
    }
}

// ---- bounce

bool ScrollView::checkBounceEdges() {
    Layout* inner = m_pInnerContainer;
    // Compared with the view's real borders, not the bounce boundaries, and strictly, so an edge
    // lying exactly on its border needs no bounce. The flags stay set for startBounceIfNeeded to
    // pick the way back.
    m_bBottomBounceNeeded = inner->getBottomInParent() > m_fBottomBoundary;
    if (m_bBottomBounceNeeded) {
        sendScrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM);
    }
    m_bTopBounceNeeded = inner->getTopInParent() < m_fTopBoundary;
    if (m_bTopBounceNeeded) {
        sendScrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_TOP);
    }
    m_bRightBounceNeeded = inner->getRightInParent() < m_fRightBoundary;
    if (m_bRightBounceNeeded) {
        sendScrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_RIGHT);
    }
    m_bLeftBounceNeeded = inner->getLeftInParent() > m_fLeftBoundary;
    if (m_bLeftBounceNeeded) {
        sendScrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_LEFT);
    }
    return m_bBottomBounceNeeded || m_bTopBounceNeeded || m_bRightBounceNeeded || m_bLeftBounceNeeded;
}

// Plans the way back when an edge lies inside the view and returns whether a bounce has begun;
// update then carries it out. With bounce off the edges are not even examined, so none of their
// events is sent.
bool ScrollView::startBounceIfNeeded() {
    if (!m_bBounceEnabled || !checkBounceEdges()) {
        return false;
    }
    Layout* inner = m_pInnerContainer;
    const float width = m_size.width;
    const float height = m_size.height;
    // From the container's corner or edge that is out of place to the view's.
    CCPoint from;
    CCPoint to;
    // Corners come before single edges: testing one edge first would bring the container back
    // along one axis and leave the other out of place.
    if (m_bTopBounceNeeded && m_bLeftBounceNeeded) {
        from = CCPoint(inner->getLeftInParent(), inner->getTopInParent());
        to = CCPoint(0.0f, height);
    } else if (m_bTopBounceNeeded && m_bRightBounceNeeded) {
        from = CCPoint(inner->getRightInParent(), inner->getTopInParent());
        to = CCPoint(width, height);
    } else if (m_bBottomBounceNeeded && m_bLeftBounceNeeded) {
        from = CCPoint(inner->getLeftInParent(), inner->getBottomInParent());
        to = CCPointZero;
    } else if (m_bBottomBounceNeeded && m_bRightBounceNeeded) {
        from = CCPoint(inner->getRightInParent(), inner->getBottomInParent());
        to = CCPoint(width, 0.0f);
    } else if (m_bTopBounceNeeded) {
        from = CCPoint(0.0f, inner->getTopInParent());
        to = CCPoint(0.0f, height);
    } else if (m_bBottomBounceNeeded) {
        from = CCPoint(0.0f, inner->getBottomInParent());
        to = CCPointZero;
    } else if (m_bLeftBounceNeeded) {
        from = CCPoint(inner->getLeftInParent(), 0.0f);
        to = CCPointZero;
    } else {
        from = CCPoint(inner->getRightInParent(), 0.0f);
        to = CCPoint(width, 0.0f);
    }
    const CCPoint way = ccpSub(to, from);
    m_bounceDir = unit(way);
    // With the top edge at 250 in a view of 300, the way is 50 units up and the speed 50 / 0.2 =
    // 250 units per second.
    m_fBounceOriginalSpeed = ccpLength(way) / kBounceTime;
    m_bBouncing = true;
    return true;
}

void ScrollView::stepBounce(float dt) {
    if (m_fBounceOriginalSpeed <= 0.0f) {
        stopBounce();
    }
    const float step = m_fBounceOriginalSpeed * dt;
    if (!moveBouncing(m_bounceDir.x * step, m_bounceDir.y * step)) {
        stopBounce();
    }
}

// Moves one bounce step, cut so that the returning edge lands on the view's border, and returns
// false on arrival. The comparisons run opposite to those in scrollChildren, because here the
// edges travel outwards again.
bool ScrollView::moveBouncing(float dx, float dy) {
    Layout* inner = m_pInnerContainer;
    bool free = true;
    if (dx > 0.0f) {
        free &= limit(&dx, inner->getRightInParent(), m_fRightBoundary, true, SCROLLVIEW_EVENT_BOUNCE_RIGHT);
    } else if (dx < 0.0f) {
        free &= limit(&dx, inner->getLeftInParent(), m_fLeftBoundary, false, SCROLLVIEW_EVENT_BOUNCE_LEFT);
    }
    if (dy > 0.0f) {
        free &= limit(&dy, inner->getTopInParent(), m_fTopBoundary, true, SCROLLVIEW_EVENT_BOUNCE_TOP);
    } else if (dy < 0.0f) {
        free &=
            limit(&dy, inner->getBottomInParent(), m_fBottomBoundary, false, SCROLLVIEW_EVENT_BOUNCE_BOTTOM);
    }
    moveInnerContainer(dx, dy);
    return free;
}

// The edge flags are cleared along with the motion, so nothing of a finished bounce is left for
// the next one.
void ScrollView::stopBounce() {
    m_bBouncing = false;
    m_fBounceOriginalSpeed = 0.0f;
    m_bLeftBounceNeeded = false;
    m_bRightBounceNeeded = false;
    m_bTopBounceNeeded = false;
    m_bBottomBounceNeeded = false;
}

// ---- scrolling by the finger

void ScrollView::handlePress(const CCPoint& touchPoint) {
    m_touchBeganPoint = convertToNodeSpace(touchPoint);
    // The first move is measured from the press, so both points start out equal.
    m_touchMovingPoint = m_touchBeganPoint;
    // A new touch catches the moving container: both motions must end, or update would go on
    // moving it under the finger.
    stopAutoScroll();
    stopBounce();
    m_fSlidTime = 0.0f;
    m_bBePressed = true;
}

void ScrollView::handleMove(const CCPoint& touchPoint) {
    m_touchMovedPoint = convertToNodeSpace(touchPoint);
    const CCPoint delta = ccpSub(m_touchMovedPoint, m_touchMovingPoint);
    // Advanced on every move, so each delta covers just the way since the last one. The points are
    // in the view's own space, which does not shift when the container moves.
    m_touchMovingPoint = m_touchMovedPoint;
    switch (m_eDirection) {
    case SCROLLVIEW_DIR_VERTICAL:
        scrollChildren(0.0f, delta.y);
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        scrollChildren(delta.x, 0.0f);
        break;
    case SCROLLVIEW_DIR_BOTH:
        scrollChildren(delta.x, delta.y);
        break;
    default:
        break;
    }
}

void ScrollView::handleRelease(const CCPoint& touchPoint) {
    // Stored before the call below, which measures the slide from the press point to this one.
    m_touchEndedPoint = convertToNodeSpace(touchPoint);
    startInertiaScroll();
    m_bBePressed = false;
}

// Decides what follows a release. The bounce comes first, so a container that is out of place
// returns instead of gliding further; otherwise the average speed of the whole slide, from press
// to release, is carried on.
void ScrollView::startInertiaScroll() {
    if (startBounceIfNeeded()) {
        return;
    }
    if (!m_bInertiaScrollEnabled || m_fSlidTime <= kInertiaMinSlideTime) {
        return;
    }
    float distance = 0.0f;
    CCPoint direction;
    switch (m_eDirection) {
    case SCROLLVIEW_DIR_VERTICAL:
        distance = m_touchEndedPoint.y - m_touchBeganPoint.y;
        // The sign goes into the direction, because stepAutoScroll needs a positive speed: one of
        // zero or less would end the scroll at its first step.
        direction = CCPoint(0.0f, distance < 0.0f ? -1.0f : 1.0f);
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        distance = m_touchEndedPoint.x - m_touchBeganPoint.x;
        direction = CCPoint(distance < 0.0f ? -1.0f : 1.0f, 0.0f);
        break;
    case SCROLLVIEW_DIR_BOTH: {
        const CCPoint way = ccpSub(m_touchEndedPoint, m_touchBeganPoint);
        distance = ccpLength(way);
        direction = unit(way);
        break;
    }
    default:
        break;
    }
    // A slide of 300 units in 0.2 seconds would give 1500 and is held to 1000. One of 120 units in
    // 0.2 seconds gives 600, which runs down in 0.6 seconds over about 180 units.
    const float speed = std::min(std::fabs(distance) / m_fSlidTime, kInertiaMaxSpeed);
    startAutoScroll(direction, speed, true, kInertiaAcceleration);
    // Another release without a new press then fails the time test above and starts no second
    // inertia scroll.
    m_fSlidTime = 0.0f;
}

// The order lets a bounce begun at the end of an auto-scroll take its first step in the same
// frame. The slide time grows for as long as the finger is down, even when it rests, so a pause
// lowers the inertia speed.
void ScrollView::update(float dt) {
    if (m_bAutoScroll) {
        stepAutoScroll(dt);
    }
    if (m_bBouncing) {
        stepBounce(dt);
    }
    if (m_bBePressed) {
        m_fSlidTime += dt;
    }
}

bool ScrollView::onTouchBegan(CCTouch* touch, CCEvent* event) {
    if (!touch) {
        return false;
    }
    const bool taken = Layout::onTouchBegan(touch, event);
    // Read after the base class has handled the touch. A touch that misses the view must not stop
    // a running scroll.
    if (m_bHit) {
        handlePress(m_touchStartPos);
    }
    return taken;
}

void ScrollView::onTouchMoved(CCTouch* touch, CCEvent* event) {
    if (!touch) {
        return;
    }
    Layout::onTouchMoved(touch, event);
    handleMove(m_touchMovePos);
}

void ScrollView::onTouchEnded(CCTouch* touch, CCEvent* event) {
    if (!touch) {
        return;
    }
    Layout::onTouchEnded(touch, event);
    handleRelease(m_touchEndPos);
}

void ScrollView::onTouchCancelled(CCTouch* touch, CCEvent* event) {
    if (!touch) {
        return;
    }
    Layout::onTouchCancelled(touch, event);
    // The location comes from the touch itself here. A cancelled touch ends like a normal one, so
    // the view still bounces back or glides on.
    handleRelease(touch->getLocation());
}

// Touches on child widgets arrive here and drive the same press, move and release steps as touches
// on the view, so a drag that begins on a child can scroll too.
void ScrollView::checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint) {
    interceptChildTouch(handleState, sender, touchPoint);
}

void ScrollView::interceptChildTouch(int handleState, Widget* sender, const CCPoint& touchPoint) {
    switch (handleState) {
    case 0:
        handlePress(touchPoint);
        break;
    case 1:
        // Past the threshold the child loses the touch and the view scrolls the whole way from the press.
        if (sender && ccpDistance(sender->getTouchStartPos(), touchPoint) > m_fChildFocusCancelOffset) {
            // Below the threshold nothing moves, so a slightly shaky tap still belongs to the
            // child. Without a sender a move is ignored.
            sender->setFocused(false);
            handleMove(touchPoint);
        }
        break;
    case 2:
    case 3:
        handleRelease(touchPoint);
        break;
    default:
        break;
    }
}

// ---- animated and immediate scrolls

void ScrollView::scrollToBottom(float time, bool attenuated) {
    // A y of 0 puts the container's bottom edge on the view's, given a bottom anchor; x keeps its
    // current value so that the way is purely vertical.
    startAutoScrollTo(CCPoint(m_pInnerContainer->getPosition().x, 0.0f), time, attenuated);
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    // The difference is zero or negative, as the container is at least as high as the view: 200 -
    // 500 = -300 brings the top edges together.
    startAutoScrollTo(
        CCPoint(m_pInnerContainer->getPosition().x, m_size.height - getInnerContainerSize().height), time,
        attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated) {
    startAutoScrollTo(CCPoint(0.0f, m_pInnerContainer->getPosition().y), time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated) {
    startAutoScrollTo(
        CCPoint(m_size.width - getInnerContainerSize().width, m_pInnerContainer->getPosition().y), time,
        attenuated);
}

void ScrollView::scrollToTopLeft(float time, bool attenuated) {
    // A corner needs both axes, so in a view of any other direction the call does nothing. The
    // other corner scrolls and jumps keep the same rule.
    if (m_eDirection == SCROLLVIEW_DIR_BOTH) {
        startAutoScrollTo(CCPoint(0.0f, m_size.height - getInnerContainerSize().height), time, attenuated);
    }
}

void ScrollView::scrollToTopRight(float time, bool attenuated) {
    if (m_eDirection == SCROLLVIEW_DIR_BOTH) {
        const CCSize& inner = getInnerContainerSize();
        startAutoScrollTo(CCPoint(m_size.width - inner.width, m_size.height - inner.height), time,
                          attenuated);
    }
}

void ScrollView::scrollToBottomLeft(float time, bool attenuated) {
    if (m_eDirection == SCROLLVIEW_DIR_BOTH) {
        startAutoScrollTo(CCPointZero, time, attenuated);
    }
}

void ScrollView::scrollToBottomRight(float time, bool attenuated) {
    if (m_eDirection == SCROLLVIEW_DIR_BOTH) {
        startAutoScrollTo(CCPoint(m_size.width - getInnerContainerSize().width, 0.0f), time, attenuated);
    }
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    // Percentages count from the top: 0 gives minY and 100 gives y = 0, the bottom. With a view of
    // 200 and a container of 500, minY is -300 and 25 percent gives -300 + 75 = -225.
    const float minY = m_size.height - getInnerContainerSize().height;
    startAutoScrollTo(CCPoint(m_pInnerContainer->getPosition().x, minY - percent * minY / 100.0f), time,
                      attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    // Counts from the left, and the container moves left as the percentage grows: with 300 units
    // of hidden width, 25 percent gives x = -75.
    const float w = getInnerContainerSize().width - m_size.width;
    startAutoScrollTo(CCPoint(-(percent * w / 100.0f), m_pInnerContainer->getPosition().y), time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const CCPoint& percent, float time, bool attenuated) {
    if (m_eDirection != SCROLLVIEW_DIR_BOTH) {
        return;
    }
    const CCSize& inner = getInnerContainerSize();
    const float minY = m_size.height - inner.height;
    const float w = inner.width - m_size.width;
    startAutoScrollTo(CCPoint(-(percent.x * w / 100.0f), minY - percent.y * minY / 100.0f), time, attenuated);
}

void ScrollView::jumpToBottom() {
    // The jumps use the same destinations as the animated scrolls but go straight to
    // jumpToPosition, without a duration.
    jumpToPosition(CCPoint(m_pInnerContainer->getPosition().x, 0.0f));
}

void ScrollView::jumpToTop() {
    jumpToPosition(
        CCPoint(m_pInnerContainer->getPosition().x, m_size.height - getInnerContainerSize().height));
}

void ScrollView::jumpToLeft() {
    jumpToPosition(CCPoint(0.0f, m_pInnerContainer->getPosition().y));
}

void ScrollView::jumpToRight() {
    jumpToPosition(CCPoint(m_size.width - getInnerContainerSize().width, m_pInnerContainer->getPosition().y));
}

void ScrollView::jumpToTopLeft() {
    if (m_eDirection == SCROLLVIEW_DIR_BOTH) {
        jumpToPosition(CCPoint(0.0f, m_size.height - getInnerContainerSize().height));
    }
}

void ScrollView::jumpToTopRight() {
    if (m_eDirection == SCROLLVIEW_DIR_BOTH) {
        const CCSize& inner = getInnerContainerSize();
        jumpToPosition(CCPoint(m_size.width - inner.width, m_size.height - inner.height));
    }
}

void ScrollView::jumpToBottomLeft() {
    if (m_eDirection == SCROLLVIEW_DIR_BOTH) {
        jumpToPosition(CCPointZero);
    }
}

void ScrollView::jumpToBottomRight() {
    if (m_eDirection == SCROLLVIEW_DIR_BOTH) {
        jumpToPosition(CCPoint(m_size.width - getInnerContainerSize().width, 0.0f));
    }
}

void ScrollView::jumpToPercentVertical(float percent) {
    const float minY = m_size.height - getInnerContainerSize().height;
    // The same mapping as in scrollToPercentVertical; the two must change together, or a jump and
    // a scroll to one percentage would end at different places.
    jumpToPosition(CCPoint(m_pInnerContainer->getPosition().x, minY - percent * minY / 100.0f));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    const float w = getInnerContainerSize().width - m_size.width;
    jumpToPosition(CCPoint(-(percent * w / 100.0f), m_pInnerContainer->getPosition().y));
}

void ScrollView::jumpToPercentBothDirection(const CCPoint& percent) {
    if (m_eDirection != SCROLLVIEW_DIR_BOTH) {
        return;
    }
    const CCSize& inner = getInnerContainerSize();
    const float minY = m_size.height - inner.height;
    const float w = inner.width - m_size.width;
    jumpToPosition(CCPoint(-(percent.x * w / 100.0f), minY - percent.y * minY / 100.0f));
}

// ---- children and nodes go to the inner container

void ScrollView::addChild(CCNode* child, int zOrder, int tag) {
    // Callers see the container's children as the view's own. Anything meant for the view itself,
    // such as the container, has to go through Layout::addChild.
    m_pInnerContainer->addChild(child, zOrder, tag);
}

void ScrollView::removeChild(CCNode* child) {
    m_pInnerContainer->removeChild(child);
}

void ScrollView::removeChild(CCNode* child, bool cleanup) {
    m_pInnerContainer->removeChild(child, cleanup);
}

void ScrollView::removeAllChildren() {
    // Empties the container but leaves the container itself in the view, so new children can be
    // added afterwards.
    m_pInnerContainer->removeAllChildren();
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    m_pInnerContainer->removeAllChildrenWithCleanup(cleanup);
}

CCArray* ScrollView::getChildren() {
    // Lists the container's children; the container itself does not appear.
    return m_pInnerContainer->getChildren();
}

unsigned int ScrollView::getChildrenCount() const {
    return m_pInnerContainer->getChildrenCount();
}

CCNode* ScrollView::getChildByTag(int tag) {
    return m_pInnerContainer->getChildByTag(tag);
}

Widget* ScrollView::getChildByName(const char* name) {
    return m_pInnerContainer->getChildByName(name);
}

void ScrollView::addNode(CCNode* node) {
    m_pInnerContainer->addNode(node);
}

void ScrollView::addNode(CCNode* node, int zOrder) {
    m_pInnerContainer->addNode(node, zOrder);
}

void ScrollView::addNode(CCNode* node, int zOrder, int tag) {
    m_pInnerContainer->addNode(node, zOrder, tag);
}

CCNode* ScrollView::getNodeByTag(int tag) {
    return m_pInnerContainer->getNodeByTag(tag);
}

CCArray* ScrollView::getNodes() {
    return m_pInnerContainer->getNodes();
}

void ScrollView::removeNode(CCNode* node) {
    m_pInnerContainer->removeNode(node);
}

void ScrollView::removeNodeByTag(int tag) {
    m_pInnerContainer->removeNodeByTag(tag);
}

void ScrollView::removeAllNodes() {
    m_pInnerContainer->removeAllNodes();
}

void ScrollView::setLayoutType(int type) {
    // The type belongs to the container because the container arranges the children; the view's
    // own applyLayout places nothing.
    m_pInnerContainer->setLayoutType(type);
}

int ScrollView::getLayoutType() const {
    return m_pInnerContainer->getLayoutType();
}

// ---- cloning

Widget* ScrollView::newCloneInstance() {
    return create();
}

// A model that is not a scroll view is ignored altogether, including the properties it shares with
// Layout.
void ScrollView::copyClassProperties(Widget* model) {
    auto* view = dynamic_cast<ScrollView*>(model);
    if (!view) {
        return;
    }
    Layout::copyClassProperties(model);
    // Goes through the setter, so the size is raised to this view's own size where the model's
    // container is smaller. The scroll position is not copied from the model.
    setInnerContainerSize(view->getInnerContainerSize());
    setDirection(view->m_eDirection);
    setBounceEnabled(view->m_bBounceEnabled);
    setInertiaScrollEnabled(view->m_bInertiaScrollEnabled);
}

} // namespace ui
} // namespace engine
