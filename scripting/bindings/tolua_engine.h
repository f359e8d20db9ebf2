#ifndef SCRIPTING_BINDINGS_TOLUA_ENGINE_H
#define SCRIPTING_BINDINGS_TOLUA_ENGINE_H

// The engine module, generated from the .pkg files of this folder.

#include <lua.hpp>

struct toluafix_TypeCheck;

// Registers the engine's classes, functions, variables and constants in the global table; returns 1.
int tolua_engine_open(lua_State* tolua_S);

// The module's registered types with the run-time tests of the checked cast; ends with a null name.
const toluafix_TypeCheck* tolua_engine_type_checks_table(void);

#endif
