#ifndef SCRIPTING_TOLUA_TOLUA_VALUE_ROOT_H
#define SCRIPTING_TOLUA_TOLUA_VALUE_ROOT_H

// The project's push of a native address as a value of a class, in place of the runtime's (which
// reads box tables that scripts can write), and a registry table "tolua_value_root" (object address
// -> user datum) that keeps the script value of a live engine object from being collected while
// native code owns the object, with the matching removal.

#include <lua.hpp>
#include <tolua++.h>

// Registry key of the root table.
#define TOLUA_VALUE_ROOT "tolua_value_root"

// Pushes value as a user datum of type: the one the box of the type's class family
// (tolua_type_answers.h) holds for the address while it lives, else a new one, recorded there. A value
// found is handed out as it is when its class already passes for the type, and takes the type's
// class table when that class is more specialised than its own; any other (one whose class is
// outside the family, or a sibling's) is left alone and a new value made. nil for a null value or a
// type the runtime does not know (the runtime's push crashes on those). Returns true when a user
// datum was pushed.
bool toluafix_pushusertype(lua_State* L, void* value, const char* type);
// The same, and *found set when the value pushed is one the box held already.
bool toluafix_pushusertypeFound(lua_State* L, void* value, const char* type, bool* found);

// Pushes value as toluafix_pushusertype does and stores it in the root table under the address.
// Pushes nil, without touching the root, for a null value or a type the runtime does not know.
// Returns true when a user datum was pushed.
bool tolua_pushusertype_and_addtoroot(lua_State* L, void* value, const char* type);

// Stores the value on top of the stack in the root table under ptr; the stack is unchanged.
void tolua_add_value_to_root(lua_State* L, void* ptr);

// Removes ptr from the root table; the stack is unchanged.
void tolua_remove_value_from_root(lua_State* L, void* ptr);

// True when tolua++ has a metatable registered under the type name.
bool tolua_hastype(lua_State* L, const char* type);

#endif
