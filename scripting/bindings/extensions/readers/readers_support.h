#ifndef SCRIPTING_BINDINGS_EXTENSIONS_READERS_READERS_SUPPORT_H
#define SCRIPTING_BINDINGS_EXTENSIONS_READERS_READERS_SUPPORT_H

// Hand-written parts of the readers' bindings, included by the generated editor-file module. They
// replace the generated functions of the same name: `delete` of the shared GUI reader or action
// manager purges it, so that the shared accessor never hands out a destroyed object; any other
// object is deleted as every binding does.

#include <lua.hpp>

#include "readers/SceneReader.h"
#include "tolua/tolua_conversions.h"

int tolua_studio_GUIReader_delete00(lua_State* L);
int tolua_studio_ActionManager_delete00(lua_State* L);
int tolua_studio_SceneReader_delete00(lua_State* L);

#define TOLUA_DISABLE_tolua_studio_GUIReader_delete00
#define TOLUA_DISABLE_tolua_studio_ActionManager_delete00
#define TOLUA_DISABLE_tolua_studio_SceneReader_delete00

// Scene readers are plain values that purge destroys behind the scripts' backs: a value is used only
// while its reader lives. `delete` also clears the value itself, so that a reader made later at the
// same address gets a value of its own.
template <> struct toluafix_Tracked<engine::extension::SceneReader> {
    static constexpr bool kTracked = true;
    static bool isLive(const void* reader) { return engine::extension::SceneReader::isLive(reader); }
};

#endif
