#ifndef GAME_BINDINGS_TOLUA_GAME_H
#define GAME_BINDINGS_TOLUA_GAME_H

// The game module, generated from game.pkg and the .pkg files below this folder.

#include <lua.hpp>

struct toluafix_TypeCheck;

// Registers the game's classes and constants in the global table; returns 1.
int tolua_game_open(lua_State* tolua_S);

// The module's registered types with the run-time tests of the checked cast; ends with a null name.
const toluafix_TypeCheck* tolua_game_type_checks_table(void);

#endif
