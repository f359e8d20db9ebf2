/*
 * Keeps pages side by side and slides the whole row under a finger or a timed scroll. At rest page
 * i sits at x = (i - m_nCurPageIdx) * width, so the current page fills the view. Touches, its own
 * or those its children report, pass through handlePress, handleMove and handleRelease; the
 * release picks a page for scrollToPage, and update then moves the row frame by frame and tells
 * the listener at the end. The page list and the child list have to change together, so the
 * removal methods are overridden to update both.
 */
#include "widgets/PageView.h"

#include <cmath>

#include "cocoa/CCArray.h"
#include "touch_dispatcher/CCTouch.h"
#include "widgets/ObjectFactory.h"

namespace engine {
namespace ui {

namespace {

const extension::ObjectFactoryEntry s_pageViewEntry("PageView", &PageView::createInstance);

// Seconds for a turn, whatever the distance: the speed is worked out from it.
const float kTurnTime = 0.2f;

} // namespace

// The page list exists from construction on, so a view made without its init step (a script's `new`)
// is safe to use.
PageView::PageView() : m_pPages(new CCArray()) {}

PageView::~PageView() {
    if (m_pPages) {
        m_pPages->removeAllObjects();
    }
    CC_SAFE_RELEASE(m_pPages);
    m_pPageViewEventListener = nullptr;
    m_pfnPageViewEventSelector = nullptr;
}

PageView* PageView::create() {
    return createInitialised<PageView>();
}

CCObject* PageView::createInstance() {
    return create();
}

bool PageView::init() {
    if (!Layout::init()) {
        return false;
    }
    // Clipping hides the neighbouring pages, which lie just outside the view's edges.
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void PageView::onEnter() {
    Layout::onEnter();
    // The timed scroll advances in update(), so without this scrollToPage would set its state and
    // nothing would move.
    scheduleUpdate();
}

// Clears the flag without arranging anything, because a layout pass here would overwrite the
// positions the view gives its pages.
void PageView::applyLayout() {
    m_bDoLayoutDirty = false;
}

void PageView::addEventListenerPageView(CCObject* target, SEL_PageViewEvent selector) {
    m_pPageViewEventListener = target;
    m_pfnPageViewEventSelector = selector;
}

void PageView::setPercent(float divisor) {
    // No divisor at all, or one that turns the page on every release.
    if (divisor > 0.0f) {
        // A larger divisor makes turning easier: with a width of 300, 2 asks for a drag of 150 and
        // 4 for one of 75. Keeping it above zero also protects the division in handleRelease.
        m_fTurnDivisor = divisor;
    }
}

// ---- pages

bool PageView::canTakePage(Widget* page) const {
    // The casts to Widget throughout this file rely on this check having guarded the list. A page
    // listed twice would be moved twice by each shift.
    return page && page->getWidgetType() == WidgetTypeContainer && !m_pPages->containsObject(page);
}

void PageView::addPage(Widget* page) {
    if (!canTakePage(page)) {
        return;
    }
    if (!page->getSize().equals(m_size)) {
        page->setSize(m_size);
    }
    const int count = static_cast<int>(m_pPages->count());
    // The new page goes one width past the last one. With a width of 300, three pages and page 1
    // current, it lands at 300 * (3 - 1) = 600.
    page->setPosition(CCPoint(m_size.width * static_cast<float>(count - m_nCurPageIdx), 0.0f));
    m_pPages->addObject(page);
    addChild(page);
    updateEdgePages();
}

void PageView::insertPage(Widget* page, int index) {
    if (index < 0 || !canTakePage(page)) {
        return;
    }
    const int count = static_cast<int>(m_pPages->count());
    if (index >= count) {
        addPage(page);
        return;
    }
    m_pPages->insertObject(page, static_cast<unsigned int>(index));
    // The current index stays as it is, so inserting at or before it changes the page on show.
    // With page 1 current, a page inserted at 0 goes to -width, the old page 0 moves to 0 and into
    // view, and the old page 1 moves out to +width.
    page->setPosition(CCPoint(m_size.width * static_cast<float>(index - m_nCurPageIdx), 0.0f));
    addChild(page);
    if (!page->getSize().equals(m_size)) {
        page->setSize(m_size);
    }
    for (unsigned int i = static_cast<unsigned int>(index) + 1; i < m_pPages->count(); ++i) {
        Widget* later = static_cast<Widget*>(m_pPages->objectAtIndex(i));
        later->setPosition(CCPoint(later->getPosition().x + m_size.width, 0.0f));
    }
    updateEdgePages();
}

void PageView::addWidgetToPage(Widget* widget, int index, bool forceCreate) {
    if (!widget || index < 0) {
        return;
    }
    if (index < static_cast<int>(m_pPages->count())) {
        static_cast<Widget*>(m_pPages->objectAtIndex(static_cast<unsigned int>(index)))->addChild(widget);
    } else if (forceCreate) {
        // The new page goes to the end whatever index was asked for: with two pages, index 7
        // creates page 2.
        Layout* page = Layout::create();
        page->setSize(m_size);
        page->addChild(widget);
        addPage(page);
    }
}

void PageView::removePage(Widget* page) {
    if (!page) {
        return;
    }
    removeChild(page);
    placePages();
}

void PageView::removePageAtIndex(int index) {
    if (Layout* page = getPage(index)) {
        removePage(page);
    }
}

void PageView::removeAllPages() {
    removeAllChildren();
}

Layout* PageView::getPage(int index) {
    if (index < 0 || index >= static_cast<int>(m_pPages->count())) {
        return nullptr;
    }
    // The list takes container widgets in general, so a page that is not a Layout gives null here,
    // just as an index out of range does.
    return dynamic_cast<Layout*>(m_pPages->objectAtIndex(static_cast<unsigned int>(index)));
}

void PageView::removeChild(CCNode* child, bool cleanup) {
    // A page can be removed as an ordinary child too. If it stayed in the list, the view would go
    // on moving and counting a page that is no longer on it.
    if (child && m_pPages->containsObject(child)) {
        m_pPages->removeObject(child);
    }
    Layout::removeChild(child, cleanup);
    // The edge pages are not retained: they must never name a page that has gone.
    updateEdgePages();
}

void PageView::removeAllChildrenWithCleanup(bool cleanup) {
    m_pPages->removeAllObjects();
    Layout::removeAllChildrenWithCleanup(cleanup);
    updateEdgePages();
}

void PageView::updateEdgePages() {
    const unsigned int count = m_pPages ? m_pPages->count() : 0;
    // With a single page both pointers name it, and with none both are null, which movePages
    // checks.
    m_pLeftChild = count > 0 ? static_cast<Widget*>(m_pPages->objectAtIndex(0)) : nullptr;
    m_pRightChild = count > 0 ? static_cast<Widget*>(m_pPages->objectAtIndex(count - 1)) : nullptr;
}

void PageView::placePages() {
    // A running scroll has to stop, as its remaining distance was measured from positions that are
    // replaced below.
    m_bIsAutoScrolling = false;
    const int count = m_pPages ? static_cast<int>(m_pPages->count()) : 0;
    if (count == 0) {
        m_nCurPageIdx = 0;
        return;
    }
    if (m_nCurPageIdx >= count) {
        // With three pages and page 2 current, removing the last one makes page 1 current, and the
        // pages go to -width and 0.
        m_nCurPageIdx = count - 1;
    }
    for (int i = 0; i < count; ++i) {
        Widget* page = static_cast<Widget*>(m_pPages->objectAtIndex(static_cast<unsigned int>(i)));
        page->setPosition(CCPoint(static_cast<float>(i - m_nCurPageIdx) * m_size.width, 0.0f));
    }
}

void PageView::handleSizeChanged() {
    Layout::handleSizeChanged();
    // The limit for the last page's right edge follows the width, and has to be set before the
    // pages move again.
    m_fRightBoundary = m_size.width;
    CCObject* page = nullptr;
    CCARRAY_FOREACH(m_pPages, page) {
        static_cast<Widget*>(page)->setSize(m_size);
    }
    placePages();
}

// ---- moving the pages

void PageView::shiftPages(float offset) {
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pPages, object) {
        Widget* page = static_cast<Widget*>(object);
        m_movePagePoint = CCPoint(page->getPosition().x + offset, page->getPosition().y);
        page->setPosition(m_movePagePoint);
    }
}

bool PageView::movePages(float offset) {
    if (m_pPages->count() == 0 || !m_pLeftChild || !m_pRightChild) {
        return false;
    }
    // The direction of the last drag decides which end is checked. With a width of 300 and the
    // last page's right edge at 350, an offset of -80 would leave it at 270, so the row moves by
    // just -50 and the edge stops at 300.
    if (m_touchMoveDir == PAGEVIEW_TOUCHLEFT) {
        const float right = m_pRightChild->getRightInParent();
        if (right + offset <= m_fRightBoundary) {
            shiftPages(m_fRightBoundary - right);
            return false;
        }
    } else if (m_touchMoveDir == PAGEVIEW_TOUCHRIGHT) {
        const float left = m_pLeftChild->getLeftInParent();
        if (left + offset >= m_fLeftBoundary) {
            shiftPages(m_fLeftBoundary - left);
            return false;
        }
    }
    shiftPages(offset);
    return true;
}

void PageView::scrollToPage(int index) {
    Layout* page = getPage(index);
    if (!page) {
        return;
    }
    // The index changes as the scroll starts, so getCurPageIndex() already names the target while
    // the pages are still moving.
    m_nCurPageIdx = index;
    // The distance is signed, and negative means the row moves left. A page at x = 180 gives -180
    // and a speed of 180 / 0.2 = 900 a second. A page already at 0 gives no distance and no speed,
    // yet the scroll is still started, so that the next update ends it and sends the event.
    m_fAutoScrollDistance = -page->getPosition().x;
    m_fAutoScrollSpeed = std::fabs(m_fAutoScrollDistance) / kTurnTime;
    m_nAutoScrollDir = m_fAutoScrollDistance > 0.0f ? 1 : 0;
    m_bIsAutoScrolling = true;
}

void PageView::update(float dt) {
    if (!m_bIsAutoScrolling) {
        return;
    }
    // The distance left shrinks towards zero, and the last step is cut to exactly what remains, so
    // the page stops at 0 however long the frame was. From -180 at 900 a second, frames of 0.05 s
    // leave -135, -90, -45 and then 0.
    float step = m_fAutoScrollSpeed * dt;
    if (m_nAutoScrollDir == 0) {
        if (m_fAutoScrollDistance + step >= 0.0f) {
            step = -m_fAutoScrollDistance;
            m_fAutoScrollDistance = 0.0f;
            m_bIsAutoScrolling = false;
        } else {
            m_fAutoScrollDistance += step;
        }
        movePages(-step);
    } else {
        if (m_fAutoScrollDistance - step <= 0.0f) {
            step = m_fAutoScrollDistance;
            m_fAutoScrollDistance = 0.0f;
            m_bIsAutoScrolling = false;
        } else {
            m_fAutoScrollDistance -= step;
        }
        movePages(step);
    }
    // Also when the view went back to the same page.
    if (!m_bIsAutoScrolling && m_pPageViewEventListener && m_pfnPageViewEventSelector) {
        (m_pPageViewEventListener->*m_pfnPageViewEventSelector)(this, PAGEVIEW_EVENT_TURNING);
    }
}

// ---- touches

void PageView::handlePress(const CCPoint& touchPoint) {
    const CCPoint local = convertToNodeSpace(touchPoint);
    m_fTouchStartLocation = local.x;
    m_fTouchMoveStartLocation = local.x;
}

void PageView::handleMove(const CCPoint& touchPoint) {
    const float x = convertToNodeSpace(touchPoint).x;
    const float offset = x - m_fTouchMoveStartLocation;
    // Each offset is measured from the previous move and not from the press: a press at 200
    // followed by moves to 180 and 150 shifts the pages by -20 and then -30.
    m_fTouchMoveStartLocation = x;
    // An offset of zero keeps the earlier direction.
    if (offset < 0.0f) {
        m_touchMoveDir = PAGEVIEW_TOUCHLEFT;
    } else if (offset > 0.0f) {
        m_touchMoveDir = PAGEVIEW_TOUCHRIGHT;
    }
    movePages(offset);
}

void PageView::handleRelease(const CCPoint&) {
    Layout* current = getPage(m_nCurPageIdx);
    if (!current) {
        return;
    }
    // How far the current page has been dragged from its place at 0 decides the turn; the release
    // point itself is not used. With a width of 300 and a divisor of 2, x = -150 turns to the next
    // page and x = -149 goes back.
    const float x = current->getPosition().x;
    const int count = static_cast<int>(m_pPages->count());
    const float threshold = m_size.width / m_fTurnDivisor;
    if (x <= -threshold) {
        if (m_nCurPageIdx >= count - 1) {
            // There is no page beyond this one, so the row is put back in one step, without a
            // timed scroll or an event.
            movePages(-x);
        } else {
            scrollToPage(m_nCurPageIdx + 1);
        }
    } else if (x >= threshold) {
        if (m_nCurPageIdx <= 0) {
            movePages(-x);
        } else {
            scrollToPage(m_nCurPageIdx - 1);
        }
    } else {
        scrollToPage(m_nCurPageIdx);
    }
}

bool PageView::onTouchBegan(CCTouch* touch, CCEvent* event) {
    if (!touch) {
        return false;
    }
    const bool taken = Layout::onTouchBegan(touch, event);
    // The hit flag is read after the base class has handled the touch, and a touch that missed the
    // view must not set a drag start.
    if (m_bHit) {
        handlePress(touch->getLocation());
    }
    return taken;
}

void PageView::onTouchMoved(CCTouch* touch, CCEvent*) {
    if (!touch) {
        return;
    }
    m_touchMovePos = touch->getLocation();
    handleMove(m_touchMovePos);
    // An enclosing widget is told as well, so that a scrolling parent can follow a drag that began
    // on this view.
    if (Widget* parent = parentWidget()) {
        parent->checkChildInfo(1, this, m_touchMovePos);
    }
    sendTouchEvent(TOUCH_EVENT_MOVED);
}

void PageView::onTouchEnded(CCTouch* touch, CCEvent* event) {
    if (!touch) {
        return;
    }
    Layout::onTouchEnded(touch, event);
    handleRelease(m_touchEndPos);
}

void PageView::onTouchCancelled(CCTouch* touch, CCEvent* event) {
    if (!touch) {
        return;
    }
    Layout::onTouchCancelled(touch, event);
    // A cancelled touch settles the pages like a normal release; otherwise they would stay where
    // the drag left them, between two places.
    handleRelease(touch->getLocation());
}

void PageView::checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint) {
    interceptChildTouch(handleState, sender, touchPoint);
}

void PageView::interceptChildTouch(int handleState, Widget* sender, const CCPoint& touchPoint) {
    // The states are 0 for a press on a child, 1 for a move and 2 for a release. Other values are
    // ignored.
    switch (handleState) {
    case 0:
        handlePress(touchPoint);
        break;
    case 1:
        // Only the horizontal distance counts: the pages move sideways.
        if (sender && std::fabs(sender->getTouchStartPos().x - touchPoint.x) > m_fChildFocusCancelOffset) {
            // With the initial limit of 5, a child touched at 100 keeps the touch at 104 and loses
            // its focus at 106. The first shift then covers the whole distance since the press,
            // because handlePress stored that point and no move has replaced it.
            sender->setFocused(false);
            handleMove(touchPoint);
        }
        break;
    case 2:
        handleRelease(touchPoint);
        break;
    default:
        break;
    }
}

// ---- cloning

Widget* PageView::newCloneInstance() {
    return create();
}

void PageView::copyClassProperties(Widget* model) {
    if (dynamic_cast<PageView*>(model)) {
        Layout::copyClassProperties(model);
    }
}

void PageView::cloneChildWidgets(Widget* model) {
    auto* view = dynamic_cast<PageView*>(model);
    if (!view) {
        return;
    }
    CCObject* page = nullptr;
    CCARRAY_FOREACH(view->m_pPages, page) {
        // Copies go in through addPage so that they enter the page list as well as the child list,
        // and they take this view's size and places. A page whose copy is not a Layout is left
        // out.
        if (auto* copy = dynamic_cast<Layout*>(static_cast<Widget*>(page)->clone())) {
            addPage(copy);
        }
    }
}

} // namespace ui
} // namespace engine
