/*
 * Implements the base widget: a node that keeps its widget children and its plain nodes in two
 * lists beside the node's own child list. Layout, touches and cloning follow the widget list
 * alone. Sizes and positions are held both as absolute values and as fractions of the parent, and
 * a resize passes down the tree through handleSizeChanged and updateSizeAndPosition. A touch sets
 * the focus, is reported up the parent chain and then reaches the listener. Visual setters store
 * their value and leave the drawing to hooks for the concrete widget.
 */
#include "widgets/Widget.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "CCProtocols.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "script_support/CCScriptSupport.h"
#include "touch_dispatcher/CCTouch.h"
#include "widgets/Layout.h"
#include "widgets/LayoutParameter.h"

namespace engine {
namespace ui {

namespace {

// A percentage against a side of zero or less is 0.
float fraction(float value, float whole) {
    // For example, 50 in 200 gives 0.25; the guard prevents a division by zero.
    return whole > 0.0f ? value / whole : 0.0f;
}

CCNode* firstWithTag(CCArray* nodes, int tag) {
    CCObject* node = nullptr;
    CCARRAY_FOREACH(nodes, node) {
        if (static_cast<CCNode*>(node)->getTag() == tag) {
            return static_cast<CCNode*>(node);
        }
    }
    return nullptr;
}

} // namespace

// The lists exist from construction on, so a widget made without its init step (a script's `new`)
// is safe to use.
Widget::Widget()
    : m_pWidgetChildren(new CCArray()), m_pLayoutParameterDictionary(new CCDictionary()),
      m_pNodes(new CCArray()) {}

Widget::~Widget() {
    // Scripts let go of the widget before its renderers go: values that refer to a renderer's field
    // (a check box's size, a button's title colour) take their copies while the renderer lives. What
    // points back at the widget goes first, as finalizers may run in that release.
    forgetBackPointers();
    if (m_nLuaID != 0) {
        if (CCScriptEngineProtocol* engine = CCScriptEngineRegistry::sharedRegistry()->getScriptEngine()) {
            engine->releaseScriptObject(this);
        }
        // Cleared once the script side has let go, so that later destructor steps see no script
        // object here.
        m_nLuaID = 0;
    }
    m_pTouchEventListener = nullptr;
    m_pfnTouchEventSelector = nullptr;
    if (m_pWidgetChildren) {
        m_pWidgetChildren->removeAllObjects();
        CC_SAFE_RELEASE(m_pWidgetChildren);
    }
    if (m_pLayoutParameterDictionary) {
        m_pLayoutParameterDictionary->removeAllObjects();
        CC_SAFE_RELEASE(m_pLayoutParameterDictionary);
    }
    if (m_pNodes) {
        m_pNodes->removeAllObjects();
        CC_SAFE_RELEASE(m_pNodes);
    }
    CC_SAFE_RELEASE(m_pScriptDelegates);
}

Widget* Widget::create() {
    return createInitialised<Widget>();
}

bool Widget::init() {
    if (!CCNode::init()) {
        return false;
    }
    // The renderers come first because the calls below already reach them, setBright through
    // showNormalState for instance.
    createRenderers();
    setBright(true);
    ignoreContentAdaptWithSize(true);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    return true;
}

// ---- state

void Widget::setEnabled(bool enabled) {
    // The flag is forced on the whole widget subtree, so enabling a parent also enables a child
    // that had been disabled on its own.
    m_bEnabled = enabled;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_pWidgetChildren, child) {
        static_cast<Widget*>(child)->setEnabled(enabled);
    }
}

void Widget::setTouchEnabled(bool enabled) {
    m_bTouchEnabled = enabled;
}

void Widget::setBright(bool bright) {
    m_bBright = bright;
    if (bright) {
        // Assigned directly: setBrightStyle would return early when the style is already normal,
        // and the disabled look would remain.
        m_nBrightStyle = BRIGHT_NORMAL;
        showNormalState();
    } else {
        showDisabledState();
    }
}

void Widget::setBrightStyle(int style) {
    if (m_nBrightStyle == style) {
        return;
    }
    m_nBrightStyle = style;
    switch (style) {
    case BRIGHT_NORMAL:
        showNormalState();
        break;
    case BRIGHT_HIGHLIGHT:
        showPressedState();
        break;
    default:
        break;
    }
}

void Widget::setFocused(bool focused) {
    if (m_bFocus == focused) {
        return;
    }
    m_bFocus = focused;
    // A widget that is not bright keeps its disabled look while touched, but the focus flag is
    // still tracked, since onTouchEnded decides by it.
    if (!m_bBright) {
        showDisabledState();
    } else {
        setBrightStyle(focused ? BRIGHT_HIGHLIGHT : BRIGHT_NORMAL);
    }
}

void Widget::setName(const char* name) {
    m_strName = name ? name : "";
}

void Widget::addTouchEventListener(CCObject* target, SEL_TouchEvent selector) {
    // The target is not retained, so it must outlive the widget or be replaced before it goes.
    m_pTouchEventListener = target;
    m_pfnTouchEventSelector = selector;
}

void Widget::setScriptDelegates(CCObject* holder) {
    // Retaining before releasing keeps the holder alive when the same one is set again.
    CC_SAFE_RETAIN(holder);
    CC_SAFE_RELEASE(m_pScriptDelegates);
    m_pScriptDelegates = holder;
}

void Widget::setColor(const ccColor3B& color) {
    m_color = color;
    applyColorToRenderers();
}

void Widget::setOpacity(GLubyte opacity) {
    m_nOpacity = opacity;
    applyOpacityToRenderers();
}

void Widget::setFlipX(bool flipX) {
    m_bFlippedX = flipX;
    applyFlipX();
}

void Widget::setFlipY(bool flipY) {
    m_bFlippedY = flipY;
    applyFlipY();
}

// ---- widget children

void Widget::addChild(CCNode* child) {
    if (child) {
        addChild(child, child->getZOrder(), child->getTag());
    }
}

void Widget::addChild(CCNode* child, int zOrder) {
    if (child) {
        addChild(child, zOrder, child->getTag());
    }
}

void Widget::addChild(CCNode* child, int zOrder, int tag) {
    // The base add runs first because the parent test below reads its outcome. A plain node added
    // here becomes a node child but joins neither list; addNode is the call that records it.
    CCNode::addChild(child, zOrder, tag);
    // Only a widget the node add accepted joins the widget list.
    if (child && child->getParent() == this && dynamic_cast<Widget*>(child)) {
        m_pWidgetChildren->addObject(child);
    }
}

CCNode* Widget::getChildByTag(int tag) {
    // Looks among widget children only; plain nodes are found with getNodeByTag.
    return firstWithTag(m_pWidgetChildren, tag);
}

CCArray* Widget::getChildren() {
    return m_pWidgetChildren;
}

unsigned int Widget::getChildrenCount() const {
    return m_pWidgetChildren ? m_pWidgetChildren->count() : 0;
}

Widget* Widget::getChildByName(const char* name) {
    if (!name) {
        return nullptr;
    }
    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_pWidgetChildren, child) {
        Widget* widget = static_cast<Widget*>(child);
        if (widget->m_strName == name) {
            return widget;
        }
    }
    return nullptr;
}

void Widget::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Widget::removeFromParentAndCleanup(bool cleanup) {
    CCNode::removeFromParentAndCleanup(cleanup);
}

void Widget::removeChild(CCNode* child) {
    removeChild(child, true);
}

void Widget::removeChild(CCNode* child, bool cleanup) {
    // The widget list still holds its reference while the node lets go, so the pointer stays valid
    // for the removal that follows.
    CCNode::removeChild(child, cleanup);
    if (child && m_pWidgetChildren) {
        m_pWidgetChildren->removeObject(child);
    }
}

void Widget::removeChildByTag(int tag, bool cleanup) {
    if (CCNode* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Widget::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Widget::removeAllChildrenWithCleanup(bool cleanup) {
    // Plain nodes stay in place; removeAllNodes takes those out.
    detachAll(m_pWidgetChildren, cleanup);
}

void Widget::detachAll(CCArray* list, bool cleanup) {
    if (!list) {
        return;
    }
    // A copy is walked, each kept alive: exit handlers may change the list or drop the last reference.
    std::vector<CCNode*> nodes;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(list, object) {
        object->retain();
        nodes.push_back(static_cast<CCNode*>(object));
    }
    for (CCNode* node : nodes) {
        // The base version is called by name so that the list is not edited once per node; it is
        // emptied in one step afterwards.
        CCNode::removeChild(node, cleanup);
    }
    list->removeAllObjects();
    for (CCNode* node : nodes) {
        node->release();
    }
}

void Widget::sortAllChildren() {
    // The base sort resets its own dirty flag, so the flag is copied beforehand. Without the copy
    // the widget list would keep its old order, and TouchGroup, which walks that list backwards,
    // would offer touches in the wrong order.
    m_bReorderWidgetChildDirty = m_bReorderChildDirty;
    CCNode::sortAllChildren();
    if (m_bReorderWidgetChildDirty) {
        sortByZOrderAndArrival(m_pWidgetChildren);
        m_bReorderWidgetChildDirty = false;
    }
}

// ---- plain nodes

void Widget::addNode(CCNode* node) {
    if (node) {
        addNode(node, node->getZOrder(), node->getTag());
    }
}

void Widget::addNode(CCNode* node, int zOrder) {
    if (node) {
        addNode(node, zOrder, node->getTag());
    }
}

void Widget::addNode(CCNode* node, int zOrder, int tag) {
    // Calls the node's add directly, bypassing Widget::addChild, so even a widget added this way
    // stays out of the widget list and gets no layout or touches from it.
    CCNode::addChild(node, zOrder, tag);
    if (node && node->getParent() == this) {
        m_pNodes->addObject(node);
    }
}

CCNode* Widget::getNodeByTag(int tag) {
    return firstWithTag(m_pNodes, tag);
}

CCArray* Widget::getNodes() {
    return m_pNodes;
}

void Widget::removeNode(CCNode* node) {
    if (!node || !m_pNodes) {
        return;
    }
    CCNode::removeChild(node, true);
    m_pNodes->removeObject(node);
}

void Widget::removeNodeByTag(int tag) {
    if (CCNode* node = getNodeByTag(tag)) {
        removeNode(node);
    }
}

void Widget::removeAllNodes() {
    detachAll(m_pNodes, true);
}

// ---- size and position

Widget* Widget::parentWidget() {
    return dynamic_cast<Widget*>(getParent());
}

bool Widget::runningParentSize(CCSize* size) {
    // On false the output is left untouched, so callers must use it only after true. A widget
    // parent is measured by its getSize, any other node by its content size.
    if (!m_bRunning || !getParent()) {
        return false;
    }
    Widget* parent = parentWidget();
    *size = parent ? parent->getSize() : getParent()->getContentSize();
    return true;
}

void Widget::setPosition(const CCPoint& pos) {
    // Only a running widget under a widget parent refreshes its fraction: (50, 30) in a 200 by 100
    // parent becomes (0.25, 0.3). Before that, a fraction set earlier survives a call to
    // setPosition.
    Widget* parent = m_bRunning ? parentWidget() : nullptr;
    if (parent) {
        const CCSize& p = parent->getSize();
        if (p.width <= 0.0f || p.height <= 0.0f) {
            m_positionPercent = CCPointZero;
        } else {
            m_positionPercent = CCPoint(pos.x / p.width, pos.y / p.height);
        }
    }
    CCNode::setPosition(pos);
}

void Widget::setPositionPercent(const CCPoint& percent) {
    // Off stage only the fraction is stored. The layout done in onEnter turns it into a point if
    // the position type is POSITION_PERCENT.
    m_positionPercent = percent;
    Widget* parent = m_bRunning ? parentWidget() : nullptr;
    if (parent) {
        const CCSize& p = parent->getSize();
        setPosition(CCPoint(p.width * percent.x, p.height * percent.y));
    }
}

void Widget::setSize(const CCSize& size) {
    // The custom size is what was asked for, and m_size is what is in effect. While content size
    // rules, the request is still remembered for ignoreContentAdaptWithSize(false), and the
    // fraction is taken from the request.
    m_customSize = size;
    m_size = m_bIgnoreSize ? getContentSize() : size;
    CCSize parentSize;
    if (runningParentSize(&parentSize)) {
        m_sizePercent = CCPoint(fraction(m_customSize.width, parentSize.width),
                                fraction(m_customSize.height, parentSize.height));
    }
    handleSizeChanged();
}

void Widget::setSizePercent(const CCPoint& percent) {
    m_sizePercent = percent;
    // Starts from the old custom size, so off stage only the fraction changes. On stage, 0.5 of a
    // parent 200 wide gives a width of 100.
    CCSize custom = m_customSize;
    CCSize parentSize;
    if (runningParentSize(&parentSize)) {
        custom = CCSize(percent.x * parentSize.width, percent.y * parentSize.height);
    }
    m_size = m_bIgnoreSize ? getContentSize() : custom;
    m_customSize = custom;
    handleSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (m_bIgnoreSize == ignore) {
        return;
    }
    m_bIgnoreSize = ignore;
    // Switching content sizing off brings back the last custom size.
    m_size = ignore ? getContentSize() : m_customSize;
    handleSizeChanged();
}

void Widget::updateSizeAndPosition() {
    CCNode* parent = getParent();
    if (!parent) {
        // Nothing to measure against: a detached widget keeps what it has.
        return;
    }
    Widget* widgetParent = parentWidget();
    updateSizeAndPosition(widgetParent ? widgetParent->getLayoutSize() : parent->getContentSize());
}

void Widget::updateSizeAndPosition(const CCSize& parentSize) {
    // The own size is settled first because handleSizeChanged makes the children measure against
    // it. The position can wait, as their layout does not depend on it.
    applySizePercent(parentSize);
    handleSizeChanged();

    CCPoint pos = getPosition();
    // An absolute position keeps its point and has its fraction recomputed; a percent position
    // does the reverse, so (0.5, 0.25) in a 400 by 200 parent lands on (200, 50).
    switch (m_nPositionType) {
    case POSITION_ABSOLUTE:
        if (parentSize.width <= 0.0f || parentSize.height <= 0.0f) {
            m_positionPercent = CCPointZero;
        } else {
            m_positionPercent = CCPoint(pos.x / parentSize.width, pos.y / parentSize.height);
        }
        break;
    case POSITION_PERCENT:
        pos = CCPoint(m_positionPercent.x * parentSize.width, m_positionPercent.y * parentSize.height);
        break;
    default:
        break;
    }
    setPosition(pos);
}

void Widget::applySizePercent(const CCSize& parentSize) {
    // The same split as for positions: an absolute size refreshes the fraction, a percent size
    // refreshes the custom size. Either way m_size follows the content while m_bIgnoreSize is set.
    switch (m_nSizeType) {
    case SIZE_ABSOLUTE:
        m_size = m_bIgnoreSize ? getContentSize() : m_customSize;
        m_sizePercent = CCPoint(fraction(m_customSize.width, parentSize.width),
                                fraction(m_customSize.height, parentSize.height));
        break;
    case SIZE_PERCENT: {
        const CCSize custom(m_sizePercent.x * parentSize.width, m_sizePercent.y * parentSize.height);
        m_size = m_bIgnoreSize ? getContentSize() : custom;
        m_customSize = custom;
        break;
    }
    default:
        break;
    }
}

void Widget::handleSizeChanged() {
    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_pWidgetChildren, child) {
        // Each child runs its own handleSizeChanged in turn, so one resize travels down through
        // all nested widgets. Plain nodes are not touched.
        static_cast<Widget*>(child)->updateSizeAndPosition();
    }
}

float Widget::getLeftInParent() {
    // Scale and rotation are not counted. With x 100, anchor 0.5 and width 40 the left edge is 80,
    // and getRightInParent gives 120.
    return getPosition().x - getAnchorPoint().x * m_size.width;
}

float Widget::getBottomInParent() {
    return getPosition().y - getAnchorPoint().y * m_size.height;
}

float Widget::getRightInParent() {
    return getLeftInParent() + m_size.width;
}

float Widget::getTopInParent() {
    return getBottomInParent() + m_size.height;
}

CCPoint Widget::getWorldPosition() {
    return convertToWorldSpace(CCPointZero);
}

// ---- touches

bool Widget::hitTest(const CCPoint& pt) {
    const CCPoint local = convertToNodeSpace(pt);
    const CCPoint& anchor = getAnchorPoint();
    // The box takes the local origin to be the anchor point: a 100 by 40 widget anchored at its
    // middle covers -50 to 50 across and -20 to 20 up.
    const CCRect box(-m_size.width * anchor.x, -m_size.height * anchor.y, m_size.width, m_size.height);
    return box.containsPoint(local);
}

bool Widget::clippingParentAreaContainPoint(const CCPoint& pt) {
    // Climbs from one clipping layout to the next. The point must lie inside every one of them, as
    // nested clips all cut the visible area; with none left above, it counts as visible.
    Widget* current = this;
    for (;;) {
        Layout* clipping = nullptr;
        for (Widget* parent = current->parentWidget(); parent; parent = parent->parentWidget()) {
            Layout* layout = dynamic_cast<Layout*>(parent);
            if (layout && layout->isClippingEnabled()) {
                clipping = layout;
                break;
            }
        }
        if (!clipping) {
            return true;
        }
        if (!clipping->hitTest(pt)) {
            return false;
        }
        current = clipping;
    }
}

bool Widget::onTouchBegan(CCTouch* touch, CCEvent*) {
    // Reset before any early return, because TouchGroup reads the flag after the call and a hit
    // left from an earlier touch would select the widget again.
    m_bHit = false;
    if (!m_bEnabled || !touch) {
        return false;
    }
    if (m_bTouchEnabled) {
        m_touchStartPos = touch->getLocation();
        m_bHit = hitTest(m_touchStartPos) && clippingParentAreaContainPoint(m_touchStartPos);
    }
    if (!m_bHit) {
        return false;
    }
    // The focus is set first, so the listener finds the widget already pressed. The parent chain
    // hears of the touch before the listener does, here and in the move and end handlers.
    setFocused(true);
    if (Widget* parent = parentWidget()) {
        parent->checkChildInfo(0, this, m_touchStartPos);
    }
    sendTouchEvent(TOUCH_EVENT_BEGAN);
    return true;
}

void Widget::onTouchMoved(CCTouch* touch, CCEvent*) {
    if (!touch) {
        return;
    }
    m_touchMovePos = touch->getLocation();
    // The focus follows the finger: sliding off releases the pressed look, and sliding back
    // restores it.
    setFocused(hitTest(m_touchMovePos));
    if (Widget* parent = parentWidget()) {
        parent->checkChildInfo(1, this, m_touchMovePos);
    }
    sendTouchEvent(TOUCH_EVENT_MOVED);
}

void Widget::onTouchEnded(CCTouch* touch, CCEvent*) {
    if (!touch) {
        return;
    }
    m_touchEndPos = touch->getLocation();
    // Read before it is cleared, since it tells whether the finger was still on the widget at the
    // last move. If it was not, the listener gets a cancel instead of an end.
    const bool focused = m_bFocus;
    setFocused(false);
    if (Widget* parent = parentWidget()) {
        parent->checkChildInfo(2, this, m_touchEndPos);
    }
    sendTouchEvent(focused ? TOUCH_EVENT_ENDED : TOUCH_EVENT_CANCELED);
}

void Widget::onTouchCancelled(CCTouch*, CCEvent*) {
    setFocused(false);
    sendTouchEvent(TOUCH_EVENT_CANCELED);
}

void Widget::checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint) {
    // The base version only relays upwards with the original sender, until an override handles it
    // or the parent is not a widget.
    if (Widget* parent = parentWidget()) {
        parent->checkChildInfo(handleState, sender, touchPoint);
    }
}

void Widget::sendTouchEvent(TouchEventType type) {
    if (m_pTouchEventListener && m_pfnTouchEventSelector) {
        (m_pTouchEventListener->*m_pfnTouchEventSelector)(this, type);
    }
}

// ---- renderers

void Widget::pushColorToRenderer(CCNode* renderer) {
    // A null renderer, or one without colour support, fails the cast and is skipped.
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(renderer)) {
        rgba->setColor(m_color);
    }
}

void Widget::pushOpacityToRenderer(CCNode* renderer) {
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(renderer)) {
        rgba->setOpacity(m_nOpacity);
    }
}

void Widget::pushRGBAToRenderer(CCNode* renderer) {
    pushColorToRenderer(renderer);
    pushOpacityToRenderer(renderer);
}

// ---- layout parameters

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    if (parameter) {
        // Parameters are keyed by layout type, so a second one of the same type replaces the first
        // while other types stay.
        m_pLayoutParameterDictionary->setObject(parameter, parameter->getLayoutType());
    }
}

LayoutParameter* Widget::getLayoutParameter(int type) {
    return static_cast<LayoutParameter*>(m_pLayoutParameterDictionary->objectForKey(type));
}

// ---- life cycle

void Widget::onEnter() {
    // Measured first, so that size and place are settled before the base call brings the children
    // on stage.
    updateSizeAndPosition();
    CCNode::onEnter();
}

void Widget::onExit() {
    // A subclass that needs per-frame updates has to schedule them again each time it enters.
    unscheduleUpdate();
    CCNode::onExit();
}

void Widget::visit() {
    // Disabling also stops the drawing of the widget and everything below it; setBright(false) is
    // the way to show a disabled look.
    if (m_bEnabled) {
        CCNode::visit();
    }
}

// ---- cloning

Widget* Widget::clone() {
    // The new object comes from a virtual call, so each class can supply its own type. Touch
    // listeners, script delegates and plain nodes are not carried over.
    Widget* widget = newCloneInstance();
    if (!widget) {
        return nullptr;
    }
    widget->copyBaseProperties(this);
    widget->cloneChildWidgets(this);
    return widget;
}

Widget* Widget::newCloneInstance() {
    return Widget::create();
}

void Widget::copyClassProperties(Widget*) {}

void Widget::cloneChildWidgets(Widget* model) {
    CCObject* child = nullptr;
    CCARRAY_FOREACH(model->getChildren(), child) {
        if (Widget* copy = static_cast<Widget*>(child)->clone()) {
            // The copy already has the model's z order and tag, which this form of addChild reads
            // back from it.
            addChild(copy);
        }
    }
}

void Widget::copyBaseProperties(Widget* model) {
    // Runs before the children are cloned; afterwards it would overwrite their own enabled states.
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
    setZOrder(model->getZOrder());
    setTag(model->getTag());
    m_strName = model->m_strName;
    m_nActionTag = model->m_nActionTag;
    // The size fields are assigned directly, without the setters and their layout passes, and
    // stand ready when copyClassProperties runs.
    m_bIgnoreSize = model->m_bIgnoreSize;
    m_size = model->m_size;
    m_customSize = model->m_customSize;
    copyClassProperties(model);
    m_nSizeType = model->m_nSizeType;
    m_sizePercent = model->m_sizePercent;
    m_nPositionType = model->m_nPositionType;
    // A clone that is not yet running keeps this fraction through the setPosition call below.
    m_positionPercent = model->m_positionPercent;
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationX(model->getRotationX());
    setRotationY(model->getRotationY());
    setFlipX(model->isFlipX());
    setFlipY(model->isFlipY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(model->m_pLayoutParameterDictionary, element) {
        // Each parameter is cloned, so later changes to one widget's layout do not reach the
        // other.
        setLayoutParameter(static_cast<LayoutParameter*>(element->getObject())->clone());
    }
    // A last pass with all values in place, which lets overrides fit themselves to the copied
    // size.
    handleSizeChanged();
}

} // namespace ui
} // namespace engine
