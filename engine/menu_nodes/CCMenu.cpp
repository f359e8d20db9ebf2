/*
 * Tracks one finger over a set of menu items and lays the items out around the menu's origin. A
 * touch moves the menu between two states: its start claims the touch and selects an item, its
 * moves transfer the highlight, and its end or cancellation returns the menu to waiting. The
 * handlers share a raw pointer to the pressed item, so removal clears it, and so does leaving the
 * stage during a touch. Layout is separate from touch handling: it measures the children that
 * exist at the time of the call, then positions them in children order, so items added later need
 * another call.
 */
#include "menu_nodes/CCMenu.h"

#include <cmath>
#include <cstdarg>
#include <vector>

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCRetainPtr.h"
#include "support/ccUtils.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

namespace engine {

namespace {

// Count n of a layout, read as unsigned. False past the end and for an element that is not an integer
// (an array from a script may hold anything): the layout stops there.
bool countAt(CCArray* counts, unsigned int n, unsigned int* out) {
    if (!counts || n >= counts->count()) {
        return false;
    }
    auto* value = dynamic_cast<CCInteger*>(counts->objectAtIndex(n));
    if (!value) {
        return false;
    }
    *out = static_cast<unsigned int>(value->getValue());
    return true;
}

// max(current, size) kept as an unsigned integer; sizes that are not numbers or not above it are ignored.
unsigned int maxTruncated(unsigned int current, float size) {
    // Written as a negated comparison so that NaN, which compares false with everything, also
    // returns current. With current 40, a size of 40.9 passes the test and is cut back to 40.
    if (!(size > static_cast<float>(current))) {
        return current;
    }
    // The float constant rounds up to 2^32, and converting a float of that size or more to a
    // 32-bit unsigned is undefined, hence the clamp.
    return size >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<unsigned int>(size);
}

// Truncation to int that stays defined for sizes that are not numbers or out of range.
int truncated(float value) {
    return std::isfinite(value) ? ccTruncateToInt(value) : 0;
}

CCNode* childAt(CCArray* children, unsigned int i) {
    return static_cast<CCNode*>(children->objectAtIndex(i));
}

} // namespace

CCMenu* CCMenu::create() {
    return createWithArray(nullptr);
}

CCMenu* CCMenu::create(CCMenuItem* item, ...) {
    CCArray* items = nullptr;
    if (item) {
        items = CCArray::create();
        items->addObject(item);
        va_list args;
        va_start(args, item);
        // The loop stops at the first null, so a caller that leaves out the terminating null makes
        // it read past the arguments. A null first item skips the loop and gives an empty menu.
        for (CCMenuItem* next = va_arg(args, CCMenuItem*); next; next = va_arg(args, CCMenuItem*)) {
            items->addObject(next);
        }
        va_end(args);
    }
    return createWithArray(items);
}

CCMenu* CCMenu::createWithItem(CCMenuItem* item) {
    return create(item, nullptr);
}

CCMenu* CCMenu::createWithArray(CCArray* arrayOfItems) {
    auto* menu = new CCMenu();
    if (menu->initWithArray(arrayOfItems)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool CCMenu::init() {
    return initWithArray(nullptr);
}

bool CCMenu::initWithArray(CCArray* arrayOfItems) {
    if (!CCLayerRGBA::init()) {
        return false;
    }
    setTouchPriority(kCCMenuHandlerPriority);
    setTouchMode(kCCTouchesOneByOne);
    setTouchEnabled(true);
    m_bEnabled = true;

    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    // With the anchor ignored, the position set below places the menu's lower-left origin at the
    // window's centre. A child at (0, 0) therefore appears mid-window, which is what the align
    // methods count on.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setContentSize(win);
    setPosition(CCPoint(win.width / 2, win.height / 2));

    if (arrayOfItems) {
        for (unsigned int i = 0; i < arrayOfItems->count(); ++i) {
            // A script may hand over an array holding anything.
            if (auto* node = dynamic_cast<CCNode*>(arrayOfItems->objectAtIndex(i))) {
                // The array index becomes the z-order, so children order follows array order. An
                // element that is not a node is skipped and leaves a gap in the numbering.
                addChild(node, static_cast<int>(i));
            }
        }
    }
    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void CCMenu::addChild(CCNode* child) {
    CCLayerRGBA::addChild(child);
}

void CCMenu::addChild(CCNode* child, int zOrder) {
    CCLayerRGBA::addChild(child, zOrder);
}

void CCMenu::addChild(CCNode* child, int zOrder, int tag) {
    CCLayerRGBA::addChild(child, zOrder, tag);
}

void CCMenu::removeChild(CCNode* child, bool cleanup) {
    // The pointer has to go before the child does, or the next move or end of the touch would call
    // unselected on an item that may be gone. The state stays as it is, so a touch in progress can
    // still pick another item.
    if (child && child == m_pSelectedItem) {
        m_pSelectedItem = nullptr;
    }
    CCLayerRGBA::removeChild(child, cleanup);
}

void CCMenu::removeAllChildrenWithCleanup(bool cleanup) {
    // The selected item is not retained: it must not outlive its place among the children.
    m_pSelectedItem = nullptr;
    CCLayerRGBA::removeAllChildrenWithCleanup(cleanup);
}

// Affects the current registration: registerWithTouchDispatcher reads the stored touch priority
// again the next time the menu registers.
void CCMenu::setHandlerPriority(int newPriority) {
    CCDirector::sharedDirector()->getTouchDispatcher()->setPriority(newPriority, this);
}

void CCMenu::registerWithTouchDispatcher() {
    // A script touch handler on a menu does not change how the menu takes touches.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

void CCMenu::onExit() {
    // Ends a press that is still under way. If the state stayed at tracking, ccTouchBegan would
    // refuse the touches that come after the menu is shown again.
    if (m_eState == kCCMenuStateTrackingTouch) {
        if (m_pSelectedItem) {
            m_pSelectedItem->unselected();
            m_pSelectedItem = nullptr;
        }
        m_eState = kCCMenuStateWaiting;
    }
    CCLayerRGBA::onExit();
}

CCMenuItem* CCMenu::itemForTouch(CCTouch* touch) {
    CCArray* children = getChildren();
    if (!children) {
        return nullptr;
    }
    const CCPoint location = touch->getLocation();
    for (unsigned int i = 0; i < children->count(); ++i) {
        auto* item = dynamic_cast<CCMenuItem*>(childAt(children, i));
        if (!item || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        // The touch is converted into the item's own space, where the item starts at (0, 0).
        // rect() is in the parent's space, so its origin is dropped and just its size is used. The
        // item's scale and rotation are covered by the conversion.
        const CCPoint local = item->convertToNodeSpace(location);
        CCRect r = item->rect();
        r.origin = CCPointZero;
        if (r.containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

// Returning true claims the touch, and the later events for it then arrive here. A second finger
// is refused while the first is tracked, because the state is no longer waiting. A touch that hits
// no item is refused too, which leaves it to other handlers.
bool CCMenu::ccTouchBegan(CCTouch* touch, CCEvent* event) {
    CC_UNUSED_PARAM(event);
    if (m_eState != kCCMenuStateWaiting || !isVisible() || !m_bEnabled) {
        return false;
    }
    // A node's own flag says nothing about its ancestors, so the whole parent chain is checked;
    // otherwise a menu inside a hidden layer would still take touches.
    for (CCNode* c = getParent(); c; c = c->getParent()) {
        if (!c->isVisible()) {
            return false;
        }
    }
    m_pSelectedItem = itemForTouch(touch);
    if (!m_pSelectedItem) {
        return false;
    }
    m_eState = kCCMenuStateTrackingTouch;
    m_pSelectedItem->selected();
    return true;
}

void CCMenu::ccTouchMoved(CCTouch* touch, CCEvent* event) {
    CC_UNUSED_PARAM(event);
    if (m_eState != kCCMenuStateTrackingTouch) {
        return;
    }
    // Sliding off the items gives null here, which removes the highlight but keeps the touch
    // tracked. Sliding back onto an item, the same or another, selects it again.
    CCMenuItem* current = itemForTouch(touch);
    if (current == m_pSelectedItem) {
        return;
    }
    if (m_pSelectedItem) {
        m_pSelectedItem->unselected();
    }
    m_pSelectedItem = current;
    if (m_pSelectedItem) {
        m_pSelectedItem->selected();
    }
}

void CCMenu::ccTouchEnded(CCTouch* touch, CCEvent* event) {
    CC_UNUSED_PARAM(touch);
    CC_UNUSED_PARAM(event);
    if (m_eState != kCCMenuStateTrackingTouch) {
        return;
    }
    // A tap handler may remove the item or the menu itself from the scene.
    const CCRetainPtr<CCMenu> hold(this);
    // The state is reset before any handler runs, so a handler that takes the menu off the stage
    // finds it waiting and onExit has no press to undo. unselected comes before activate so that
    // the item is back in its normal look when its handler is called. The selected pointer keeps
    // its value after the tap, until the next touch or a removal.
    m_eState = kCCMenuStateWaiting;
    if (const CCRetainPtr<CCMenuItem> item = m_pSelectedItem) {
        item->unselected();
        item->activate();
    }
}

// Undoes the highlight without activating the item.
void CCMenu::ccTouchCancelled(CCTouch* touch, CCEvent* event) {
    CC_UNUSED_PARAM(touch);
    CC_UNUSED_PARAM(event);
    if (m_eState != kCCMenuStateTrackingTouch) {
        return;
    }
    if (m_pSelectedItem) {
        m_pSelectedItem->unselected();
    }
    m_eState = kCCMenuStateWaiting;
}

void CCMenu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(5.0f);
}

void CCMenu::alignItemsVerticallyWithPadding(float padding) {
    CCArray* children = getChildren();
    if (!children) {
        return;
    }
    // Starting at -padding cancels the surplus gap the loop adds after the last item. Two unscaled
    // items 40 high with padding 5 give -5 + 45 + 45 = 85, so y starts at 42.5 and the items are
    // centred at 22.5 and -22.5.
    float height = -padding;
    for (unsigned int i = 0; i < children->count(); ++i) {
        CCNode* c = childAt(children, i);
        height += c->getContentSize().height * c->getScaleY() + padding;
    }
    float y = height / 2.0f;
    for (unsigned int i = 0; i < children->count(); ++i) {
        CCNode* c = childAt(children, i);
        const float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(CCPoint(0, y - h / 2.0f));
        y -= h + padding;
    }
}

void CCMenu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(5.0f);
}

void CCMenu::alignItemsHorizontallyWithPadding(float padding) {
    CCArray* children = getChildren();
    if (!children) {
        return;
    }
    // Same scheme as the vertical layout, running left to right. Widths 100 and 60 with padding 5
    // give -5 + 105 + 65 = 165, so x starts at -82.5 and the centres land at -32.5 and 52.5.
    float width = -padding;
    for (unsigned int i = 0; i < children->count(); ++i) {
        CCNode* c = childAt(children, i);
        width += c->getContentSize().width * c->getScaleX() + padding;
    }
    float x = -width / 2.0f;
    for (unsigned int i = 0; i < children->count(); ++i) {
        CCNode* c = childAt(children, i);
        const float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(CCPoint(x + w / 2.0f, 0));
        x += w + padding;
    }
}

// Takes items in children order and fills one row after another. Counts {2, 1}, items 40 high and
// a window 480 wide give a height of -5 + 45 + 45 = 85, and y starts at 42 after integer division.
// The first row has a step of 480 / 3 = 160 and puts items at x -80 and 80, y 22; the second has a
// step of 240 and puts its item at x 0, y -23. Content sizes are used without scale.
void CCMenu::alignItemsInColumnsWithArray(CCArray* rows) {
    CCArray* children = getChildren();
    if (!children) {
        return;
    }
    // Measuring: the total height of the complete rows.
    int height = -5;
    unsigned int row = 0;
    unsigned int rowHeight = 0;
    unsigned int used = 0;
    unsigned int rowColumns = 0;
    for (unsigned int i = 0; i < children->count(); ++i) {
        if (!countAt(rows, row, &rowColumns)) {
            break;
        }
        rowHeight = maxTruncated(rowHeight, childAt(children, i)->getContentSize().height);
        // The comparison comes after counting the item, so a count of 0 still uses up one item and
        // the layout moves on.
        if (++used >= rowColumns) {
            height += static_cast<int>(rowHeight + 5);
            used = 0;
            rowHeight = 0;
            ++row;
        }
    }

    // Placing: each row spread evenly over the window width, stacked from the top.
    const float winWidth = CCDirector::sharedDirector()->getWinSize().width;
    float y = static_cast<float>(height / 2);
    float x = 0;
    float w = 0;
    unsigned int columns = 0;
    row = 0;
    rowHeight = 0;
    used = 0;
    for (unsigned int i = 0; i < children->count(); ++i) {
        CCNode* c = childAt(children, i);
        // Zero columns marks the start of a row: the count is read once here and cleared again
        // when the row is full. Running out of counts leaves the remaining items where they are.
        if (columns == 0) {
            if (!countAt(rows, row, &columns)) {
                break;
            }
            w = winWidth / (static_cast<float>(columns) + 1.0f);
            x = w;
        }
        const float h = c->getContentSize().height;
        rowHeight = maxTruncated(rowHeight, h);
        c->setPosition(CCPoint(x - winWidth / 2, y - h / 2));
        x += w;
        if (++used >= columns) {
            y -= static_cast<float>(rowHeight + 5);
            used = 0;
            columns = 0;
            rowHeight = 0;
            ++row;
        }
    }
}

void CCMenu::alignItemsInRowsWithArray(CCArray* columns) {
    CCArray* children = getChildren();
    if (!children) {
        return;
    }
    // Measuring: the width and height of every complete column.
    std::vector<unsigned int> columnWidths;
    std::vector<int> columnHeights;
    // Both sums start at minus one gap, since a gap is added for each column and each item. A
    // column of two items 60 wide and 40 high measures -5 + 45 + 45 = 85 high and brings the width
    // to -10 + 70 = 60.
    int width = -10;
    int columnHeight = -5;
    unsigned int column = 0;
    unsigned int columnWidth = 0;
    unsigned int used = 0;
    unsigned int columnRows = 0;
    for (unsigned int i = 0; i < children->count(); ++i) {
        if (!countAt(columns, column, &columnRows)) {
            break;
        }
        const CCSize& size = childAt(children, i)->getContentSize();
        columnWidth = maxTruncated(columnWidth, size.width);
        columnHeight += truncated(size.height + 5);
        if (++used >= columnRows) {
            columnWidths.push_back(columnWidth);
            columnHeights.push_back(columnHeight);
            width += static_cast<int>(columnWidth + 10);
            used = 0;
            columnWidth = 0;
            columnHeight = -5;
            ++column;
        }
    }

    // Placing: columns side by side from the left, each from its own top. Items of an incomplete last
    // column have no measured column and stay where they are.
    const float winHeight = CCDirector::sharedDirector()->getWinSize().height;
    float x = static_cast<float>(-width / 2);
    float y = 0;
    unsigned int rows = 0;
    column = 0;
    columnWidth = 0;
    used = 0;
    for (unsigned int i = 0; i < children->count(); ++i) {
        // Keeps the lookups into both measured vectors in range; the vectors grow together, so one
        // size check covers both.
        if (column >= columnWidths.size()) {
            break;
        }
        CCNode* c = childAt(children, i);
        if (rows == 0) {
            // The result needs no check, because a measured column had a readable count.
            countAt(columns, column, &rows);
            y = static_cast<float>(columnHeights[column]);
        }
        const CCSize& size = c->getContentSize();
        columnWidth = maxTruncated(columnWidth, size.width);
        c->setPosition(CCPoint(x + static_cast<float>(columnWidths[column] / 2), y - winHeight / 2));
        y -= size.height + 10;
        if (++used >= rows) {
            x += static_cast<float>(columnWidth + 5);
            used = 0;
            rows = 0;
            columnWidth = 0;
            ++column;
        }
    }
}

} // namespace engine
