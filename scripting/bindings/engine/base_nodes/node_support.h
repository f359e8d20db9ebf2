#ifndef SCRIPTING_BINDINGS_ENGINE_BASE_NODES_NODE_SUPPORT_H
#define SCRIPTING_BINDINGS_ENGINE_BASE_NODES_NODE_SUPPORT_H

// Hand-written overloads that the engine module lacks: CCNode's setAnchorPoint and setContentSize
// taking two numbers as well as a point or size. Runs after the engine module; returns 0.

#include <lua.hpp>

int tolua_core_manual_open(lua_State* L);

#endif
