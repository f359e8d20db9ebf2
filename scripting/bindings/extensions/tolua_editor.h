#ifndef SCRIPTING_BINDINGS_EXTENSIONS_TOLUA_EDITOR_H
#define SCRIPTING_BINDINGS_EXTENSIONS_TOLUA_EDITOR_H

// The editor-file module, generated from editor.pkg: the classes of the layout editor's widgets and
// of the editor files' readers.

#include <lua.hpp>

struct toluafix_TypeCheck;

// Registers the module's classes, functions and constants in the global table; returns 1.
int tolua_studio_open(lua_State* tolua_S);
// The module's registered types with the run-time tests of the checked cast; ends with a null name.
const toluafix_TypeCheck* tolua_studio_type_checks_table(void);

// Opens the module into a state whose engine module is open: the runtime, then every type name the
// module's classes use as a base, argument or result (also those of classes bound elsewhere), then
// the classes, then their type checks. Returns 1.
int openEditorScriptModule(lua_State* L);

#endif
