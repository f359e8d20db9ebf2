#ifndef SCRIPTING_BINDINGS_GAME_PRELOAD_SCENE_EX_SUPPORT_H
#define SCRIPTING_BINDINGS_GAME_PRELOAD_SCENE_EX_SUPPORT_H

// What the preloading scene's bindings include. Only binding code includes this.

#include "tolua/tolua_conversions.h"
#include "preload/CCSceneEx.h"

#endif
