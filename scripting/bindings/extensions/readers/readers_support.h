#ifndef SCRIPTING_BINDINGS_EXTENSIONS_READERS_READERS_SUPPORT_H
#define SCRIPTING_BINDINGS_EXTENSIONS_READERS_READERS_SUPPORT_H

// Hand-written parts of the readers' bindings, included by the generated editor-file module. They
// replace the generated functions of the same name: `delete` of the shared GUI reader or action
// manager purges it, so that the shared accessor never hands out a destroyed object; any other
// object is deleted as every binding does.

#include <lua.hpp>

int tolua_editor_GUIReader_delete00(lua_State* L);
int tolua_editor_ActionManager_delete00(lua_State* L);

#define TOLUA_DISABLE_tolua_editor_GUIReader_delete00
#define TOLUA_DISABLE_tolua_editor_ActionManager_delete00

#endif
