#ifndef SCRIPTING_BINDINGS_EXTENSIONS_EDITOR_MANUAL_SUPPORT_H
#define SCRIPTING_BINDINGS_EXTENSIONS_EDITOR_MANUAL_SUPPORT_H

// Hand-written functions of the editor-file classes, for what the generated module cannot say:
// script functions as widget listeners (addTouchEventListener and the event listeners of check
// boxes, sliders, text fields, page, scroll and list views), as armature movement and frame callbacks
// and as the progress callback of an asynchronous armature load, and a layout parameter's margin as
// a table (setMargin, getMargin). Each call of a listener function replaces the earlier listener of
// its kind on that object; the forwarders live in a retained slot of the object and, for scripts
// that look there, in its user-object dictionary.

#include <lua.hpp>

// Adds the functions to the class tables the editor-file module registered, skipping a class that
// has no table; returns 0.
int tolua_studio_manual_open(lua_State* L);

#endif
