#include "tolua/tolua_fix.h"

#include <climits>
#include <cstdio>

#include "tolua/tolua_type_answers.h"
#include "tolua/tolua_value_root.h"

namespace {

int s_functionRefId = 0;

// Registry key of the table object id -> references the script holds.
char kScriptReferencesKey;

// Registry tables (weak keys all): plain field value -> its owner's value, owner value -> {its field
// values}, plain value made for the script -> true.
const char* const kPlainFieldOwnersKey = "toluafix_plain_field_owners";
const char* const kPlainFieldsKey = "toluafix_plain_fields";
const char* const kScriptMadeKey = "toluafix_script_made";

// Registry table owner script id -> {field value -> copy function} (weak keys).
const char* const kFieldValuesKey = "toluafix_field_values";
// Registry table field value -> the copy it holds once its owner died (weak keys).
const char* const kFieldCopiesKey = "toluafix_field_copies";

void pushScriptReferences(lua_State* L) {
    lua_pushlightuserdata(L, &kScriptReferencesKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, &kScriptReferencesKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

// Pushes the reference table and returns how many references the script holds on the object.
lua_Number pushHeldReferences(lua_State* L, unsigned int objectId) {
    pushScriptReferences(L);
    lua_pushnumber(L, objectId);
    lua_rawget(L, -2);
    const lua_Number held = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return held;
}

// Stores the count on the table at the top and pops it.
void setHeldReferences(lua_State* L, unsigned int objectId, lua_Number held) {
    lua_pushnumber(L, objectId);
    if (held > 0)
        lua_pushnumber(L, held);
    else
        lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void createIfMissing(lua_State* L, const char* key) {
    toluafix_pushRegistryTable(L, key);
    lua_pop(L, 1);
}

// Pushes the box of the class family of the class table at index mt (tolua_type_answers.h), or nil.
void pushUboxOf(lua_State* L, int mt) {
    toluafix_pushClassBox(L, mt);
}

// t[ptr] = nil for the table at index t, when it is a table.
void clearAddress(lua_State* L, int t, void* ptr) {
    t = toluafix_absIndex(L, t);
    if (!lua_istable(L, t))
        return;
    lua_pushlightuserdata(L, ptr);
    lua_pushnil(L);
    lua_rawset(L, t);
}

// Drops the stale entries for a dead object's address: the box of its recorded type's family, the
// box of the family of the value's current class (a later push under an unrelated type swaps it),
// the box shared by the types without a class (a cast gives an engine object such a type) and the
// runtime's collector table. Otherwise a new object born at the same address would be pushed
// as the dead value, or collected through the dead entry.
void clearRuntimeEntries(lua_State* L, int typeUbox, int ud, void* ptr) {
    int top = lua_gettop(L);
    clearAddress(L, typeUbox, ptr);
    if (ud != 0 && lua_getmetatable(L, ud)) {
        pushUboxOf(L, -1);
        clearAddress(L, -1, ptr);
    }
    toluafix_pushUnclassedBox(L);
    clearAddress(L, -1, ptr);
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    clearAddress(L, -1, ptr);
    lua_settop(L, top);
}

// Gives every recorded field value of a dying owner a copy of its field; the values stop pointing
// into the owner.
void detachFieldValues(lua_State* L, int scriptId) {
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, kFieldValuesKey);
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        return;
    }
    const int values = top + 1;
    lua_rawgeti(L, values, scriptId);
    if (lua_istable(L, -1)) {
        const int owned = top + 2;
        lua_pushnil(L);
        while (lua_next(L, owned)) {
            const int ud = lua_gettop(L) - 1;
            auto copy = reinterpret_cast<toluafix_FieldCopy>(lua_touserdata(L, -1));
            void** box = static_cast<void**>(lua_touserdata(L, ud));
            if (copy && box && *box) {
                void* field = *box;
                // The copy lives in script memory that the value keeps: it goes with the value,
                // whether or not the value's collector already ran.
                void* copied = lua_newuserdata(L, copy(nullptr, field));
                copy(copied, field);
                toluafix_pushWeakKeyRegistryTable(L, kFieldCopiesKey);
                lua_pushvalue(L, ud);
                lua_pushvalue(L, -3);
                lua_rawset(L, -3);
                lua_pop(L, 2);
                *box = copied;
                // The push finds the value under the copy's address from now on.
                if (lua_getmetatable(L, ud)) {
                    pushUboxOf(L, -1);
                    clearRuntimeEntries(L, -1, ud, field);
                    lua_pushlightuserdata(L, copied);
                    lua_pushvalue(L, ud);
                    lua_rawset(L, -3);
                    lua_pop(L, 2);
                }
            }
            lua_pop(L, 1);
        }
    }
    lua_pushnil(L);
    lua_rawseti(L, values, scriptId);
    lua_settop(L, top);
}

} // namespace

void toluafix_recordFieldValue(lua_State* L, int index, int ownerScriptId, toluafix_FieldCopy copy) {
    index = toluafix_absIndex(L, index);
    if (ownerScriptId == 0 || !copy || lua_type(L, index) != LUA_TUSERDATA)
        return;
    toluafix_pushRegistryTable(L, kFieldValuesKey);
    lua_rawgeti(L, -1, ownerScriptId);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        toluafix_newWeakKeyTable(L);
        lua_pushvalue(L, -1);
        lua_rawseti(L, -3, ownerScriptId);
    }
    lua_pushvalue(L, index);
    lua_pushlightuserdata(L, reinterpret_cast<void*>(copy));
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

int toluafix_absIndex(lua_State* L, int index) {
    return (index > 0 || index <= LUA_REGISTRYINDEX) ? index : lua_gettop(L) + index + 1;
}

void toluafix_pushRegistryTable(lua_State* L, const char* key) {
    lua_pushstring(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, key);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

void toluafix_pushPeers(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, TOLUA_PEERS_MAPPING);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    // Weak values too: a peer that holds its own value would otherwise keep both alive for good. A
    // live value marks its environment, so the entry lasts as long as the value does.
    toluafix_newWeakTable(L, "kv");
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, TOLUA_PEERS_MAPPING);
}

void toluafix_notePeer(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA)
        return;
    index = toluafix_absIndex(L, index);
    toluafix_pushPeers(L);
    lua_pushvalue(L, index);
    lua_getfenv(L, index);
    if (!lua_istable(L, -1) || lua_rawequal(L, -1, LUA_REGISTRYINDEX)) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void toluafix_newWeakTable(lua_State* L, const char* mode) {
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, mode);
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
}

void toluafix_newWeakKeyTable(lua_State* L) {
    toluafix_newWeakTable(L, "k");
}

void toluafix_pushWeakKeyRegistryTable(lua_State* L, const char* key) {
    lua_getfield(L, LUA_REGISTRYINDEX, key);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    toluafix_newWeakKeyTable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, key);
}

void toluafix_createRefTables(lua_State* L) {
    createIfMissing(L, TOLUA_REFID_PTR_MAPPING);
    createIfMissing(L, TOLUA_REFID_TYPE_MAPPING);
    createIfMissing(L, TOLUA_REFID_FUNCTION_MAPPING);
    toluafix_openTypeAnswers(L);
}

int toluafix_pushCCObject(lua_State* L, int objectId, int* scriptId, void* object, const char* typeName) {
    if (!scriptId) {
        lua_pushnil(L);
        return -1;
    }
    if (!toluafix_pushusertype(L, object, typeName))
        return -1;
    // An object that outlived an earlier script state (a shared instance) carries that state's id; this
    // state must still learn it, or the object's end would not reach the values it pushes here.
    bool known = false;
    if (*scriptId != 0) {
        toluafix_pushRegistryTable(L, TOLUA_REFID_PTR_MAPPING);
        lua_pushinteger(L, *scriptId);
        lua_rawget(L, -2);
        known = !lua_isnil(L, -1);
        lua_pop(L, 2);
    }
    if (!known) {
        if (*scriptId == 0)
            *scriptId = objectId;
        toluafix_pushRegistryTable(L, TOLUA_REFID_PTR_MAPPING);
        lua_pushinteger(L, *scriptId);
        lua_pushlightuserdata(L, object);
        lua_rawset(L, -3);
        lua_pop(L, 1);

        toluafix_pushRegistryTable(L, TOLUA_REFID_TYPE_MAPPING);
        lua_pushinteger(L, *scriptId);
        lua_pushstring(L, typeName);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    tolua_add_value_to_root(L, object);
    return 0;
}

int toluafix_releaseCCObject(lua_State* L, int scriptId) {
    if (scriptId == 0)
        return -1;
    const int top = lua_gettop(L);

    detachFieldValues(L, scriptId);

    // References the script still counts on a dying object (the engine released them) go with it.
    pushScriptReferences(L);
    setHeldReferences(L, static_cast<unsigned int>(scriptId), 0);

    toluafix_pushRegistryTable(L, TOLUA_REFID_PTR_MAPPING); // top+1
    lua_pushinteger(L, scriptId);
    lua_rawget(L, -2);
    if (!lua_islightuserdata(L, -1)) {
        lua_settop(L, top);
        return -2;
    }
    void* ptr = lua_touserdata(L, -1);
    lua_pop(L, 1);
    lua_pushinteger(L, scriptId);
    lua_pushnil(L);
    lua_rawset(L, -3);

    toluafix_pushRegistryTable(L, TOLUA_REFID_TYPE_MAPPING); // top+2
    lua_pushinteger(L, scriptId);
    lua_rawget(L, -2);
    if (!lua_isstring(L, -1)) {
        std::printf("[LUA ERROR] remove CCObject with NULL type, refid: %d, ptr: %p\n", scriptId, ptr);
        tolua_remove_value_from_root(L, ptr);
        clearRuntimeEntries(L, 0, 0, ptr);
        lua_settop(L, top);
        return -1;
    }
    const char* typeName = lua_tostring(L, -1); // top+3, kept on the stack while used
    lua_pushinteger(L, scriptId);
    lua_pushnil(L);
    lua_rawset(L, top + 2);

    luaL_getmetatable(L, typeName); // top+4
    pushUboxOf(L, -1);              // top+5
    const int ubox = top + 5;

    tolua_remove_value_from_root(L, ptr);

    if (!lua_istable(L, ubox)) {
        clearRuntimeEntries(L, 0, 0, ptr);
        lua_settop(L, top);
        return -3;
    }
    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, ubox); // top+6
    if (!lua_isuserdata(L, -1) || lua_islightuserdata(L, -1)) {
        clearRuntimeEntries(L, ubox, 0, ptr);
        lua_settop(L, top);
        return -3;
    }
    const int ud = top + 6;

    // Fields that scripts attached to the object go with it.
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_setfenv(L, ud);
    toluafix_notePeer(L, ud);

    void** box = static_cast<void**>(lua_touserdata(L, ud));
    if (!box || !*box) {
        std::printf("[LUA ERROR] remove CCObject with NULL userdata, refid: %d, ptr: %p, type: %s\n",
                    scriptId, ptr, typeName);
        clearRuntimeEntries(L, ubox, ud, ptr);
        lua_settop(L, top);
        return -1;
    }
    *box = nullptr;
    clearRuntimeEntries(L, ubox, ud, ptr);
    lua_settop(L, top);
    return 0;
}

void toluafix_forgetPlainValue(lua_State* L, int index) {
    index = toluafix_absIndex(L, index);
    void** box =
        lua_type(L, index) == LUA_TUSERDATA ? static_cast<void**>(lua_touserdata(L, index)) : nullptr;
    if (!box || !*box)
        return;
    void* ptr = *box;
    *box = nullptr;
    clearRuntimeEntries(L, 0, index, ptr);
    // Its fields' values pointed into what it held.
    lua_getfield(L, LUA_REGISTRYINDEX, kPlainFieldsKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            lua_pop(L, 1);
            toluafix_forgetPlainValue(L, -1);
        }
        lua_pushvalue(L, index);
        lua_pushnil(L);
        lua_rawset(L, -4);
    }
    lua_pop(L, 2);
}

void toluafix_recordPlainField(lua_State* L, int fieldIndex, int ownerIndex) {
    fieldIndex = toluafix_absIndex(L, fieldIndex);
    ownerIndex = toluafix_absIndex(L, ownerIndex);
    if (lua_type(L, fieldIndex) != LUA_TUSERDATA || lua_type(L, ownerIndex) != LUA_TUSERDATA)
        return;
    toluafix_pushWeakKeyRegistryTable(L, kPlainFieldOwnersKey);
    lua_pushvalue(L, fieldIndex);
    lua_pushvalue(L, ownerIndex);
    lua_rawset(L, -3);
    toluafix_pushWeakKeyRegistryTable(L, kPlainFieldsKey);
    lua_pushvalue(L, ownerIndex);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        toluafix_newWeakKeyTable(L);
        lua_pushvalue(L, ownerIndex);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_pushvalue(L, fieldIndex);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 3);
}

void toluafix_markValue(lua_State* L, int index, const char* key) {
    index = toluafix_absIndex(L, index);
    if (lua_type(L, index) != LUA_TUSERDATA)
        return;
    toluafix_pushWeakKeyRegistryTable(L, key);
    lua_pushvalue(L, index);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

bool toluafix_isMarkedValue(lua_State* L, int index, const char* key) {
    if (lua_type(L, index) != LUA_TUSERDATA)
        return false;
    index = toluafix_absIndex(L, index);
    lua_getfield(L, LUA_REGISTRYINDEX, key);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    const bool marked = lua_toboolean(L, -1) != 0;
    lua_pop(L, 2);
    return marked;
}

void toluafix_markScriptMade(lua_State* L, int index) {
    toluafix_markValue(L, index, kScriptMadeKey);
}

bool toluafix_isScriptMade(lua_State* L, int index) {
    return toluafix_isMarkedValue(L, index, kScriptMadeKey);
}

void toluafix_takeScriptReference(lua_State* L, unsigned int objectId) {
    setHeldReferences(L, objectId, pushHeldReferences(L, objectId) + 1);
}

bool toluafix_giveBackScriptReference(lua_State* L, unsigned int objectId) {
    const lua_Number held = pushHeldReferences(L, objectId);
    if (held < 1) {
        lua_pop(L, 1);
        return false;
    }
    setHeldReferences(L, objectId, held - 1);
    return true;
}

int toluafix_refFunction(lua_State* L, int index, int def) {
    (void)def;
    if (!lua_isfunction(L, index))
        return 0;
    if (s_functionRefId == INT_MAX)
        return 0; // ids are never reused, so the space can run out
    index = toluafix_absIndex(L, index);
    ++s_functionRefId;
    toluafix_pushRegistryTable(L, TOLUA_REFID_FUNCTION_MAPPING);
    lua_pushinteger(L, s_functionRefId);
    lua_pushvalue(L, index);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return s_functionRefId;
}

void toluafix_pushFunctionByRefid(lua_State* L, int refid) {
    toluafix_pushRegistryTable(L, TOLUA_REFID_FUNCTION_MAPPING);
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void toluafix_releaseFunctionRefid(lua_State* L, int refid) {
    toluafix_pushRegistryTable(L, TOLUA_REFID_FUNCTION_MAPPING);
    lua_pushinteger(L, refid);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

int toluafix_checkFunction(lua_State* L, int index, const char* type, int def, tolua_Error* err) {
    (void)type;
    (void)def;
    if (index > 0 && lua_gettop(L) >= index && lua_isfunction(L, index))
        return 1;
    if (err) {
        err->index = index;
        err->array = 0;
        err->type = "[not function]";
    }
    return 0;
}
