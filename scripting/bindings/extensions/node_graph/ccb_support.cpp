/*
 * Supplies the node-graph functions that need more care than a plain forwarded call, and opens the
 * module. Each function checks its arguments, then its self object, and only then calls the
 * engine, so a wrong call raises a Lua error before anything is read, loaded or referenced.
 * Loading picks its form by testing from the fewest arguments to the most.
 */
#include "bindings/extensions/node_graph/ccb_support.h"
#include "bindings/extensions/node_graph/tolua_ccb.h"

#include <tolua++.h>

#include <string>

#include "CCBProxy.h"
#include "base_nodes/CCNode.h"
#include "extensions/node_graph/CCBAnimationManager.h"
#include "extensions/node_graph/CCBReader.h"
#include "tolua/tolua_class_fixup.h"
#include "tolua/tolua_conversions.h"
#include "tolua/tolua_fix.h"

using namespace engine;
using namespace engine::extension;

int tolua_ccb_CCBReader_readUTF800(lua_State* L) {
    tolua_Error err;
    CCBReader* self = nullptr;
    if (!toluafix_isself(L, "CCBReader", &err, &self) || !tolua_isnoobj(L, 2, &err)) {
        toluafix_functionError(L, "readUTF8", &err);
        return 0;
    }
    if (!self)
        toluafix_selfError(L, "readUTF8");
    // A reader that has already failed is not read again; the script gets nil at once.
    if (!self->hasData() || self->hasFailed()) {
        lua_pushnil(L);
        return 1;
    }
    const std::string text = self->readUTF8();
    // Tested a second time because the read itself can fail. An empty string is a valid result, so
    // only this flag separates it from a failure.
    if (self->hasFailed())
        lua_pushnil(L);
    else
        lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// All three forms of load: (name), (name, owner), (name, owner, size); a nil size is the second form.
int tolua_ccb_CCBReader_load02(lua_State* L) {
    tolua_Error err;
    CCBReader* self = nullptr;
    if (!toluafix_isself(L, "CCBReader", &err, &self) || !tolua_isstring(L, 2, 0, &err)) {
        toluafix_functionError(L, "load", &err);
        return 0;
    }
    if (!self)
        toluafix_selfError(L, "load");
    const char* name = tolua_tostring(L, 2, nullptr);
    CCNode* root = nullptr;
    if (tolua_isnoobj(L, 3, &err)) {
        root = self->load(name);
    } else if (!toluafix_isusertype(L, 3, "CCObject", 0, &err)) {
        toluafix_functionError(L, "load", &err);
        return 0;
    } else {
        auto* owner = static_cast<CCObject*>(toluafix_tousertype<CCObject>(L, 3, nullptr));
        // Two argument lists lead to the form without a size: nothing after the owner, or a single
        // nil there. A nil followed by a fifth argument is refused by the branches below.
        if (tolua_isnoobj(L, 4, &err) || (lua_isnil(L, 4) && tolua_isnoobj(L, 5, &err))) {
            root = self->load(name, owner);
        } else if (!tolua_isvaluenil(L, 4, &err) && toluafix_isusertype(L, 4, "CCSize", 0, &err) &&
                   tolua_isnoobj(L, 5, &err)) {
            // The size is copied out of the Lua value, so the load works on its own copy.
            const CCSize size =
                *static_cast<CCSize*>(toluafix_tovalue<CCSize>(L, 4, "load", "CCSize", nullptr));
            root = self->load(name, owner, size);
        } else {
            toluafix_functionError(L, "load", &err);
            return 0;
        }
    }
    toluafix_push(L, root, "CCNode");
    return 1;
}

int tolua_ccb_CCBAnimationManager_setAnimationCompletedCallback00(lua_State* L) {
    tolua_Error err;
    CCBAnimationManager* self = nullptr;
    if (!toluafix_isself(L, "CCBAnimationManager", &err, &self) ||
        !toluafix_checkFunction(L, 2, "LUA_FUNCTION", 0, &err) || !tolua_isnoobj(L, 3, &err)) {
        toluafix_functionError(L, "setAnimationCompletedCallback", &err);
        return 0;
    }
    if (!self)
        toluafix_selfError(L, "setAnimationCompletedCallback");
    // Referenced after the self check, so a call on a dead manager leaves no stray function
    // reference.
    const int handler = toluafix_refFunction(L, 2, 0);
    LuaCCBAnimationWrapper* wrapper = new LuaCCBAnimationWrapper();
    wrapper->setScriptHandler(handler);
    self->setAnimationCompletedCallback(wrapper,
                                        callfunc_selector(LuaCCBAnimationWrapper::animationCompleted));
    // Drops the reference that came from new. The manager's hold, taken in the call above, is then
    // what keeps the wrapper alive, so the release must follow that call.
    wrapper->release();
    return 0;
}

// The classes are registered first, because the type checks refer to them.
int openNodeGraphScriptModule(lua_State* L) {
    tolua_ccb_open(L);
    toluafix_addTypeChecks(L, tolua_ccb_type_checks_table());
    return 1;
}
