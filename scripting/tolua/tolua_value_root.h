#ifndef SCRIPTING_TOLUA_TOLUA_VALUE_ROOT_H
#define SCRIPTING_TOLUA_TOLUA_VALUE_ROOT_H

// Additions to the tolua++ runtime: a registry table "tolua_value_root" (object address -> user
// datum) that keeps the script value of a live engine object from being collected while native
// code owns the object, and the matching removal.

#include <lua.hpp>
#include <tolua++.h>

// Registry key of the root table.
#define TOLUA_VALUE_ROOT "tolua_value_root"

// Pushes value as a user datum of type (through tolua_pushusertype, so the same datum comes back
// while it lives) and stores it in the root table under the address. Pushes nil, without touching
// the root, for a null value or a type the runtime does not know (stock tolua++ crashes on those).
// Returns true when a user datum was pushed.
bool tolua_pushusertype_and_addtoroot(lua_State* L, void* value, const char* type);

// Stores the value on top of the stack in the root table under ptr; the stack is unchanged.
void tolua_add_value_to_root(lua_State* L, void* ptr);

// Removes ptr from the root table; the stack is unchanged.
void tolua_remove_value_from_root(lua_State* L, void* ptr);

// True when tolua++ has a metatable registered under the type name.
bool tolua_hastype(lua_State* L, const char* type);

#endif
