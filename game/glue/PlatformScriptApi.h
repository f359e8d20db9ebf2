#ifndef GAME_GLUE_PLATFORMSCRIPTAPI_H
#define GAME_GLUE_PLATFORMSCRIPTAPI_H

#include <lua.hpp>

// Registers the game's platform classes for scripts, the way the generated bindings register theirs:
// "ShareSdkToLua" (getSingleton, SendShareInfo), "PlatformManager" (defaultManager, login, logout,
// getUin, getSessionId, getChannelId) and the sharing constants of the table cn.sharesdk. Returns 1.
int tolua_platform_open(lua_State* L);

#endif
