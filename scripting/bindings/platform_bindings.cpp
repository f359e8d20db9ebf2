/*
 * Lua entry points that check their arguments by type name before touching the engine, then read
 * them, reject a null self, and return the number of results they pushed. The delegate setters go
 * from a script value through toluafix_liveObjectAt to interfaceAt, so an interface pointer is
 * formed only for an object found in the registry's table of live objects. Image saving goes from
 * the script entry through toluafix_CCImage_saveToFile to toluafix_scriptSavePath, where an empty
 * path means refusal.
 */
#include "bindings/platform_bindings.h"

#include <cstring>
#include <string>

#include "platform/CCFileUtils.h"
#include "touch_dispatcher/CCTouchDelegateProtocol.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/EGLTouchDelegate.h"

using engine::CCApplication;
using engine::CCEGLViewProtocol;
using engine::CCFileUtils;
using engine::CCImage;
using engine::CCObject;
using engine::CCTouchDelegate;
using engine::CCTouchDispatcher;
using engine::EGLTouchDelegate;

// Walks the whole mapping and compares addresses, since the value offers an address and not the id
// the table is keyed by. The cost therefore grows with the number of recorded objects. The index
// is not used once something has been pushed, so a negative one works too.
engine::CCObject* toluafix_liveObjectAt(lua_State* L, int index) {
    // Light user data have a Lua type of their own and are turned away here.
    if (lua_type(L, index) != LUA_TUSERDATA)
        return nullptr;
    void* address = tolua_tousertype(L, index, nullptr);
    if (!address)
        return nullptr;
    // Every engine object that scripts have seen is recorded under its id until it dies. A value
    // cast to an interface type can hold any address (even a light user datum's), so nothing is
    // read through it before it is found there.
    const int top = lua_gettop(L);
    CCObject* found = nullptr;
    lua_pushstring(L, TOLUA_REFID_PTR_MAPPING);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            if (lua_islightuserdata(L, -1) && lua_touserdata(L, -1) == address) {
                // The cast is valid because the address equals the one recorded for an engine
                // object; before this match it is only a number to compare.
                found = static_cast<CCObject*>(address);
                break;
            }
            // Only the value is popped: lua_next needs the key left on top to find the following
            // entry.
            lua_pop(L, 1);
        }
    }
    // Leaving by break keeps the table, key and value on the stack, while a full walk leaves just
    // the table; resetting the top covers both, and a mapping that is not a table.
    lua_settop(L, top);
    return found;
}

engine::CCApplication* toluafix_CCApplication_sharedApplication() {
    return CCApplication::peekSharedApplication();
}

// A relative name is resolved and an absolute one is returned as given. With a writable path of
// "/data/files/" (12 characters), "/data/files/a.png" has a matching prefix and its rest, "a.png",
// is tested as a relative name. "/data/files2/a.png" differs at the twelfth character and gives
// "".
std::string toluafix_scriptSavePath(const char* path) {
    if (!path)
        return std::string();
    CCFileUtils* utils = CCFileUtils::sharedFileUtils();
    const std::string name(path);
    if (!utils->isAbsolutePath(name))
        return utils->fullPathForWritableName(name);
    const std::string writable = utils->getWritablePath();
    // The strict size test rejects the writable folder itself, which would leave no file name
    // after the prefix.
    const bool inside = name.size() > writable.size() && name.compare(0, writable.size(), writable) == 0;
    // The resolved result is used only as a verdict, so an absolute path obeys the same name rules
    // as a relative one.
    if (inside && !utils->fullPathForWritableName(name.substr(writable.size())).empty())
        return name;
    return std::string();
}

bool toluafix_CCImage_saveToFile(engine::CCImage* self, const char* path, bool toRGB) {
    if (!self)
        return false;
    const std::string fullPath = toluafix_scriptSavePath(path);
    // An empty path stops here, so the image is not asked to write and the script gets false.
    return !fullPath.empty() && self->saveToFile(fullPath.c_str(), toRGB);
}

namespace {

// The interface part of the live engine object at the index; null for nil and for anything else.
template <class Interface> Interface* interfaceAt(lua_State* L, int index) {
    CCObject* object = toluafix_liveObjectAt(L, index);
    // The interface may lie at an offset inside the object, so dynamic_cast finds it from the
    // object's run-time type and adjusts the pointer. Reinterpreting the raw address would call
    // through the wrong virtual table. An object without the interface gives null.
    return object ? dynamic_cast<Interface*>(object) : nullptr;
}

} // namespace

int tolua_engine_CCEGLViewProtocol_setTouchDelegate00(lua_State* L) {
    tolua_Error err;
    if (!toluafix_isusertype(L, 1, "CCEGLViewProtocol", 0, &err) ||
        !toluafix_isusertype(L, 2, "EGLTouchDelegate", 0, &err) || !tolua_isnoobj(L, 3, &err)) {
        toluafix_functionError(L, "setTouchDelegate", &err);
        return 0;
    }
    auto* self = static_cast<CCEGLViewProtocol*>(toluafix_tousertype<CCEGLViewProtocol>(L, 1, nullptr));
    if (!self)
        toluafix_selfError(L, "setTouchDelegate");
    // Null has to be told apart from an unusable value before interfaceAt, which answers null for
    // both: the first clears the delegate, the second must leave it alone.
    if (!tolua_tousertype(L, 2, nullptr)) {
        self->setTouchDelegate(nullptr); // nil (or a dead object's value): no one gets the touches
        return 0;
    }
    // When the value is no live object with this interface, the delegate set earlier stays in
    // place.
    if (EGLTouchDelegate* delegate = interfaceAt<EGLTouchDelegate>(L, 2))
        self->setTouchDelegate(delegate);
    return 0;
}

int tolua_engine_CCApplication_delete00(lua_State* L) {
    tolua_Error err;
    if (!toluafix_isusertype(L, 1, "CCApplication", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        toluafix_functionError(L, "delete", &err);
        return 0;
    }
    if (!tolua_tousertype(L, 1, nullptr))
        toluafix_selfError(L, "delete");
    // Raised even for a valid application value, so the script sees an error instead of a silent
    // no-op.
    tolua_error(L, "refused in function 'delete': the application lives until the program ends", nullptr);
    return 0;
}

int tolua_engine_CCTouchDispatcher_addStandardDelegate00(lua_State* L) {
    tolua_Error err;
    if (!toluafix_isusertype(L, 1, "CCTouchDispatcher", 0, &err) ||
        !toluafix_isusertype(L, 2, "CCTouchDelegate", 0, &err) || !tolua_isnumber(L, 3, 0, &err) ||
        !tolua_isnoobj(L, 4, &err)) {
        toluafix_functionError(L, "addStandardDelegate", &err);
        return 0;
    }
    auto* self = static_cast<CCTouchDispatcher*>(toluafix_tousertype<CCTouchDispatcher>(L, 1, nullptr));
    const int priority = toluafix_tonumber<int>(L, 3, 0);
    if (!self)
        toluafix_selfError(L, "addStandardDelegate");
    // A delegate that cannot be resolved, nil included, adds nothing and raises no error.
    if (CCTouchDelegate* delegate = interfaceAt<CCTouchDelegate>(L, 2))
        self->addStandardDelegate(delegate, priority);
    return 0;
}

int tolua_engine_CCTouchDispatcher_addTargetedDelegate00(lua_State* L) {
    tolua_Error err;
    if (!toluafix_isusertype(L, 1, "CCTouchDispatcher", 0, &err) ||
        !toluafix_isusertype(L, 2, "CCTouchDelegate", 0, &err) || !tolua_isnumber(L, 3, 0, &err) ||
        !tolua_isboolean(L, 4, 0, &err) || !tolua_isnoobj(L, 5, &err)) {
        toluafix_functionError(L, "addTargetedDelegate", &err);
        return 0;
    }
    auto* self = static_cast<CCTouchDispatcher*>(toluafix_tousertype<CCTouchDispatcher>(L, 1, nullptr));
    const int priority = toluafix_tonumber<int>(L, 3, 0);
    // tolua_toboolean yields an int, and the comparison turns it into the bool that the dispatcher
    // takes.
    const bool swallows = tolua_toboolean(L, 4, 0) != 0;
    if (!self)
        toluafix_selfError(L, "addTargetedDelegate");
    if (CCTouchDelegate* delegate = interfaceAt<CCTouchDelegate>(L, 2))
        self->addTargetedDelegate(delegate, priority, swallows);
    return 0;
}

// Data and length are required; format, width, height and bits may be left out and then become
// unknown, 0, 0 and 8. Data that is refused gives the script false, not an error.
int tolua_engine_CCImage_initWithImageData00(lua_State* L) {
    tolua_Error err;
    if (!toluafix_isusertype(L, 1, "CCImage", 0, &err) || !tolua_isuserdata(L, 2, 0, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isnumber(L, 4, 1, &err) || !tolua_isnumber(L, 5, 1, &err) ||
        !tolua_isnumber(L, 6, 1, &err) || !tolua_isnumber(L, 7, 1, &err) || !tolua_isnoobj(L, 8, &err)) {
        toluafix_functionError(L, "initWithImageData", &err);
        return 0;
    }
    auto* self = static_cast<CCImage*>(toluafix_tousertype<CCImage>(L, 1, nullptr));
    const int length = toluafix_tonumber<int>(L, 3, 0);
    const auto format = toluafix_tonumber<CCImage::EImageFormat>(L, 4, CCImage::kFmtUnKnown);
    const int width = toluafix_tonumber<int>(L, 5, 0);
    const int height = toluafix_tonumber<int>(L, 6, 0);
    const int bits = toluafix_tonumber<int>(L, 7, 8);
    if (!self)
        toluafix_selfError(L, "initWithImageData");
    // Nothing tells how much memory lies behind a pointer; a light user datum is what native code
    // hands out as a pointer to data, while a full one holds a script value of its own.
    bool ok = false;
    // A length of zero or less is refused before the pointer is passed on. The length is the
    // script's own claim and must match the memory behind the pointer.
    if (lua_islightuserdata(L, 2) && length > 0)
        ok = self->initWithImageData(lua_touserdata(L, 2), length, format, width, height, bits);
    tolua_pushboolean(L, ok);
    return 1;
}

int tolua_engine_CCImage_getData00(lua_State* L) {
    tolua_Error err;
    if (!toluafix_isusertype(L, 1, "CCImage", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        toluafix_functionError(L, "getData", &err);
        return 0;
    }
    auto* self = static_cast<CCImage*>(toluafix_tousertype<CCImage>(L, 1, nullptr));
    if (!self)
        toluafix_selfError(L, "getData");
    const unsigned char* data = self->getData();
    // An image without pixels gives nil, which scripts can tell from the empty string returned
    // when the first byte is zero.
    if (!data) {
        lua_pushnil(L);
        return 1;
    }
    // The pixels, as text up to the first zero byte; the buffer has no terminator of its own.
    const size_t size = static_cast<size_t>(self->getDataLen()) * 4;
    // The search is bounded by size, so it ends even when no byte is zero. With a size of 16 and
    // the first zero at offset 5, the string has 5 bytes; with no zero it has all 16.
    const void* zero = std::memchr(data, 0, size);
    const size_t length = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - data) : size;
    // Lua copies the bytes, so the string stays valid after the image changes or dies.
    lua_pushlstring(L, reinterpret_cast<const char*>(data), length);
    return 1;
}

int tolua_engine_CCImage_saveToFile00(lua_State* L) {
    tolua_Error err;
    if (!toluafix_isusertype(L, 1, "CCImage", 0, &err) || !tolua_isstring(L, 2, 0, &err) ||
        !tolua_isboolean(L, 3, 1, &err) || !tolua_isnoobj(L, 4, &err)) {
        toluafix_functionError(L, "saveToFile", &err);
        return 0;
    }
    auto* self = static_cast<CCImage*>(toluafix_tousertype<CCImage>(L, 1, nullptr));
    const char* path = tolua_tostring(L, 2, nullptr);
    // An omitted flag counts as true.
    const bool toRGB = tolua_toboolean(L, 3, 1) != 0;
    if (!self)
        toluafix_selfError(L, "saveToFile");
    // A refused path and a failed write both reach the script as false.
    tolua_pushboolean(L, toluafix_CCImage_saveToFile(self, path, toRGB));
    return 1;
}
