#ifndef SCRIPTING_BINDINGS_EXTENSIONS_WIDGETS_RENDERER_FIELD_SUPPORT_H
#define SCRIPTING_BINDINGS_EXTENSIONS_WIDGETS_RENDERER_FIELD_SUPPORT_H

// The content size of a text widget is a field of the node it draws with, not of the widget: that
// node is released before the widget's own script record is cleared (a node lets go of its children
// first), and some widgets replace it. The value a script keeps is recorded with the node that holds
// the field, so that it gets a copy of the last size when that node goes instead of reading freed
// memory.

#include <lua.hpp>

#include "cocoa/CCGeometry.h"
#include "tolua/tolua_conversions.h"
#include "widgets/Label.h"
#include "widgets/LabelAtlas.h"
#include "widgets/LabelBMFont.h"
#include "widgets/RichText.h"
#include "widgets/TextField.h"

// Self is argument 1; the field is its own or one of its child nodes'.
void toluafix_pushWidgetNodeField(lua_State* L, const engine::CCSize* field, const char* type);

// The getContentSize results of these widgets go through it.
#define TOLUAFIX_FIELD_OF_WIDGET_NODE(W)                                                                     \
    template <>                                                                                              \
    inline void toluafix_push_field<W, const engine::CCSize>(lua_State * L, const engine::CCSize* field,     \
                                                             const char* type) {                             \
        toluafix_pushWidgetNodeField(L, field, type);                                                        \
    }
TOLUAFIX_FIELD_OF_WIDGET_NODE(engine::ui::Label)
TOLUAFIX_FIELD_OF_WIDGET_NODE(engine::ui::LabelAtlas)
TOLUAFIX_FIELD_OF_WIDGET_NODE(engine::ui::LabelBMFont)
TOLUAFIX_FIELD_OF_WIDGET_NODE(engine::ui::TextField)
TOLUAFIX_FIELD_OF_WIDGET_NODE(engine::ui::RichText)
#undef TOLUAFIX_FIELD_OF_WIDGET_NODE

#endif
