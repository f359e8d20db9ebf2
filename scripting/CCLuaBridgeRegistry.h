#ifndef SCRIPTING_CC_LUA_BRIDGE_REGISTRY_H
#define SCRIPTING_CC_LUA_BRIDGE_REGISTRY_H

#include <functional>
#include <map>
#include <string>

#include "CCLuaBridgeValue.h"

namespace engine {

// The native classes whose static methods scripts may call by name through
// CCLuaObjcBridge.callStaticMethod. Only what is registered here is callable: an allow-list, never
// a lookup of arbitrary symbols.
//
// A method name follows selector naming: "name" takes no argument, "name:" takes one dictionary.
// Each method states its return type as a type encoding: "v" nothing, "@" an object (any
// CCLuaBridgeValue), "c" a boolean, "i" an int, "f" a float; any other encoding is accepted at
// registration and reported to scripts as an unsupported return type (nil).
class CCLuaBridgeRegistry {
public:
    // args: the dictionary built from the script's table for "name:" methods, null otherwise.
    // A method reports failure by throwing a std::exception.
    using Method = std::function<CCLuaBridgeValue(const CCLuaBridgeValue* args)>;

    struct MethodInfo {
        std::string returnType;
        Method method;
    };

    static CCLuaBridgeRegistry* sharedRegistry();

    // Adds (or replaces) a class method; the class exists from its first method on.
    // False for an empty class name, an invalid method name or an empty function.
    bool registerMethod(const std::string& className, const std::string& methodName,
                        const std::string& returnType, Method method);
    // Removes a whole class (all its methods).
    void unregisterClass(const std::string& className);

    bool hasClass(const std::string& className) const;
    // The method of a class, or null.
    const MethodInfo* findMethod(const std::string& className, const std::string& methodName) const;

    // Selector naming: a letter or '_' first, then letters, digits, '_' and ':'.
    static bool isValidMethodName(const std::string& methodName);

private:
    std::map<std::string, std::map<std::string, MethodInfo>> m_classes;
};

} // namespace engine

#endif
