#ifndef SCRIPTING_BINDINGS_EXTENSIONS_NODE_GRAPH_CCB_SUPPORT_H
#define SCRIPTING_BINDINGS_EXTENSIONS_NODE_GRAPH_CCB_SUPPORT_H

// Hand-written parts of the node-graph module, included by the generated module. They replace the
// generated functions of the same name (their TOLUA_DISABLE guards are defined here):
//  * readUTF8 gives nil when the reader holds no document or the string runs past its end;
//  * load with nil in the size's place takes the two-argument form (the generated overload chain
//    would refuse the trailing nil);
//  * setAnimationCompletedCallback wraps the function in a LuaCCBAnimationWrapper that the manager
//    holds as its completion target.

#include <lua.hpp>

int tolua_ccb_CCBReader_readUTF800(lua_State* L);
int tolua_ccb_CCBReader_load02(lua_State* L);
int tolua_ccb_CCBAnimationManager_setAnimationCompletedCallback00(lua_State* L);

#define TOLUA_DISABLE_tolua_ccb_CCBReader_readUTF800
#define TOLUA_DISABLE_tolua_ccb_CCBReader_load02
#define TOLUA_DISABLE_tolua_ccb_CCBAnimationManager_setAnimationCompletedCallback00

#endif
