#include "tolua/tolua_conversions.h"

#include <cstdio>
#include <cstring>

#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"

int toluafix_isusertype(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    const int at = toluafix_absIndex(L, lo);
    if (lua_type(L, at) != LUA_TUSERDATA || !lua_getmetatable(L, at))
        return tolua_isusertype(L, lo, type, def, err);
    // The answer for the value's class table and the name, out of the scripts' reach.
    const toluafix_TypeAnswer* known = toluafix_knownTypeAnswer(lua_topointer(L, -1), type);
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

bool toluafix_isOwnValue(lua_State* L, int narg, const void* address) {
    narg = toluafix_absIndex(L, narg);
    const int type = lua_type(L, narg);
    if (type == LUA_TTABLE) {
        // As the runtime's fetch finds it.
        lua_getfield(L, narg, ".c_instance");
        const bool own = lua_type(L, -1) == LUA_TUSERDATA && toluafix_isOwnValue(L, -1, address);
        lua_pop(L, 1);
        return own;
    }
    if (type != LUA_TUSERDATA || !lua_getmetatable(L, narg))
        return false;
    if (const toluafix_TypeAnswer* known = toluafix_knownTypeAnswer(lua_topointer(L, -1), nullptr)) {
        const bool own = known->box && toluafix_knownBoxValue(*known, address) == lua_touserdata(L, narg);
        lua_pop(L, 1);
        return own;
    }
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

void toluafix_valueError(lua_State* L, int narg, const char* type, const char* functionName) {
    if (functionName)
        toluafix_notOfTypeError(L, narg, type, functionName);
    tolua_Error err;
    err.index = narg;
    err.array = 0;
    err.type = type;
    tolua_error(L, "#vinvalid type in variable assignment.", &err);
}

void toluafix_functionError(lua_State* L, const char* functionName, tolua_Error* err) {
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
    tolua_error(L, message, nullptr);
}

engine::CCString* toluafix_CCString_createWithData(const unsigned char* data, unsigned long length) {
    if (!data)
        return nullptr;
    // Script texts end with a zero byte, and the string ends at the first zero byte anyway.
    const unsigned long available = std::strlen(reinterpret_cast<const char*>(data));
    return engine::CCString::createWithData(data, length < available ? length : available);
}

namespace {

const char* const kLentValuesKey = "toluafix_lent_values";
const char* const kKeptValuesKey = "toluafix_kept_values";

} // namespace

bool toluafix_isLentValue(lua_State* L, int narg) {
    if (lua_type(L, narg) != LUA_TUSERDATA)
        return false;
    narg = narg < 0 ? lua_gettop(L) + narg + 1 : narg;
    lua_getfield(L, LUA_REGISTRYINDEX, kLentValuesKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushvalue(L, narg);
    lua_rawget(L, -2);
    const bool lent = lua_toboolean(L, -1) != 0;
    lua_pop(L, 2);
    return lent;
}

void toluafix_markLentValue(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA)
        return;
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    toluafix_pushWeakKeyRegistryTable(L, kLentValuesKey);
    lua_pushvalue(L, index);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

int toluafix_textLength(lua_State* L, int narg, const char* bytes, int count) {
    size_t length = 0;
    const char* text = lua_type(L, narg) == LUA_TSTRING ? lua_tolstring(L, narg, &length) : nullptr;
    if (!bytes || text != bytes || count <= 0)
        return count;
    return static_cast<size_t>(count) > length ? static_cast<int>(length) : count;
}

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
