/*
 * Finds widgets through one shared recursive walk, to which each tree search supplies its own
 * test; the search by relative name is a plain loop instead. Results are borrowed pointers, not
 * retained, and null means no match.
 */
#include "widgets/UIHelper.h"

#include <cstring>

#include "cocoa/CCArray.h"
#include "widgets/LayoutParameter.h"
#include "widgets/Widget.h"

namespace engine {
namespace ui {

namespace {

template <class Match> Widget* seekPreOrder(Widget* root, const Match& match) {
    if (!root) {
        return nullptr;
    }
    if (match(root)) {
        return root;
    }
    CCObject* child = nullptr;
    // The cast relies on the children list holding widgets only, which Widget::addChild ensures.
    // The first match ends the walk at every level of the recursion.
    CCARRAY_FOREACH(root->getChildren(), child) {
        if (Widget* found = seekPreOrder(static_cast<Widget*>(child), match)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

Widget* UIHelper::seekWidgetByTag(Widget* root, int tag) {
    return seekPreOrder(root, [tag](Widget* w) { return w->getTag() == tag; });
}

Widget* UIHelper::seekWidgetByName(Widget* root, const char* name) {
    if (!name) {
        return nullptr;
    }
    return seekPreOrder(root, [name](Widget* w) { return std::strcmp(w->getName(), name) == 0; });
}

Widget* UIHelper::seekActionWidgetByActionTag(Widget* root, int tag) {
    return seekPreOrder(root, [tag](Widget* w) { return w->getActionTag() == tag; });
}

Widget* UIHelper::seekWidgetByRelativeName(Widget* root, const char* name) {
    if (!root || !name) {
        return nullptr;
    }
    CCObject* child = nullptr;
    CCARRAY_FOREACH(root->getChildren(), child) {
        Widget* widget = static_cast<Widget*>(child);
        // A child without a relative parameter gives null here and is passed over, so it can never
        // match.
        auto* parameter =
            dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
        if (parameter && std::strcmp(parameter->getRelativeName(), name) == 0) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace ui
} // namespace engine
