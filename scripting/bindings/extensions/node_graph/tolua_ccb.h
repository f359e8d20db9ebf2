#ifndef SCRIPTING_BINDINGS_EXTENSIONS_NODE_GRAPH_TOLUA_CCB_H
#define SCRIPTING_BINDINGS_EXTENSIONS_NODE_GRAPH_TOLUA_CCB_H

// The node-graph module, generated from ccb.pkg.

#include <lua.hpp>

struct toluafix_TypeCheck;

// Registers CCBReader, CCBAnimationManager and CCBProxy in the global table; returns 1.
int tolua_ccb_open(lua_State* tolua_S);
// The module's registered types with the run-time tests of the checked cast; ends with a null name.
const toluafix_TypeCheck* tolua_ccb_type_checks_table(void);

// Opens the module into a state whose engine module is open, with its type checks; returns 1.
int openNodeGraphScriptModule(lua_State* L);

#endif
