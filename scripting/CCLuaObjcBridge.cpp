/*
 * Lets scripts call registered native static methods by class and method name, and converts the
 * values that cross. callStaticMethod validates its arguments, finds the method, builds an
 * argument dictionary, runs the method and pushes a flag with the result or an error code, so a
 * script sees these failures as return values. Script functions in the arguments cross as integer
 * ids, which lua_bridge_retain_function keeps with their retain counts in two registry tables.
 */
#include "CCLuaObjcBridge.h"

#include <exception>
#include <string>

#include "CCLuaBridgeRegistry.h"
#include "platform/CCCommon.h"
#include "tolua/tolua_fix.h"

namespace {

// Keyed by the function itself and holding its id; the table below is keyed by that id and holds
// the count.
const char* const kFunctionIdTable = "lua_bridge_function_id";
const char* const kFunctionRetainTable = "lua_bridge_function_id_retain";
// Incremented before use, so 0 stays free to mean no id.
int s_bridgeFunctionId = 0;

int pushFailure(lua_State* L, int code) {
    lua_pushboolean(L, 0);
    lua_pushinteger(L, code);
    return 2;
}

std::string textAt(lua_State* L, int index) {
    size_t len = 0;
    const char* s = lua_tolstring(L, index, &len);
    return s ? std::string(s, len) : std::string();
}

// The argument dictionary from the script's table. Keys are texts; a number key is taken as its
// text form (converted on a copy, so the table walk is not disturbed); other keys are skipped.
engine::CCLuaBridgeValue dictionaryFromTable(lua_State* L, int table) {
    using engine::CCLuaBridgeValue;
    CCLuaBridgeValue dict = CCLuaBridgeValue::dictionary({});
    lua_pushnil(L);
    // The walk pushes onto the stack, so table must be an absolute index; callStaticMethod passes
    // 3.
    while (lua_next(L, table)) { // key value
        const int keyType = lua_type(L, -2);
        if (keyType == LUA_TSTRING || keyType == LUA_TNUMBER) {
            lua_pushvalue(L, -2);
            std::string key = textAt(L, -1);
            lua_pop(L, 1);
            switch (lua_type(L, -1)) {
            case LUA_TBOOLEAN:
                dict.set(key, CCLuaBridgeValue::boolean(lua_toboolean(L, -1) != 0));
                break;
            case LUA_TNUMBER:
                // Numbers narrow to float, so 16777217 reaches the method as 16777216.
                dict.set(key, CCLuaBridgeValue::number(static_cast<float>(lua_tonumber(L, -1))));
                break;
            case LUA_TSTRING:
                dict.set(key, CCLuaBridgeValue::string(textAt(L, -1)));
                break;
            case LUA_TFUNCTION:
                // Each occurrence adds a retain: one function stored under two keys gives the same
                // id twice and a count raised by two.
                dict.set(key, CCLuaBridgeValue::integer(lua_bridge_retain_function(L, -1, nullptr)));
                break;
            default:
                break;
            }
        }
        // Drops the value but keeps the key, which lua_next needs to find the next entry.
        lua_pop(L, 1);
    }
    return dict;
}

// Native dictionaries nest without limit; scripts get the first levels and nil below.
const int kMaxValueDepth = 64;

// Every type pushes exactly one value, which the lua_rawset for the enclosing table relies on.
void pushBridgeValue(lua_State* L, const engine::CCLuaBridgeValue& value, int depth) {
    using Type = engine::CCLuaBridgeValue::Type;
    switch (value.type()) {
    case Type::Null:
        lua_pushnil(L);
        break;
    case Type::Bool:
        lua_pushboolean(L, value.boolValue() ? 1 : 0);
        break;
    case Type::Int:
        lua_pushinteger(L, value.intValue());
        break;
    case Type::Float:
        lua_pushnumber(L, value.floatValue());
        break;
    case Type::String:
    case Type::Object:
        lua_pushlstring(L, value.stringValue().data(), value.stringValue().size());
        break;
    case Type::Dictionary:
        // Depths 0 to 63 become tables and depth 64 becomes nil. The three slots are for the
        // table, a key and its value.
        if (depth >= kMaxValueDepth || !lua_checkstack(L, 3)) {
            lua_pushnil(L);
            break;
        }
        lua_newtable(L);
        for (const auto& entry : value.dictionaryValue()) {
            lua_pushlstring(L, entry.first.data(), entry.first.size());
            pushBridgeValue(L, entry.second, depth + 1);
            lua_rawset(L, -3);
        }
        break;
    }
}

} // namespace

namespace engine {

int CCLuaObjcBridge::callStaticMethod(lua_State* L) {
    // A call without arguments must still pass nil as the third value. Numbers pass lua_isstring
    // and are used as their text.
    if (lua_gettop(L) != 3 || !lua_isstring(L, 1) || !lua_isstring(L, 2)) {
        return pushFailure(L, kLuaBridgeErrorInvalidParameters);
    }
    const std::string className = textAt(L, 1);
    const bool hasArgs = lua_istable(L, 3);
    std::string methodName = textAt(L, 2);
    // With a table, "run" is looked up as "run:", so the two forms are registered separately.
    if (hasArgs)
        methodName += ":";

    CCLuaBridgeRegistry* registry = CCLuaBridgeRegistry::sharedRegistry();
    // The order of the tests decides the code: -2 for an unknown class, -3 for a malformed name,
    // -5 for a well-formed name that is not registered.
    if (!registry->hasClass(className))
        return pushFailure(L, kLuaBridgeErrorClassNotFound);
    if (!CCLuaBridgeRegistry::isValidMethodName(methodName))
        return pushFailure(L, kLuaBridgeErrorMethodNotFound);
    const CCLuaBridgeRegistry::MethodInfo* info = registry->findMethod(className, methodName);
    if (!info)
        return pushFailure(L, kLuaBridgeErrorMethodSignature);

    CCLuaBridgeValue args;
    // Built only after the look-up has succeeded, so a refused call retains no script functions.
    if (hasArgs)
        args = dictionaryFromTable(L, 3);

    // Copies: the method may change the registry while it runs.
    const std::string returnType = info->returnType;
    const CCLuaBridgeRegistry::Method method = info->method;
    CCLuaBridgeValue result;
    try {
        result = method(hasArgs ? &args : nullptr);
    } catch (const std::exception& e) {
        CCLog("EXCEPTION THROW: %s", e.what());
        return pushFailure(L, kLuaBridgeErrorExceptionOccurred);
    }

    lua_pushboolean(L, 1);
    if (returnType.empty() || returnType == "v") {
        lua_pushnil(L);
    } else if (returnType == "@") {
        pushObjcValue(L, result);
    } else if (returnType == "c") {
        lua_pushboolean(L, result.boolValue() ? 1 : 0);
    } else if (returnType == "i") {
        lua_pushinteger(L, result.intValue());
    } else if (returnType == "f") {
        lua_pushnumber(L, result.floatValue());
    } else {
        // The method has already run, so the script still gets true, with nil as the result.
        CCLog("not support return type = %s", returnType.c_str());
        lua_pushnil(L);
    }
    return 2;
}

} // namespace engine

void registerObjcBridge(lua_State* L) {
    lua_newtable(L);
    lua_pushstring(L, "callStaticMethod");
    lua_pushcfunction(L, engine::CCLuaObjcBridge::callStaticMethod);
    lua_rawset(L, -3);
    lua_setglobal(L, "CCLuaObjcBridge");
}

int lua_bridge_retain_function(lua_State* L, int index, int* retainCount) {
    // Made absolute because the pushes below would shift a relative index.
    index = toluafix_absIndex(L, index);
    if (!lua_isfunction(L, index))
        return 0;
    const int top = lua_gettop(L);

    toluafix_pushRegistryTable(L, kFunctionIdTable);
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    int id = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : 0;
    lua_pop(L, 1);
    if (id == 0) {
        id = ++s_bridgeFunctionId;
        lua_pushvalue(L, index);
        lua_pushinteger(L, id);
        lua_rawset(L, -3);
    }

    toluafix_pushRegistryTable(L, kFunctionRetainTable);
    lua_pushinteger(L, id);
    lua_rawget(L, -2);
    int count = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : 0;
    lua_pop(L, 1);
    ++count;
    lua_pushinteger(L, id);
    lua_pushinteger(L, count);
    lua_rawset(L, -3);

    // Drops both registry tables, so a caller's relative index, such as the -1 in
    // dictionaryFromTable, still names the same value.
    lua_settop(L, top);
    if (retainCount)
        *retainCount = count;
    return id;
}

void pushObjcValue(lua_State* L, const engine::CCLuaBridgeValue& value) {
    pushBridgeValue(L, value, 0);
}
