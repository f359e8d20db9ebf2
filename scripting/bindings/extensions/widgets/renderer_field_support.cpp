#include "bindings/extensions/widgets/renderer_field_support.h"

#include "cocoa/CCArray.h"
#include "tolua/tolua_fix.h"

using namespace engine;

void toluafix_pushWidgetNodeField(lua_State* L, const CCSize* field, const char* type) {
    auto* self = static_cast<ui::Widget*>(toluafix_tousertype<ui::Widget>(L, 1, nullptr));
    if (!self || !field) {
        toluafix_push(L, field, type);
        return;
    }
    CCNode* holder = self;
    CCObject* child = nullptr;
    // The node's own list: the widget's getChildren lists widgets only.
    CCARRAY_FOREACH(self->CCNode::getChildren(), child) {
        auto* node = static_cast<CCNode*>(child);
        if (&node->getContentSize() == field) {
            holder = node;
            break;
        }
    }
    // Found before anything allocates, and held until the value is recorded with it: a finalizer that
    // the allocations run may replace the widget's node. Its end then gives the value a copy.
    toluafix_ObjectHold hold(holder);
    if (holder->m_nLuaID == 0) {
        // The holder needs a script record to be told of its end.
        toluafix_push(L, holder, "CCNode");
        lua_pop(L, 1);
    }
    toluafix_push(L, field, type);
    toluafix_recordFieldValue(L, -1, holder->m_nLuaID, &toluafix_copyField<CCSize>);
}
