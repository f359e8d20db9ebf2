#ifndef SCRIPTING_CC_LUA_OBJC_BRIDGE_H
#define SCRIPTING_CC_LUA_OBJC_BRIDGE_H

// The script bridge to the platform's classes: the global table "CCLuaObjcBridge" whose function
// "callStaticMethod" (class name, method name, argument table or nil) calls a static method of a
// class registered in CCLuaBridgeRegistry and returns true and the result, or false and a code.

#include <lua.hpp>

#include "CCLuaBridgeValue.h"

namespace engine {

class CCLuaObjcBridge {
public:
    enum {
        kLuaBridgeErrorInvalidParameters = -1,
        kLuaBridgeErrorClassNotFound = -2,
        kLuaBridgeErrorMethodNotFound = -3,
        kLuaBridgeErrorExceptionOccurred = -4,
        kLuaBridgeErrorMethodSignature = -5,
    };

    // Script function: callStaticMethod(className, methodName, args).
    static int callStaticMethod(lua_State* L);
};

} // namespace engine

// Creates the global table "CCLuaObjcBridge" with "callStaticMethod".
void registerObjcBridge(lua_State* L);

// Gives the script function at index a bridge function id (the same id for the same function,
// process-wide counter from 1) and adds one to its retain count; returns the id and, when
// retainCount is not null, the new count. 0 when the value is not a function.
int lua_bridge_retain_function(lua_State* L, int index, int* retainCount);

// Pushes a bridge value as a script value: nil; booleans, integers and floats as themselves;
// texts as strings; dictionaries as tables (nested ones nested); other objects as their description.
void pushObjcValue(lua_State* L, const engine::CCLuaBridgeValue& value);

#endif
