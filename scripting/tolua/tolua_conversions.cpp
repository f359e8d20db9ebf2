#include "tolua/tolua_conversions.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"

int toluafix_answerKeyOf(const char* type) {
    // Keys count down from here, one per type name, far from the small integers scripts use.
    constexpr int kFirstKey = -0x40000000;
    static std::mutex mutex;
    static auto* keys = new std::unordered_map<std::string, int>();
    std::lock_guard<std::mutex> lock(mutex);
    const int next = kFirstKey - static_cast<int>(keys->size());
    return keys->emplace(type ? type : "", next).first->second;
}

int toluafix_isusertype(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    if (lua_type(L, lo) != LUA_TUSERDATA || !lua_getmetatable(L, lo))
        return tolua_isusertype(L, lo, type, def, err);
    // The answer is kept in the value's class table under the type name's key: true (or the class's
    // box table, toluafix_selfOwn) or false. Anything else there is no answer of ours.
    const int key = toluafix_answerKey(type);
    lua_rawgeti(L, -1, key);
    const int kind = lua_type(L, -1);
    if (kind == LUA_TTABLE || kind == LUA_TBOOLEAN) {
        const bool answer = kind == LUA_TTABLE || lua_toboolean(L, -1);
        lua_pop(L, 2);
        if (answer)
            return 1;
        err->index = lo;
        err->array = 0;
        err->type = type;
        return 0;
    }
    lua_pop(L, 1);
    const int answer = tolua_isusertype(L, lo, type, def, err);
    // Only the runtime's class tables keep answers (registry[class table] is the class name).
    lua_pushvalue(L, -1);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool isClass = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1);
    if (isClass) {
        lua_pushboolean(L, answer);
        lua_rawseti(L, -2, key);
    }
    lua_pop(L, 1);
    return answer;
}

namespace {
// Registry key of the interned name of the runtime's box tables.
char kBoxNameKey;
// Key under which a class table keeps its box table, found once.
char kBoxKey;

// Pushes the box table for values of the class table at index mt (absolute): the class's own, or the
// registry's for a type without one (as the runtime's push does); nil when there is none. A runtime
// class table (registry[class table] is the class name) keeps the answer under kBoxKey.
void pushBoxTable(lua_State* L, int mt) {
    lua_pushlightuserdata(L, &kBoxKey);
    lua_rawget(L, mt);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_pushlightuserdata(L, &kBoxNameKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_type(L, -1) != LUA_TSTRING) {
        lua_pop(L, 1);
        lua_pushliteral(L, "tolua_ubox");
        lua_pushlightuserdata(L, &kBoxNameKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushvalue(L, -1);
    lua_rawget(L, mt);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
    lua_replace(L, -2);
    if (!lua_istable(L, -1))
        return;
    lua_pushvalue(L, mt);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool isClass = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1);
    if (isClass) {
        lua_pushlightuserdata(L, &kBoxKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, mt);
    }
}
} // namespace

int toluafix_selfOwn(lua_State* L, const char* type, const void* address) {
    // A passing answer becomes the class's box table once that is known (still a true answer to
    // toluafix_isusertype), so the usual case takes one lookup for both. Relative indices only: every
    // step costs a call into the runtime.
    const int key = toluafix_answerKey(type);
    lua_rawgeti(L, -1, key);
    if (!lua_istable(L, -1)) {
        const bool passes = lua_type(L, -1) == LUA_TBOOLEAN && lua_toboolean(L, -1);
        lua_pop(L, 1);
        if (!passes)
            return -1;
        lua_pushlightuserdata(L, &kBoxKey);
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return -1;
        }
        lua_pushvalue(L, -1);
        lua_rawseti(L, -3, key);
    }
    if (!address) {
        lua_pop(L, 2);
        return 1;
    }
    lua_pushlightuserdata(L, const_cast<void*>(address));
    lua_rawget(L, -2);
    const int own = lua_rawequal(L, -1, 1) != 0;
    lua_pop(L, 3);
    return own;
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
    const int top = lua_gettop(L);
    pushBoxTable(L, top);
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

void toluafix_checkNoZeroByte(lua_State* L, int narg, const char* functionName) {
    size_t length = 0;
    const char* text = lua_tolstring(L, narg, &length);
    if (text && std::memchr(text, 0, length))
        toluafix_notOfTypeError(L, narg, "string without zero bytes", functionName);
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
