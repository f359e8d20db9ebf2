/*
 * Keeps a list of item widgets beside the scroll view's child tree and turns the list's gap and
 * gravity into linear layout parameters on the items. Insertions and removals change both the
 * array and the children, so the two must be kept in step. Most setters only mark the list dirty;
 * sortAllChildren later runs refreshView, which renumbers the items, renews their parameters and
 * sizes the inner container. Touches on an item or anything inside it are traced back to the
 * item's index and reported to one listener.
 */
#include "widgets/ListView.h"

#include "cocoa/CCArray.h"
#include "controls/retained.h"
#include "support/ccCArray.h"
#include "widgets/LayoutParameter.h"
#include "widgets/ObjectFactory.h"
#include "widgets/ScrollInnerContainer.h"

namespace engine {
namespace ui {

namespace {

const extension::ObjectFactoryEntry s_listViewEntry("ListView", &ListView::createInstance);

// The linear gravity of a list gravity on the list's own cross axis; -1 for one of the other axis.
int linearGravityFor(int direction, int gravity) {
    if (direction == SCROLLVIEW_DIR_VERTICAL) {
        switch (gravity) {
        case LISTVIEW_GRAVITY_LEFT:
            return LINEAR_GRAVITY_LEFT;
        case LISTVIEW_GRAVITY_RIGHT:
            return LINEAR_GRAVITY_RIGHT;
        case LISTVIEW_GRAVITY_CENTER_HORIZONTAL:
            return LINEAR_GRAVITY_CENTER_HORIZONTAL;
        default:
            return -1;
        }
    }
    // Taken for every direction but vertical; applyItemLayoutParameter has already turned away
    // those that are neither vertical nor horizontal.
    switch (gravity) {
    case LISTVIEW_GRAVITY_TOP:
        return LINEAR_GRAVITY_TOP;
    case LISTVIEW_GRAVITY_BOTTOM:
        return LINEAR_GRAVITY_BOTTOM;
    case LISTVIEW_GRAVITY_CENTER_VERTICAL:
        return LINEAR_GRAVITY_CENTER_VERTICAL;
    default:
        return -1;
    }
}

} // namespace

// The item list exists from construction on, so a view made without its init step (a script's `new`)
// is safe to use.
ListView::ListView() : m_pItems(new CCArray()) {}

ListView::~ListView() {
    m_pListViewEventListener = nullptr;
    m_pfnListViewEventSelector = nullptr;
    if (m_pItems) {
        // Empties the array before giving up the list's reference, so the items are let go even if
        // someone else has retained the array from getItems.
        m_pItems->removeAllObjects();
    }
    CC_SAFE_RELEASE(m_pItems);
    CC_SAFE_RELEASE(m_pModel);
}

ListView* ListView::create() {
    return createInitialised<ListView>();
}

CCObject* ListView::createInstance() {
    return create();
}

bool ListView::init() {
    if (!ScrollView::init()) {
        return false;
    }
    setLayoutType(LAYOUT_LINEAR_VERTICAL);
    return true;
}

void ListView::setDirection(int direction) {
    switch (direction) {
    case SCROLLVIEW_DIR_VERTICAL:
        setLayoutType(LAYOUT_LINEAR_VERTICAL);
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        setLayoutType(LAYOUT_LINEAR_HORIZONTAL);
        break;
    default:
        // Leaves before either value changes, so the layout type and the scroll direction stay in
        // agreement.
        return;
    }
    ScrollView::setDirection(direction);
}

void ListView::addEventListenerListView(CCObject* target, SEL_ListViewEvent selector) {
    // The list holds a bare pointer, so a target that may die first has to be cleared by passing
    // null here.
    m_pListViewEventListener = target;
    m_pfnListViewEventSelector = selector;
}

void ListView::sendListEvent(ListViewEventType event) {
    if (m_pListViewEventListener && m_pfnListViewEventSelector) {
        (m_pListViewEventListener->*m_pfnListViewEventSelector)(this, event);
    }
}

// ---- items

void ListView::setItemModel(Widget* model) {
    if (model) {
        extension::assignRetained(m_pModel, model);
    }
}

void ListView::pushBackDefaultItem() {
    if (m_pModel) {
        // An index equal to the count means append.
        insertItem(m_pModel->clone(), static_cast<int>(m_pItems->count()));
    }
}

void ListView::insertDefaultItem(int index) {
    // Tested before cloning, so a bad index does not cost a clone that insertItem would then drop.
    if (m_pModel && index >= 0 && index <= static_cast<int>(m_pItems->count())) {
        insertItem(m_pModel->clone(), index);
    }
}

void ListView::pushBackCustomItem(Widget* item) {
    insertItem(item, static_cast<int>(m_pItems->count()));
}

void ListView::insertCustomItem(Widget* item, int index) {
    insertItem(item, index);
}

void ListView::insertItem(Widget* item, int index) {
    // An index past the ends would write outside the items array.
    if (!item || index < 0 || index > static_cast<int>(m_pItems->count())) {
        return;
    }
    // Must come before applyItemLayoutParameter, which asks for the item's index: an item not yet
    // in the array has index -1 and would get a gap even as the first. Items pushed back by the
    // insertion get their new gaps in the refresh requested below.
    m_pItems->insertObject(item, static_cast<unsigned int>(index));
    applyItemLayoutParameter(item);
    addChild(item);
    requestRefreshView();
}

void ListView::removeItem(int index) {
    if (index < 0) {
        return;
    }
    Widget* item = getItem(static_cast<unsigned int>(index));
    if (!item) {
        return;
    }
    // Keeps the item alive across both removals, since the array and the parent each give up their
    // reference.
    item->retain();
    m_pItems->removeObjectAtIndex(static_cast<unsigned int>(index));
    removeChild(item, true);
    item->release();
    requestRefreshView();
}

void ListView::removeLastItem() {
    // On an empty list this passes -1, which removeItem ignores.
    removeItem(static_cast<int>(m_pItems->count()) - 1);
}

void ListView::removeAllItems() {
    m_pItems->removeAllObjects();
    removeAllChildren();
}

Widget* ListView::getItem(unsigned int index) {
    if (index >= m_pItems->count()) {
        return nullptr;
    }
    return static_cast<Widget*>(m_pItems->objectAtIndex(index));
}

int ListView::getIndex(Widget* item) const {
    if (!item) {
        return -1;
    }
    // CC_INVALID_INDEX is an unsigned marker for an absent object and is turned into -1 for
    // callers.
    const unsigned int index = m_pItems->indexOfObject(item);
    return index == CC_INVALID_INDEX ? -1 : static_cast<int>(index);
}

void ListView::setGravity(int gravity) {
    if (gravity != m_eGravity) {
        m_eGravity = gravity;
        requestRefreshView();
    }
}

void ListView::setItemsMargin(float margin) {
    if (margin != m_fItemsMargin) {
        m_fItemsMargin = margin;
        requestRefreshView();
    }
}

// ---- refresh

void ListView::applyItemLayoutParameter(Widget* item) {
    const bool vertical = m_eDirection == SCROLLVIEW_DIR_VERTICAL;
    if (!item || (!vertical && m_eDirection != SCROLLVIEW_DIR_HORIZONTAL)) {
        return;
    }
    // The gap goes before every item but the first.
    Margin margin;
    // With a gap of 10 in a vertical list, item 0 gets no margin and item 1 a top margin of 10; in
    // a horizontal list it is the left margin.
    if (getIndex(item) != 0) {
        margin =
            vertical ? Margin(0.0f, m_fItemsMargin, 0.0f, 0.0f) : Margin(m_fItemsMargin, 0.0f, 0.0f, 0.0f);
    }
    const int gravity = linearGravityFor(m_eDirection, m_eGravity);
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
    if (parameter) {
        // An existing parameter is changed in place. Its own margin is overwritten, but its
        // gravity survives when the list's gravity belongs to the other axis.
        parameter->setMargin(margin);
        if (gravity >= 0) {
            parameter->setGravity(gravity);
        }
        return;
    }
    parameter = LinearLayoutParameter::create();
    parameter->setGravity(gravity >= 0 ? gravity : LINEAR_GRAVITY_NONE);
    parameter->setMargin(margin);
    item->setLayoutParameter(parameter);
}

void ListView::refreshView() {
    float length = 0.0f;
    const unsigned int count = m_pItems->count();
    for (unsigned int i = 0; i < count; ++i) {
        Widget* item = static_cast<Widget*>(m_pItems->objectAtIndex(i));
        // The z order puts the inner container's children in the items' order.
        item->setZOrder(static_cast<int>(i));
        applyItemLayoutParameter(item);
        length += m_eDirection == SCROLLVIEW_DIR_HORIZONTAL ? item->getSize().width : item->getSize().height;
    }
    // Three items of length 40 with a gap of 10 need 120 + 20 = 140. The test for zero matters
    // because count is unsigned and count - 1 would wrap round.
    const float gaps = count > 0 ? m_fItemsMargin * static_cast<float>(count - 1) : 0.0f;
    switch (m_eDirection) {
    case SCROLLVIEW_DIR_HORIZONTAL:
        setInnerContainerSize(CCSize(length + gaps, m_size.height));
        break;
    case SCROLLVIEW_DIR_VERTICAL:
        setInnerContainerSize(CCSize(m_size.width, length + gaps));
        break;
    default:
        break;
    }
}

void ListView::sortAllChildren() {
    ScrollView::sortAllChildren();
    // Any number of changes since the last call costs one refresh. The flag is cleared afterwards,
    // so a request raised while refreshView runs is dropped with it.
    if (m_bRefreshViewDirty) {
        refreshView();
        m_bRefreshViewDirty = false;
    }
}

void ListView::handleSizeChanged() {
    ScrollView::handleSizeChanged();
    requestRefreshView();
}

// ---- touches

void ListView::interceptChildTouch(int handleState, Widget* sender, const CCPoint& touchPoint) {
    ScrollView::interceptChildTouch(handleState, sender, touchPoint);
    if (handleState == 1) {
        return;
    }
    // The item is the sender's ancestor (or the sender) directly in the inner container.
    for (Widget* widget = sender; widget; widget = dynamic_cast<Widget*>(widget->getParent())) {
        if (widget->getParent() == m_pInnerContainer) {
            // Set before the event goes out, so the listener can read getCurSelectedIndex. It
            // becomes -1 for a widget in the container that is not an item, and keeps its old
            // value if the loop finds no such ancestor.
            m_nCurSelectedIndex = getIndex(widget);
            break;
        }
    }
    switch (handleState) {
    case 0:
        sendListEvent(LISTVIEW_ONSELECTEDITEM_START);
        break;
    case 2:
    case 3:
        sendListEvent(LISTVIEW_ONSELECTEDITEM_END);
        break;
    default:
        break;
    }
}

// ---- cloning

Widget* ListView::newCloneInstance() {
    return create();
}

void ListView::copyClassProperties(Widget* model) {
    ScrollView::copyClassProperties(model);
    if (auto* list = dynamic_cast<ListView*>(model)) {
        // The clone shares the model widget and retains it; no copy of the model is made.
        setItemModel(list->m_pModel);
        setItemsMargin(list->m_fItemsMargin);
        setGravity(list->m_eGravity);
    }
}

void ListView::cloneChildWidgets(Widget* model) {
    auto* list = dynamic_cast<ListView*>(model);
    if (!list) {
        return;
    }
    CCObject* item = nullptr;
    CCARRAY_FOREACH(list->m_pItems, item) {
        // Goes through insertItem, so each copy lands in the items array as well as among the
        // children.
        pushBackCustomItem(static_cast<Widget*>(item)->clone());
    }
}

} // namespace ui
} // namespace engine
