#ifndef GAME_APP_SHELLSCRIPTAPI_H
#define GAME_APP_SHELLSCRIPTAPI_H

#include <lua.hpp>

// The table "WildmarchShell": the few engine services the game's scripts need before the engine
// bindings reach the director and layers. Nodes come back as "CCNode" values, so scripts build
// and move them with the bound node functions.
//   runScene(node)                  wraps the node in a new scene and runs it (replacing the running
//                                   scene from the second call on); returns the scene
//   colorLayer(r, g, b, a[, w, h])  a new colour layer (0-255 components; the window's size by default)
//   winSize()                       the window's width and height in points
// Arguments are checked as the bindings check theirs and wrong ones raise "#ferror in function 'X'.".
void registerShellScriptApi(lua_State* L);

#endif
