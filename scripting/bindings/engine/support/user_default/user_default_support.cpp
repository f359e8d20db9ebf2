#include "bindings/engine/support/user_default/user_default_support.h"

#include <string>

#include "support/user_default/CCUserDefault.h"
#include "tolua/tolua_conversions.h"

using engine::CCUserDefault;

namespace {

// Self and the key, checked as the generated functions check them (a key with a zero byte refused),
// with valueArgs more string arguments; raises the function's argument or invalid-self error (does
// not return then).
CCUserDefault* selfAndKey(lua_State* L, const char* function, int valueArgs) {
    CCUserDefault* self = nullptr;
    tolua_Error err;
    bool ok =
        toluafix_isself<CCUserDefault>(L, "CCUserDefault", &err, &self) && tolua_isstring(L, 2, 0, &err);
    for (int i = 0; ok && i < valueArgs; ++i)
        ok = tolua_isstring(L, 3 + i, 0, &err);
    if (!ok || !tolua_isnoobj(L, 3 + valueArgs, &err))
        toluafix_functionError(L, function, &err);
    if (!self)
        toluafix_selfError(L, function);
    toluafix_checkNoZeroByte(L, 2, function);
    return self;
}

} // namespace

int tolua_engine_CCUserDefault_setStringForKey00(lua_State* L) {
    CCUserDefault* self = selfAndKey(L, "setStringForKey", 1);
    size_t length = 0;
    const char* bytes = lua_tolstring(L, 3, &length);
    // nil stores the empty string, as before.
    self->setStringForKey(lua_tostring(L, 2), bytes ? std::string(bytes, length) : std::string());
    return 0;
}

int tolua_engine_CCUserDefault_getStringForKey00(lua_State* L) {
    CCUserDefault* self = selfAndKey(L, "getStringForKey", 0);
    const std::string value = self->getStringForKey(lua_tostring(L, 2));
    lua_pushlstring(L, value.data(), value.size());
    return 1;
}
