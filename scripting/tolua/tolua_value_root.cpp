#include "tolua/tolua_value_root.h"

#include "tolua/tolua_fix.h"
#include "tolua/tolua_type_answers.h"

#include <cstring>

namespace {

// Pushes the root table, creating it on first use.
void pushRootTable(lua_State* L) {
    toluafix_pushRegistryTable(L, TOLUA_VALUE_ROOT);
}

// True when the class table at index derived passes for the one at base (both absolute):
// registry.tolua_super[class table][name] is set for each of its bases.
bool isKindOf(lua_State* L, int derived, int base) {
    lua_pushliteral(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool kind = false;
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, derived);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, base);
            lua_rawget(L, LUA_REGISTRYINDEX);
            lua_rawget(L, -2);
            kind = lua_toboolean(L, -1) != 0;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return kind;
}

// True for the class tables of CCObject, the root of the engine family: every engine class passes
// for it, whatever bases it was registered with.
bool isEngineRoot(lua_State* L, int t) {
    lua_pushvalue(L, t);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const char* name = lua_tostring(L, -1);
    const bool root =
        name && (std::strcmp(name, "CCObject") == 0 || std::strcmp(name, "const CCObject") == 0);
    lua_pop(L, 1);
    return root;
}

// For the value found at the top for a push under the class table at mt (absolute), whose family's box
// sits at box on the shelf: true when it is handed out (re-typed to mt when that class is more
// specialised than its own).
bool handsOut(lua_State* L, int mt, lua_State* shelf, int box) {
    if (!lua_getmetatable(L, -1))
        return false;
    const int own = lua_gettop(L);
    if (lua_rawequal(L, own, mt)) {
        lua_pop(L, 1);
        return true;
    }
    // A class outside the family (only debug.setmetatable gives one) is never taken for it.
    lua_State* ownShelf = nullptr;
    int ownBox = 0;
    const bool sameFamily =
        toluafix_familyBox(L, own, &ownShelf, &ownBox) && ownShelf == shelf && ownBox == box;
    const bool engine = sameFamily && box == kToluafixEngineBox;
    bool handed = false;
    if (sameFamily && (isKindOf(L, own, mt) || (engine && isEngineRoot(L, mt)))) {
        handed = true;
    } else if (sameFamily && (isKindOf(L, mt, own) || (engine && isEngineRoot(L, own)))) {
        lua_pushvalue(L, mt);
        lua_setmetatable(L, own - 1);
        handed = true;
    }
    lua_pop(L, 1);
    return handed;
}

} // namespace

bool toluafix_pushusertype(lua_State* L, void* value, const char* type) {
    bool found = false;
    return toluafix_pushusertypeFound(L, value, type, &found);
}

bool toluafix_pushusertypeFound(lua_State* L, void* value, const char* type, bool* found) {
    *found = false;
    if (!value || !type) {
        lua_pushnil(L);
        return false;
    }
    luaL_getmetatable(L, type);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return false;
    }
    const int mt = lua_gettop(L);
    lua_State* shelf = nullptr;
    int box = 0;
    bool boxed = toluafix_familyBox(L, mt, &shelf, &box);
    if (!boxed) {
        // A state pushing before it made its store makes it now.
        toluafix_openTypeAnswers(L);
        boxed = toluafix_familyBox(L, mt, &shelf, &box);
    }
    if (boxed) {
        lua_pushlightuserdata(shelf, value);
        lua_rawget(shelf, box);
        // A value whose block no longer holds the address (a made value whose push failed) is not it.
        if (lua_type(shelf, -1) == LUA_TUSERDATA &&
            *static_cast<void**>(lua_touserdata(shelf, -1)) == value) {
            lua_xmove(shelf, L, 1);
            if (handsOut(L, mt, shelf, box)) {
                lua_remove(L, mt);
                *found = true;
                return true;
            }
            lua_pop(L, 1);
        } else {
            lua_settop(shelf, -2);
        }
    }
    *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = value;
    lua_pushvalue(L, mt);
    lua_setmetatable(L, -2);
    // No peer: the runtime's mark of a value without fields of its own.
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_setfenv(L, -2);
    // A state that closed its store meanwhile (finalizers at its end) gets a value nothing lists, which
    // no check takes for the address's.
    if (boxed && toluafix_familyBox(L, mt, &shelf, &box)) {
        lua_pushlightuserdata(shelf, value);
        lua_pushvalue(L, -1);
        lua_xmove(L, shelf, 1);
        lua_rawset(shelf, box);
    }
    lua_remove(L, mt);
    return true;
}

bool tolua_hastype(lua_State* L, const char* type) {
    if (!type)
        return false;
    luaL_getmetatable(L, type);
    bool found = lua_istable(L, -1);
    lua_pop(L, 1);
    return found;
}

bool tolua_pushusertype_and_addtoroot(lua_State* L, void* value, const char* type) {
    if (!toluafix_pushusertype(L, value, type))
        return false;
    tolua_add_value_to_root(L, value);
    return true;
}

void tolua_add_value_to_root(lua_State* L, void* ptr) {
    lua_pushvalue(L, -1); // value value
    pushRootTable(L);     // value value root
    lua_insert(L, -2);    // value root value
    lua_pushlightuserdata(L, ptr);
    lua_insert(L, -2); // value root ptr value
    lua_rawset(L, -3); // value root
    lua_pop(L, 1);
}

void tolua_remove_value_from_root(lua_State* L, void* ptr) {
    pushRootTable(L);
    lua_pushlightuserdata(L, ptr);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}
