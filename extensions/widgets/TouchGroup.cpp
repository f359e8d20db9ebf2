/*
 * Gathers hosted widgets under one root and routes touches to them. A new touch walks the tree
 * from the root, and the widgets that report a hit go into a selection list. A non-empty list
 * claims the touch, and later moves, ends and cancels go to that list without another search. The
 * root and the list exist only after init, so the entry points test for null first.
 */
#include "widgets/TouchGroup.h"

#include "cocoa/CCArray.h"
#include "widgets/UIHelper.h"
#include "widgets/Widget.h"

namespace engine {
namespace ui {

TouchGroup::~TouchGroup() {
    if (m_pSelectedWidgets) {
        m_pSelectedWidgets->removeAllObjects();
        CC_SAFE_RELEASE(m_pSelectedWidgets);
    }
    CC_SAFE_RELEASE(m_pRootWidget);
}

TouchGroup* TouchGroup::create() {
    TouchGroup* group = new TouchGroup();
    // Not yet autoreleased at this point, so a failed group has to be deleted by hand.
    if (!group->init()) {
        delete group;
        return nullptr;
    }
    group->autorelease();
    return group;
}

bool TouchGroup::init() {
    if (m_pRootWidget) {
        return true; // a second init would drop the hosted trees
    }
    if (!CCLayer::init()) {
        return false;
    }
    // The array comes autoreleased; the extra retain makes the group an owner, and the destructor
    // gives it back. The root widget below is held in the same way, apart from the reference the
    // child list keeps.
    m_pSelectedWidgets = CCArray::create();
    m_pSelectedWidgets->retain();
    m_pRootWidget = Widget::create();
    if (!m_pRootWidget) {
        return false;
    }
    m_pRootWidget->retain();
    addChild(m_pRootWidget);
    return true;
}

void TouchGroup::onEnter() {
    // The mode is chosen before touches are enabled, since the handlers below take a single touch
    // per call.
    setTouchMode(kCCTouchesOneByOne);
    setTouchEnabled(true);
    CCLayer::onEnter();
}

void TouchGroup::onExit() {
    setTouchEnabled(false);
    CCLayer::onExit();
}

void TouchGroup::onEnterTransitionDidFinish() {
    CCLayer::onEnterTransitionDidFinish();
}

// A group made without its init step (a script's `new`) has no root and hosts nothing.
void TouchGroup::addWidget(Widget* widget) {
    if (m_pRootWidget) {
        m_pRootWidget->addChild(widget);
    }
}

void TouchGroup::removeWidget(Widget* widget) {
    if (m_pRootWidget) {
        m_pRootWidget->removeChild(widget);
    }
}

Widget* TouchGroup::getWidgetByTag(int tag) {
    return m_pRootWidget ? UIHelper::seekWidgetByTag(m_pRootWidget, tag) : nullptr;
}

Widget* TouchGroup::getWidgetByName(const char* name) {
    return m_pRootWidget ? UIHelper::seekWidgetByName(m_pRootWidget, name) : nullptr;
}

void TouchGroup::clear() {
    if (m_pRootWidget) {
        m_pRootWidget->removeAllChildren();
    }
}

bool TouchGroup::hitTestWidgetTree(Widget* widget, CCTouch* touch, CCEvent* event) {
    // Kept alive through its own and its children's listeners, which may take it out of the tree.
    widget->retain();
    bool taken = false;
    CCArray* children = widget->getChildren();
    // Walks from the last child to the first. A listener may shrink the list during the walk, so
    // each index is checked against the live count: if three children become one after index 2 was
    // tried, index 1 is skipped and index 0 is still tried.
    for (unsigned int i = children ? children->count() : 0; i-- > 0 && !taken;) {
        if (i < children->count()) {
            taken = hitTestWidgetTree(static_cast<Widget*>(children->objectAtIndex(i)), touch, event);
        }
    }
    if (!taken) {
        taken = widget->onTouchBegan(touch, event);
        // Selection follows the hit flag, not the return value. A widget that returns true without
        // being hit stops the search but is not selected.
        if (widget->m_bHit) {
            m_pSelectedWidgets->addObject(widget);
            taken = true;
        }
    }
    widget->release();
    return taken;
}

bool TouchGroup::ccTouchBegan(CCTouch* touch, CCEvent* event) {
    if (!m_pRootWidget || !touch) {
        return false;
    }
    hitTestWidgetTree(m_pRootWidget, touch, event);
    return m_pSelectedWidgets->count() > 0;
}

void TouchGroup::ccTouchMoved(CCTouch* touch, CCEvent* event) {
    if (!m_pSelectedWidgets || !touch) {
        return;
    }
    // The count is read again each round because a move handler may change the selection, and the
    // retain keeps the widget alive through its own handler.
    for (unsigned int i = 0; i < m_pSelectedWidgets->count(); ++i) {
        Widget* widget = static_cast<Widget*>(m_pSelectedWidgets->objectAtIndex(i));
        widget->retain();
        widget->onTouchMoved(touch, event);
        widget->release();
    }
}

void TouchGroup::ccTouchEnded(CCTouch* touch, CCEvent* event) {
    releaseSelected(touch, event, false);
}

void TouchGroup::ccTouchCancelled(CCTouch* touch, CCEvent* event) {
    releaseSelected(touch, event, true);
}

void TouchGroup::releaseSelected(CCTouch* touch, CCEvent* event, bool cancelled) {
    if (!m_pSelectedWidgets || !touch) {
        return;
    }
    // The number of rounds is fixed at the start, so widgets selected by a handler meanwhile are
    // not ended with this touch; the live count guards against a list that shrank.
    const unsigned int rounds = m_pSelectedWidgets->count();
    for (unsigned int i = 0; i < rounds && m_pSelectedWidgets->count() > 0; ++i) {
        Widget* widget = static_cast<Widget*>(m_pSelectedWidgets->objectAtIndex(0));
        // The list may hold the last reference: the widget lives until its handler returns.
        widget->retain();
        // Taken off the list before its handler runs, so a nested call cannot end the same widget
        // twice.
        m_pSelectedWidgets->removeObjectAtIndex(0);
        if (cancelled) {
            widget->onTouchCancelled(touch, event);
        } else {
            widget->onTouchEnded(touch, event);
        }
        widget->release();
    }
}

} // namespace ui
} // namespace engine
