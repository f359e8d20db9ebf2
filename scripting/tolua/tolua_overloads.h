#ifndef SCRIPTING_TOLUA_TOLUA_OVERLOADS_H
#define SCRIPTING_TOLUA_TOLUA_OVERLOADS_H

// What the generated code of an overloaded function tests before its full argument checks: the count
// of arguments and the kind of each, which rule out most calls meant for another form in a few steps.
// A form that is ruled out passes the call on, as a failed check does; a form whose kinds fit still
// runs every check.

#include <lua.hpp>

// Bits of the kinds of script value an argument check can accept (absent included).
constexpr unsigned toluafix_kind(int type) {
    return 1u << (type + 1);
}
constexpr unsigned kToluafixAnyKind = ~0u;
// Objects: nil, user data and tables (instances of script classes); never numbers, texts or booleans.
constexpr unsigned kToluafixObjectKinds =
    kToluafixAnyKind &
    ~(toluafix_kind(LUA_TNUMBER) | toluafix_kind(LUA_TSTRING) | toluafix_kind(LUA_TBOOLEAN));
constexpr unsigned kToluafixNonNilObjectKinds =
    kToluafixObjectKinds & ~(toluafix_kind(LUA_TNIL) | toluafix_kind(LUA_TNONE));
constexpr unsigned kToluafixNumberKinds = toluafix_kind(LUA_TNUMBER) | toluafix_kind(LUA_TSTRING);
constexpr unsigned kToluafixTextKinds = toluafix_kind(LUA_TNIL) | toluafix_kind(LUA_TNONE) |
                                        toluafix_kind(LUA_TSTRING) | toluafix_kind(LUA_TNUMBER);
constexpr unsigned kToluafixBooleanKinds =
    toluafix_kind(LUA_TNIL) | toluafix_kind(LUA_TNONE) | toluafix_kind(LUA_TBOOLEAN);
constexpr unsigned kToluafixClassTableKinds = toluafix_kind(LUA_TTABLE);

// True when the argument at narg is of none of the kinds.
inline bool toluafix_kindNotIn(lua_State* L, int narg, unsigned kinds) {
    return (toluafix_kind(lua_type(L, narg)) & kinds) == 0;
}

#endif
