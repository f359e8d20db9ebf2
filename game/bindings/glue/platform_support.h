#ifndef GAME_BINDINGS_GLUE_PLATFORM_SUPPORT_H
#define GAME_BINDINGS_GLUE_PLATFORM_SUPPORT_H

// What the game module's bindings of the platform classes use beside the generated code: the user id
// and the session id reach scripts as nil while none is stored, which the generated string push
// cannot say. Only binding code includes this.

#include "tolua/tolua_conversions.h"
#include "glue/PlatformManager.h"
#include "glue/ShareSdkToLua.h"

#define TOLUA_DISABLE_tolua_game_PlatformManager_getUin00
#define TOLUA_DISABLE_tolua_game_PlatformManager_getSessionId00

int tolua_game_PlatformManager_getUin00(lua_State* L);
int tolua_game_PlatformManager_getSessionId00(lua_State* L);

#endif
