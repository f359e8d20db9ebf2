/*
 * Gives Lua scripts a small table of functions for showing a scene, making a colour layer and
 * reading the window's size. Each function checks its arguments on the Lua stack, works with the
 * shared director where it needs one and pushes its results; nothing is kept between calls. A
 * layer from colorLayer can go straight into runScene, as both use the "CCNode" type.
 */
#include "app/ShellScriptApi.h"

#include "CCDirector.h"
#include "bindings/tolua_conversions.h"
#include "layers_scenes/CCLayerColor.h"
#include "layers_scenes/CCScene.h"

using namespace engine;

namespace {

int runScene(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "CCNode", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        toluafix_functionError(L, "runScene", &err);
    }
    auto* node = static_cast<CCNode*>(toluafix_tousertype<CCNode>(L, 1, nullptr));
    if (!node)
        toluafix_selfError(L, "runScene");
    // A node can have only one parent, so one already in a tree is refused before a scene is
    // created for it.
    if (node->getParent()) {
        tolua_error(L, "WildmarchShell.runScene: the node already has a parent", nullptr);
    }
    CCScene* scene = CCScene::create();
    scene->addChild(node);
    CCDirector* director = CCDirector::sharedDirector();
    // A queued scene counts as well, so a second call made before the first scene starts still
    // takes the replace path.
    if (director->getRunningScene() || director->getNextScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    toluafix_push(L, static_cast<CCNode*>(scene), "CCNode");
    return 1;
}

int colorLayer(lua_State* L) {
    tolua_Error err;
    if (!tolua_isnumber(L, 1, 0, &err) || !tolua_isnumber(L, 2, 0, &err) || !tolua_isnumber(L, 3, 0, &err) ||
        !tolua_isnumber(L, 4, 0, &err) || !tolua_isnumber(L, 5, 1, &err) || !tolua_isnumber(L, 6, 1, &err) ||
        !tolua_isnoobj(L, 7, &err)) {
        toluafix_functionError(L, "colorLayer", &err);
    }
    // Clamps before narrowing to a byte: -5 becomes 0 and 300 becomes 255, where a bare cast would
    // turn 300 into 44.
    auto component = [L](int i) {
        const int v = toluafix_tonumber<int>(L, i, 0);
        return static_cast<GLubyte>(v < 0 ? 0 : (v > 255 ? 255 : v));
    };
    const ccColor4B color = ccc4(component(1), component(2), component(3), component(4));
    CCLayerColor* layer;
    // A width may come without a height: with five arguments the sixth falls back to the window's
    // height.
    if (lua_gettop(L) >= 5) {
        const CCSize win = CCDirector::sharedDirector()->getWinSize();
        const float w = toluafix_tonumber<float>(L, 5, win.width);
        const float h = toluafix_tonumber<float>(L, 6, win.height);
        layer = CCLayerColor::create(color, w, h);
    } else {
        layer = CCLayerColor::create(color);
    }
    toluafix_push(L, static_cast<CCNode*>(layer), "CCNode");
    return 1;
}

int winSize(lua_State* L) {
    tolua_Error err;
    if (!tolua_isnoobj(L, 1, &err))
        toluafix_functionError(L, "winSize", &err);
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    lua_pushnumber(L, size.width);
    lua_pushnumber(L, size.height);
    return 2;
}

} // namespace

void registerShellScriptApi(lua_State* L) {
    if (!L)
        return;
    static const luaL_Reg kFunctions[] = {
        {"runScene", runScene},
        {"colorLayer", colorLayer},
        {"winSize", winSize},
        {nullptr, nullptr},
    };
    luaL_register(L, "WildmarchShell", kFunctions);
    // luaL_register leaves the table on the stack; the pop restores the caller's stack.
    lua_pop(L, 1);
}
