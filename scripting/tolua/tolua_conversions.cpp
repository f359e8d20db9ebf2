/*
 * Decides whether a script value really stands for a native object of a given class, and raises
 * the binding errors when an argument does not fit. A type check takes the value's metatable to
 * the state's answer store and learns the answer when the store has none; the ownership test
 * compares the value with the one its class box lists for the address. Tables in the Lua registry
 * tie array tables to the values they were made for and keep borrowed values alive. Relative stack
 * indexes are made absolute before a push can shift them.
 */
#include "tolua/tolua_conversions.h"

#include <cstdio>
#include <cstring>

#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"

void toluafix_pushInstance(lua_State* L, int narg) {
    narg = toluafix_absIndex(L, narg);
    lua_pushliteral(L, ".c_instance");
    lua_rawget(L, narg);
}

// The stack height is the same on return either way: lua_replace pops the instance into the
// table's slot, and on failure the table stays where it was.
bool toluafix_takeInstance(lua_State* L, int narg) {
    narg = toluafix_absIndex(L, narg);
    toluafix_pushInstance(L, narg);
    if (lua_type(L, -1) != LUA_TUSERDATA) {
        lua_pop(L, 1);
        return false;
    }
    lua_replace(L, narg);
    return true;
}

// Only a full user datum with a metatable uses the stored answers. Everything else, such as nil or
// a number, goes to the runtime's check, the only place where def counts. A table with an instance
// is replaced in its stack slot, so later fetches of the same argument see the user datum.
int toluafix_isusertype(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    const int at = toluafix_absIndex(L, lo);
    // A table made with tolua.inherit stands for its instance, read raw: a metamethod would run script
    // code in the middle of a call's checks.
    if (lua_type(L, at) == LUA_TTABLE && !toluafix_takeInstance(L, at)) {
        err->index = lo;
        err->array = 0;
        err->type = type;
        return 0;
    }
    if (lua_type(L, at) != LUA_TUSERDATA || !lua_getmetatable(L, at))
        return tolua_isusertype(L, lo, type, def, err);
    // The answer for the value's class table and the name, out of the scripts' reach.
    const toluafix_TypeAnswer* known = toluafix_knownTypeAnswer(lua_topointer(L, -1), type);
    // The metatable is still on top here. Only the known path pops it below, so this code relies
    // on toluafix_learnTypeAnswer to take it off.
    const int answer = known ? known->answer : toluafix_learnTypeAnswer(L, at, type, err);
    if (known)
        lua_pop(L, 1);
    if (!answer) {
        err->index = lo;
        err->array = 0;
        err->type = type;
    }
    return answer;
}

// A table is judged by its instance; the recursion goes one level deep, since it is entered only
// for a user datum. A value without a metatable belongs to no class and is never its own.
bool toluafix_isOwnValue(lua_State* L, int narg, const void* address) {
    narg = toluafix_absIndex(L, narg);
    const int type = lua_type(L, narg);
    if (type == LUA_TTABLE) {
        toluafix_pushInstance(L, narg);
        const bool own = lua_type(L, -1) == LUA_TUSERDATA && toluafix_isOwnValue(L, -1, address);
        lua_pop(L, 1);
        return own;
    }
    if (type != LUA_TUSERDATA || !lua_getmetatable(L, narg))
        return false;
    // No type name is given because only the class's box matters here, not whether the class
    // passes as some type.
    if (const toluafix_TypeAnswer* known = toluafix_knownTypeAnswer(lua_topointer(L, -1), nullptr)) {
        const bool own = known->box && toluafix_knownBoxValue(*known, address) == lua_touserdata(L, narg);
        lua_pop(L, 1);
        return own;
    }
    // The metatable counts in top, so settop(top - 1) drops it along with the box and the entry.
    // With 3 values at the start, the metatable is at 4, the box at 5 and the entry at 6, and the
    // stack ends at 3 again.
    const int top = lua_gettop(L);
    toluafix_pushClassBox(L, top);
    bool own = false;
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, const_cast<void*>(address));
        lua_rawget(L, -2);
        own = lua_rawequal(L, -1, narg) != 0;
    }
    lua_settop(L, top - 1);
    return own;
}

namespace {

// Registry table array table -> the user datum it was made for (weak keys and values).
const char* const kArrayOwnersKey = "toluafix_array_owners";

// The address an array table names (".self"), or null.
void* arrayAddress(lua_State* L, int table) {
    lua_pushliteral(L, ".self");
    lua_rawget(L, table);
    void* address = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : nullptr;
    lua_pop(L, 1);
    return address;
}

} // namespace

void toluafix_recordArrayTable(lua_State* L, int tableIndex, int ownerIndex) {
    tableIndex = toluafix_absIndex(L, tableIndex);
    ownerIndex = toluafix_absIndex(L, ownerIndex);
    if (lua_type(L, tableIndex) != LUA_TTABLE || lua_type(L, ownerIndex) != LUA_TUSERDATA)
        return;
    // The block of a tolua user datum starts with the object's address.
    void* address = *static_cast<void**>(lua_touserdata(L, ownerIndex));
    if (!address || arrayAddress(L, tableIndex) != address)
        return;
    lua_getfield(L, LUA_REGISTRYINDEX, kArrayOwnersKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        // The new table is stored through a copy, so that the original stays on the stack for the
        // lookup below, just as when the registry already had it.
        toluafix_newWeakTable(L, "kv");
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kArrayOwnersKey);
    }
    // The first value a table was made for stays its owner.
    lua_pushvalue(L, tableIndex);
    lua_rawget(L, -2);
    const bool recorded = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!recorded) {
        lua_pushvalue(L, tableIndex);
        lua_pushvalue(L, ownerIndex);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// On success exactly one value is left on the stack, which the caller pops. Each failing path
// removes what it pushed.
bool toluafix_pushArrayOwner(lua_State* L) {
    if (lua_type(L, 1) != LUA_TTABLE)
        return false;
    void* address = arrayAddress(L, 1);
    if (!address)
        return false;
    lua_getfield(L, LUA_REGISTRYINDEX, kArrayOwnersKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushvalue(L, 1);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    // The value's own check (toluafix_arraySelf) tells whether it is still the push's for the address.
    if (lua_type(L, -1) != LUA_TUSERDATA || *static_cast<void**>(lua_touserdata(L, -1)) != address) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// Self must pass three tests: it is of the collector's type, it is of the class its address is
// owned under, and its box does not list a different value for that address. An address without an
// owner entry gives nil, which the second registry lookup turns into nil again, so the name test
// fails.
void* toluafix_collectable(lua_State* L, const char* type) {
    if (lua_type(L, 1) != LUA_TUSERDATA)
        return nullptr;
    void* address = *static_cast<void**>(lua_touserdata(L, 1));
    tolua_Error err;
    if (!address || !toluafix_isusertype(L, 1, type, 0, &err))
        return nullptr;
    // Owned: registry.tolua_gc[address] is the class it was owned as, which self must be of.
    lua_pushliteral(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return nullptr;
    }
    lua_pushlightuserdata(L, address);
    // The entry is a class table, and the registry maps that table to its type name, hence the
    // second lookup.
    lua_rawget(L, -2);
    lua_rawget(L, LUA_REGISTRYINDEX);
    // Not the cached check: the name is the registry's, not a literal.
    const bool owned = lua_type(L, -1) == LUA_TSTRING && tolua_isusertype(L, 1, lua_tostring(L, -1), 0, &err);
    lua_pop(L, 2);
    if (!owned || !lua_getmetatable(L, 1))
        return nullptr;
    toluafix_pushClassBox(L, -1);
    bool another = false;
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, address);
        lua_rawget(L, -2);
        // An empty entry is accepted, since the box may have let the value go before its collector
        // runs. Only another value listed for the address refuses, as the object is then that
        // value's to free.
        another = !lua_isnil(L, -1) && !lua_rawequal(L, -1, 1);
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return another ? nullptr : address;
}

void toluafix_dropCollection(lua_State* L, const void* address) {
    lua_pushliteral(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, const_cast<void*>(address));
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// The number 12 passes without a look at the dictionary. The text "12" passes tolua_isnumber too,
// but is refused when the dictionary's keys are texts; with a null dictionary or another key kind
// it passes.
int toluafix_isintkey(lua_State* L, int narg, tolua_Error* err) {
    if (!tolua_isnumber(L, narg, 0, err))
        return 0;
    if (lua_type(L, narg) != LUA_TSTRING)
        return 1;
    // Self passed its check before this argument is looked at.
    auto* dict = static_cast<engine::CCDictionary*>(toluafix_tousertype<engine::CCDictionary>(L, 1, nullptr));
    if (dict && dict->getDictType() == engine::CCDictionary::kCCDictStr) {
        err->index = narg;
        err->array = 0;
        err->type = "number";
        return 0;
    }
    return 1;
}

void toluafix_indexError(lua_State* L, int narg, const char* functionName) {
    toluafix_notOfTypeError(L, narg, "index in range", functionName);
}

void toluafix_notOfTypeError(lua_State* L, int narg, const char* type, const char* functionName) {
    tolua_Error err;
    err.index = narg;
    err.array = 0;
    err.type = type;
    toluafix_functionError(L, functionName, &err);
}

// The length comes from Lua, which counts zero bytes: "ab\0c" has length 4, and the search finds
// the zero at offset 2. A value that is neither text nor number gives null and passes.
void toluafix_checkNoZeroByte(lua_State* L, int narg, const char* functionName) {
    size_t length = 0;
    const char* text = lua_tolstring(L, narg, &length);
    if (text && std::memchr(text, 0, length))
        toluafix_notOfTypeError(L, narg, "string without zero bytes", functionName);
}

void toluafix_valueError(lua_State* L, int narg, const char* type, const char* functionName) {
    // This call does not return, so the assignment error below is reached only without a function
    // name.
    if (functionName)
        toluafix_notOfTypeError(L, narg, type, functionName);
    tolua_Error err;
    err.index = narg;
    err.array = 0;
    err.type = type;
    tolua_error(L, "#vinvalid type in variable assignment.", &err);
}

void toluafix_functionError(lua_State* L, const char* functionName, tolua_Error* err) {
    // The fixed text takes 23 of the 159 usable characters, so a function name longer than 136 is
    // cut by snprintf instead of overrunning the buffer.
    char message[160];
    std::snprintf(message, sizeof message, "#ferror in function '%s'.", functionName);
    tolua_error(L, message, err);
}

void toluafix_referenceError(lua_State* L, const char* functionName) {
    toluafix_notOfTypeError(L, 1, "CCObject retained by the script", functionName);
}

void toluafix_selfError(lua_State* L, const char* functionName) {
    char message[160];
    std::snprintf(message, sizeof message, "invalid 'self' in function '%s'", functionName);
    // Without a leading "#" tolua_error raises the message as it is and reads no record, so null
    // will do.
    tolua_error(L, message, nullptr);
}

// The data must end with a zero byte, since strlen runs before length is considered. For "abc", a
// length of 10 becomes 3 and a length of 2 stays 2.
engine::CCString* toluafix_CCString_createWithData(const unsigned char* data, unsigned long length) {
    if (!data)
        return nullptr;
    // Script texts end with a zero byte, and the string ends at the first zero byte anyway.
    const unsigned long available = std::strlen(reinterpret_cast<const char*>(data));
    return engine::CCString::createWithData(data, length < available ? length : available);
}

namespace {

const char* const kLentValuesKey = "toluafix_lent_values";
// Registry table user datum -> the value it keeps alive. Its keys are weak, so the table itself
// does not hold the user datum.
const char* const kKeptValuesKey = "toluafix_kept_values";

} // namespace

bool toluafix_isLentValue(lua_State* L, int narg) {
    return toluafix_isMarkedValue(L, narg, kLentValuesKey);
}

void toluafix_markLentValue(lua_State* L, int index) {
    toluafix_markValue(L, index, kLentValuesKey);
}

// The count is cut only when bytes is the argument's own text, compared by pointer, because Lua's
// length says nothing about another buffer. With a text of 4 bytes, a count of 10 gives 4 and a
// count of 3 stays 3. The type is tested first, as lua_tolstring would turn a number on the stack
// into a string.
int toluafix_textLength(lua_State* L, int narg, const char* bytes, int count) {
    size_t length = 0;
    const char* text = lua_type(L, narg) == LUA_TSTRING ? lua_tolstring(L, narg, &length) : nullptr;
    if (!bytes || text != bytes || count <= 0)
        return count;
    return static_cast<size_t>(count) > length ? static_cast<int>(length) : count;
}

// Both indexes are resolved before the registry table is pushed, which would shift negative ones.
// If the object is not a full user datum, nothing is kept.
void toluafix_keepWith(lua_State* L, int objectIndex, int valueIndex) {
    objectIndex = objectIndex < 0 ? lua_gettop(L) + objectIndex + 1 : objectIndex;
    valueIndex = valueIndex < 0 ? lua_gettop(L) + valueIndex + 1 : valueIndex;
    if (lua_type(L, objectIndex) != LUA_TUSERDATA)
        return;
    toluafix_pushWeakKeyRegistryTable(L, kKeptValuesKey);
    lua_pushvalue(L, objectIndex);
    lua_pushvalue(L, valueIndex);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}
