#ifndef SCRIPTING_BINDINGS_EXTENSIONS_PENDING_EDITOR_CONSTANTS_H
#define SCRIPTING_BINDINGS_EXTENSIONS_PENDING_EDITOR_CONSTANTS_H

// Numbers the editor-file module gives scripts for widget classes that are not bound yet. Kept in
// their own namespace so the widget headers declaring the same names later cannot clash; a group
// leaves this file when its class's binding uses the native enumeration.

namespace toluafix_editor_constants {

enum {
    TEXTFIELD_EVENT_ATTACH_WITH_IME = 0,
    TEXTFIELD_EVENT_DETACH_WITH_IME = 1,
    TEXTFIELD_EVENT_INSERT_TEXT = 2,
    TEXTFIELD_EVENT_DELETE_BACKWARD = 3,
};

enum {
    RICH_TEXT = 0,
    RICH_IMAGE = 1,
    RICH_CUSTOM = 2,
};

} // namespace toluafix_editor_constants

#endif
