#ifndef SCRIPTING_TOLUA_TOLUA_CLASS_FIXUP_H
#define SCRIPTING_TOLUA_TOLUA_CLASS_FIXUP_H

// Corrections to the tolua++ runtime's class tables, installed after the binding modules are open:
//  * a lookup in a class table climbs to its registered bases, so that `CCNodeRGBA:create()` reaches
//    CCNode's `create` (which then refuses the wrong class table with its own error);
//  * method lookups on values are cached per class; a cached method is checked against the table
//    it came from on every use, and assigning a new name to a class table forgets every cache. The
//    usual lookup runs in the script engine itself, fields of the value's own first (its peer,
//    recorded wherever the runtime, tolua.setpeer or debug.setfenv give one);
//  * `tolua.cast` to an engine class checks the object's class at run time and gives nil when the
//    object is not of that class (or the value is not an engine object);
//  * `tolua.cast` to a type that native code lends types a light user datum only while it is on loan;
//  * `tolua.cast` to any other type keeps only a value that already is of that type (for a light user
//    datum, the value the push made for its address), and lets an engine object take a type name
//    that has no class table; nil otherwise. A value whose metatable a script replaced is nothing.
//    Every cast pushes through the project's push (toluafix_pushusertype);
//  * class tables lose the runtime's box tables ("tolua_ubox"), which scripts could write: the boxes
//    the pushes and checks read are the store's (tolua_type_answers.h).
//
// Run toluafix_fixupClassTables again after a native module adds classes or functions to class
// tables (tolua_function stores directly, which the caches cannot see).

#include <lua.hpp>

struct toluafix_TypeCheck;

// Installs the corrections on every class of the state; idempotent.
void toluafix_fixupClassTables(lua_State* L);

// A function that a hand-written module adds to the class table another module registered.
struct toluafix_AddedFunction {
    const char* className;
    const char* name;
    lua_CFunction function;
};

// Adds each function, in order, to the table of its class (looked up by class name in the registry);
// a class that has no table is skipped. A name already in the table is replaced.
void toluafix_addFunctions(lua_State* L, const toluafix_AddedFunction* functions, int count);

// Adds a module's type checks (a table ending with a null name) for the checked cast.
void toluafix_addTypeChecks(lua_State* L, const toluafix_TypeCheck* checks);

// True when a module registered the type name ("const " ignored) as a class of engine objects.
bool toluafix_isEngineTypeName(lua_State* L, const char* name);

#endif
