/*
 * Binds the sharing and platform classes to Lua through tolua. Each binding checks the argument
 * types on the Lua stack, fetches the C++ object, calls it and pushes the result. The two getters
 * of the singletons take the class table as first argument, while the other functions need the
 * instance those getters return. tolua_platform_open registers the functions and constants and has
 * to run before a script uses them.
 */
#include "glue/PlatformScriptApi.h"

#include <string>

#include "tolua/tolua_conversions.h"
#include "glue/PlatformManager.h"
#include "glue/ShareSdkToLua.h"

namespace {

// ---- ShareSdkToLua

int ShareSdkToLua_getSingleton(lua_State* L) {
    tolua_Error err;
    // Index 1 must be the class table, as in ShareSdkToLua:getSingleton(), and isnoobj at index 2
    // refuses extra arguments.
    if (!tolua_isusertable(L, 1, "ShareSdkToLua", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        tolua_error(L, "#ferror in function 'getSingleton'.", &err);
        return 0;
    }
    tolua_pushusertype(L, ShareSdkToLua::getSingleton(), "ShareSdkToLua");
    return 1;
}

int ShareSdkToLua_SendShareInfo(lua_State* L) {
    tolua_Error err;
    // The 0 after each index means the argument has no default, so a call that leaves out the last
    // text is refused rather than filled in.
    if (!tolua_isusertype(L, 1, "ShareSdkToLua", 0, &err) || !tolua_isnumber(L, 2, 0, &err) ||
        !tolua_isstring(L, 3, 0, &err) || !tolua_isstring(L, 4, 0, &err) || !tolua_isstring(L, 5, 0, &err) ||
        !tolua_isstring(L, 6, 0, &err) || !tolua_isnoobj(L, 7, &err)) {
        tolua_error(L, "#ferror in function 'SendShareInfo'.", &err);
        return 0;
    }
    auto* self = static_cast<ShareSdkToLua*>(tolua_tousertype(L, 1, nullptr));
    const int target = toluafix_numberTo<int>(tolua_tonumber(L, 2, 0));
    // These pointers belong to Lua strings on the stack and hold until this function returns. A
    // null one may be passed on, since SendShareInfo treats it as empty.
    const char* content = tolua_tostring(L, 3, nullptr);
    const char* image = tolua_tostring(L, 4, nullptr);
    const char* title = tolua_tostring(L, 5, nullptr);
    const char* url = tolua_tostring(L, 6, nullptr);
    // Passing the type check does not prove that the pointer is non-null, so it is tested before
    // the call.
    if (!self) {
        tolua_error(L, "invalid 'self' in function 'SendShareInfo'", nullptr);
        return 0;
    }
    self->SendShareInfo(target, content, image, title, url);
    return 0;
}

// ---- PlatformManager

int PlatformManager_defaultManager(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "PlatformManager", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        tolua_error(L, "#ferror in function 'defaultManager'.", &err);
        return 0;
    }
    tolua_pushusertype(L, PlatformManager::defaultManager(), "PlatformManager");
    return 1;
}

// The instance of a method without arguments, or an error raised in the script.
PlatformManager* managerSelf(lua_State* L, const char* name) {
    // Callers use the result without a null test, so both failure branches have to leave through
    // the Lua error and must not return here. Methods that take arguments cannot use this helper,
    // because it refuses a second one.
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "PlatformManager", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        toluafix_functionError(L, name, &err);
    }
    auto* self = static_cast<PlatformManager*>(tolua_tousertype(L, 1, nullptr));
    if (!self)
        toluafix_selfError(L, name);
    return self;
}

// Lua counts an empty string as true, so nil lets a script write "if uin then" to test for a
// stored value. The explicit length keeps zero bytes inside the text.
void pushTextOrNil(lua_State* L, const std::string& text) {
    if (text.empty()) {
        lua_pushnil(L);
    } else {
        lua_pushlstring(L, text.data(), text.size());
    }
}

int PlatformManager_login(lua_State* L) {
    managerSelf(L, "login")->login();
    return 0;
}

int PlatformManager_logout(lua_State* L) {
    managerSelf(L, "logout")->logout();
    return 0;
}

int PlatformManager_getUin(lua_State* L) {
    pushTextOrNil(L, managerSelf(L, "getUin")->getUin());
    return 1;
}

int PlatformManager_getSessionId(lua_State* L) {
    pushTextOrNil(L, managerSelf(L, "getSessionId")->getSessionId());
    return 1;
}

int PlatformManager_getChannelId(lua_State* L) {
    // Pushed even when empty: here a script gets "" where getUin and getSessionId would give nil.
    const std::string channel = managerSelf(L, "getChannelId")->getChannelId();
    lua_pushlstring(L, channel.data(), channel.size());
    return 1;
}

struct SConstant {
    const char* name;
    int value;
};

// Three groups share this table and their values overlap: 1 is SharePlatTypeSinaWeibo,
// ShareContentTypeImage and ShareResponseStateSuccess. The platform numbers have gaps (29, 31 to
// 33, 41 to 98), so they cannot be derived from the position in the list.
const SConstant kShareConstants[] = {
    {"SharePlatTypeSinaWeibo", 1},     {"SharePlatTypeTencentWeibo", 2},   {"SharePlatTypeSohuWeibo", 3},
    {"SharePlatType163Weibo", 4},      {"SharePlatTypeDouBan", 5},         {"SharePlatTypeQZone", 6},
    {"SharePlatTypeRenren", 7},        {"SharePlatTypeKaixin", 8},         {"SharePlatTypePengyou", 9},
    {"SharePlatTypeFacebook", 10},     {"SharePlatTypeTwitter", 11},       {"SharePlatTypeEvernote", 12},
    {"SharePlatTypeFoursquare", 13},   {"SharePlatTypeGooglePlus", 14},    {"SharePlatTypeInstagram", 15},
    {"SharePlatTypeLinkedIn", 16},     {"SharePlatTypeTumblr", 17},        {"SharePlatTypeMail", 18},
    {"SharePlatTypeSMS", 19},          {"SharePlatTypeAirPrint", 20},      {"SharePlatTypeCopy", 21},
    {"SharePlatTypeWeixiSession", 22}, {"SharePlatTypeWeixiTimeline", 23}, {"SharePlatTypeQQ", 24},
    {"SharePlatTypeInstapaper", 25},   {"SharePlatTypePocket", 26},        {"SharePlatTypeYouDaoNote", 27},
    {"SharePlatTypeSohuKan", 28},      {"SharePlatTypePinterest", 30},     {"SharePlatTypeFlickr", 34},
    {"SharePlatTypeDropbox", 35},      {"SharePlatTypeVKontakte", 36},     {"SharePlatTypeWeixiFav", 37},
    {"SharePlatTypeYiXinSession", 38}, {"SharePlatTypeYiXinTimeline", 39}, {"SharePlatTypeYiXinFav", 40},
    {"SharePlatTypeAny", 99},          {"ShareContentTypeText", 0},        {"ShareContentTypeImage", 1},
    {"ShareContentTypeNews", 2},       {"ShareContentTypeMusic", 3},       {"ShareContentTypeVideo", 4},
    {"ShareContentTypeApp", 5},        {"ShareContentTypeNonGif", 6},      {"ShareContentTypeGif", 7},
    {"ShareContentTypeFile", 8},       {"ShareResponseStateBegin", 0},     {"ShareResponseStateSuccess", 1},
    {"ShareResponseStateFail", 2},     {"ShareResponseStateCancel", 3},
};

} // namespace

int tolua_platform_open(lua_State* L) {
    tolua_open(L);
    // The type names come before the classes, because tolua_cclass looks up the metatables created
    // here.
    tolua_usertype(L, "ShareSdkToLua");
    tolua_usertype(L, "PlatformManager");
    // A null name stands for the global table, so what is registered up to the last
    // tolua_endmodule becomes global unless a nested module is open.
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);

    // Same numbers as the engine module's copy of these constants; a table that exists is reused.
    tolua_module(L, "cn", 0);
    tolua_beginmodule(L, "cn");
    tolua_module(L, "sharesdk", 0);
    tolua_beginmodule(L, "sharesdk");
    for (const SConstant& c : kShareConstants)
        tolua_constant(L, c.name, c.value);
    // One end closes sharesdk and the other cn. With one missing, the classes below would land
    // inside cn instead of among the globals.
    tolua_endmodule(L);
    tolua_endmodule(L);

    // No base class and no collector function: Lua holds a plain pointer and does not free the
    // singleton, which stays with the C++ side. The same holds for PlatformManager.
    tolua_cclass(L, "ShareSdkToLua", "ShareSdkToLua", "", nullptr);
    tolua_beginmodule(L, "ShareSdkToLua");
    tolua_function(L, "getSingleton", ShareSdkToLua_getSingleton);
    tolua_function(L, "SendShareInfo", ShareSdkToLua_SendShareInfo);
    tolua_endmodule(L);

    tolua_cclass(L, "PlatformManager", "PlatformManager", "", nullptr);
    tolua_beginmodule(L, "PlatformManager");
    tolua_function(L, "defaultManager", PlatformManager_defaultManager);
    tolua_function(L, "login", PlatformManager_login);
    tolua_function(L, "logout", PlatformManager_logout);
    tolua_function(L, "getUin", PlatformManager_getUin);
    tolua_function(L, "getSessionId", PlatformManager_getSessionId);
    tolua_function(L, "getChannelId", PlatformManager_getChannelId);
    tolua_endmodule(L);

    tolua_endmodule(L);
    return 1;
}
