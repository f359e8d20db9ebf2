#ifndef GAME_BINDINGS_GAMESCRIPTMODULE_H
#define GAME_BINDINGS_GAMESCRIPTMODULE_H

#include <lua.hpp>

// The game's script API: the generated game module (the network classes, cn.sharesdk, ShareSdkToLua,
// PlatformManager) and then the analytics functions "TalkingDataSetAccount" ... Returns 1.
int openGameScriptModule(lua_State* L);

// Makes every script state made from now on open the game's script API right after the engine
// module. Call before the script engine is created; calling again changes nothing.
void addGameScriptModule();

#endif
