/*
 * Two script getters that read a text from the PlatformManager given as self and push it, or nil
 * when it is empty. Both go through managerSelf, which raises a script error for a wrong self or
 * an extra argument, so neither handles a null manager.
 */
#include "bindings/glue/platform_support.h"

#include <string>

namespace {

// The manager of a method without arguments, or an error raised in the script.
PlatformManager* managerSelf(lua_State* L, const char* name) {
    tolua_Error err;
    if (!toluafix_isusertype(L, 1, "PlatformManager", 0, &err) || !tolua_isnoobj(L, 2, &err))
        toluafix_functionError(L, name, &err);
    auto* self = static_cast<PlatformManager*>(toluafix_tousertype<PlatformManager>(L, 1, nullptr));
    if (!self)
        toluafix_selfError(L, name);
    return self;
}

int pushTextOrNil(lua_State* L, const std::string& text) {
    if (text.empty()) {
        lua_pushnil(L);
    } else {
        // Pushed with its length, so a zero byte inside the text does not cut it short.
        lua_pushlstring(L, text.data(), text.size());
    }
    return 1;
}

} // namespace

int tolua_game_PlatformManager_getUin00(lua_State* L) {
    return pushTextOrNil(L, managerSelf(L, "getUin")->getUin());
}

int tolua_game_PlatformManager_getSessionId00(lua_State* L) {
    return pushTextOrNil(L, managerSelf(L, "getSessionId")->getSessionId());
}
