#ifndef SCRIPTING_BINDINGS_PLATFORM_BINDINGS_H
#define SCRIPTING_BINDINGS_PLATFORM_BINDINGS_H

// Hand-written parts of the view, application, touch-dispatcher and image bindings, included by the
// generated engine module. The functions below replace the generated ones of the same name (their
// TOLUA_DISABLE guards are defined here) where the stock code would be unsafe:
//  * a touch delegate reaches scripts only as a value cast to "CCTouchDelegate" or "EGLTouchDelegate",
//    which holds the object's own address, not its interface part; the interface is recovered from a
//    live engine object, and anything else is ignored;
//  * the application is never deleted by scripts;
//  * image pixels are not zero-terminated, image data is read only from a light user datum, and images
//    are saved only inside the writable folder.

#include <lua.hpp>

#include <string>

#include "tolua/tolua_conversions.h"
#include "platform/CCApplication.h"
#include "platform/CCEGLViewProtocol.h"
#include "platform/CCImage.h"

// Enumeration arguments stay inside their enumerators' range.
template <> struct toluafix_EnumRange<engine::ResolutionPolicy> {
    static constexpr int min = engine::kResolutionExactFit;
    static constexpr int max = engine::kResolutionUnKnown;
};
template <> struct toluafix_EnumRange<engine::CCImage::EImageFormat> {
    static constexpr int min = engine::CCImage::kFmtJpg;
    static constexpr int max = engine::CCImage::kFmtUnKnown;
};
template <> struct toluafix_EnumRange<engine::CCImage::ETextAlign> {
    static constexpr int min = engine::CCImage::kAlignTopLeft;
    static constexpr int max = engine::CCImage::kAlignCenter;
};

// The application lives until the program ends: its collector (reached only when a script took
// ownership of the value) leaves it alone.
template <> inline void toluafix_deleteValue<engine::CCApplication>(lua_State*, engine::CCApplication*) {}

// The engine object whose address the user datum at the index holds, when the script host knows that
// object as alive; null for nil, for any other value and for an object that has died.
engine::CCObject* toluafix_liveObjectAt(lua_State* L, int index);

// The application, or null when none was made (tools, tests).
engine::CCApplication* toluafix_CCApplication_sharedApplication();

// Where a script may save a file: a relative name under the writable folder, an absolute path only
// when it lies inside it; "" for null, empty names, names with ".." segments and paths outside.
std::string toluafix_scriptSavePath(const char* path);

// CCImage::saveToFile for scripts, at toluafix_scriptSavePath of the path.
bool toluafix_CCImage_saveToFile(engine::CCImage* self, const char* path, bool toRGB);

#define TOLUA_DISABLE_tolua_engine_CCEGLViewProtocol_setTouchDelegate00
#define TOLUA_DISABLE_tolua_engine_CCApplication_delete00
#define TOLUA_DISABLE_tolua_engine_CCTouchDispatcher_addStandardDelegate00
#define TOLUA_DISABLE_tolua_engine_CCTouchDispatcher_addTargetedDelegate00
#define TOLUA_DISABLE_tolua_engine_CCImage_initWithImageData00
#define TOLUA_DISABLE_tolua_engine_CCImage_getData00
#define TOLUA_DISABLE_tolua_engine_CCImage_saveToFile00

int tolua_engine_CCEGLViewProtocol_setTouchDelegate00(lua_State* L);
int tolua_engine_CCApplication_delete00(lua_State* L);
int tolua_engine_CCTouchDispatcher_addStandardDelegate00(lua_State* L);
int tolua_engine_CCTouchDispatcher_addTargetedDelegate00(lua_State* L);
int tolua_engine_CCImage_initWithImageData00(lua_State* L);
int tolua_engine_CCImage_getData00(lua_State* L);
int tolua_engine_CCImage_saveToFile00(lua_State* L);

#endif
