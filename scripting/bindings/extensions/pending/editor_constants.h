#ifndef SCRIPTING_BINDINGS_EXTENSIONS_PENDING_EDITOR_CONSTANTS_H
#define SCRIPTING_BINDINGS_EXTENSIONS_PENDING_EDITOR_CONSTANTS_H

// Numbers the editor-file module gives scripts for widget classes that are not bound yet. Kept in
// their own namespace so the widget headers declaring the same names later cannot clash; a group
// leaves this file when its class's binding uses the native enumeration.

namespace toluafix_editor_constants {

enum {
    CHECKBOX_STATE_EVENT_SELECTED = 0,
    CHECKBOX_STATE_EVENT_UNSELECTED = 1,
};

enum {
    LoadingBarTypeLeft = 0,
    LoadingBarTypeRight = 1,
};

enum {
    SLIDER_PERCENTCHANGED = 0,
};

} // namespace toluafix_editor_constants

#endif
