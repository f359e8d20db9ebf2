#ifndef SCRIPTING_BINDINGS_ENGINE_SUPPORT_USER_DEFAULT_USER_DEFAULT_SUPPORT_H
#define SCRIPTING_BINDINGS_ENGINE_SUPPORT_USER_DEFAULT_USER_DEFAULT_SUPPORT_H

// The string setter and getter of the user defaults, by hand: a stored string keeps every byte of the
// script's string, zero bytes included (the generated forms stop at the first zero byte).

#include <lua.hpp>

int tolua_engine_CCUserDefault_setStringForKey00(lua_State* L);
int tolua_engine_CCUserDefault_getStringForKey00(lua_State* L);

#define TOLUA_DISABLE_tolua_engine_CCUserDefault_setStringForKey00
#define TOLUA_DISABLE_tolua_engine_CCUserDefault_getStringForKey00

#endif
