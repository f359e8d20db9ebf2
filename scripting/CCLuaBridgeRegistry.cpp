/*
 * Keeps a two-level map from class name to method name to a stored function and its return type.
 * registerMethod checks the names and fills the map, and unregisterClass drops a class with its
 * methods. findMethod hands out the stored entry, and calling the function is left to whoever
 * looked it up.
 */
#include "CCLuaBridgeRegistry.h"

#include <cctype>

namespace engine {

CCLuaBridgeRegistry* CCLuaBridgeRegistry::sharedRegistry() {
    static CCLuaBridgeRegistry registry;
    return &registry;
}

bool CCLuaBridgeRegistry::isValidMethodName(const std::string& name) {
    if (name.empty())
        return false;
    const unsigned char first = static_cast<unsigned char>(name[0]);
    if (!std::isalpha(first) && first != '_')
        return false;
    for (char ch : name) {
        // The ctype functions need a non-negative value, hence the cast. Colons are free after the
        // first character, so "a:b:" passes, while ":a" and "9a" fail.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (!std::isalnum(c) && c != '_' && c != ':')
            return false;
    }
    return true;
}

bool CCLuaBridgeRegistry::registerMethod(const std::string& className, const std::string& methodName,
                                         const std::string& returnType, Method method) {
    if (className.empty() || !isValidMethodName(methodName) || !method)
        return false;
    m_classes[className][methodName] = MethodInfo{returnType, std::move(method)};
    return true;
}

void CCLuaBridgeRegistry::unregisterClass(const std::string& className) {
    m_classes.erase(className);
}

bool CCLuaBridgeRegistry::hasClass(const std::string& className) const {
    return m_classes.find(className) != m_classes.end();
}

const CCLuaBridgeRegistry::MethodInfo* CCLuaBridgeRegistry::findMethod(const std::string& className,
                                                                       const std::string& methodName) const {
    auto cls = m_classes.find(className);
    if (cls == m_classes.end())
        return nullptr;
    // The result points into the map: adding other methods keeps it valid, registering the same
    // method again changes what it points to, and unregisterClass leaves it dangling.
    auto m = cls->second.find(methodName);
    return m == cls->second.end() ? nullptr : &m->second;
}

} // namespace engine
