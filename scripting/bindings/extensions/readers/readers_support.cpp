#include "bindings/extensions/readers/readers_support.h"

#include "readers/ActionManager.h"
#include "readers/GUIReader.h"
#include "readers/SceneReader.h"
#include "tolua/tolua_conversions.h"

using namespace engine::extension;

namespace {

// The object a `delete` call names; raises the argument or invalid-self error (does not return then).
template <class T> T* selfToDelete(lua_State* L, const char* type) {
    tolua_Error err;
    if (!toluafix_isusertype(L, 1, type, 0, &err) || !tolua_isnoobj(L, 2, &err))
        toluafix_functionError(L, "delete", &err);
    auto* self = static_cast<T*>(toluafix_tousertype<T>(L, 1, nullptr));
    if (!self)
        toluafix_selfError(L, "delete");
    return self;
}

// `delete` of a class with a shared instance: the shared one is purged (its accessor forgets it),
// any other is deleted as the generated `delete` does.
template <class T> int deleteOrPurge(lua_State* L, const char* type, T* (*shared)(), void (*purge)()) {
    T* self = selfToDelete<T>(L, type);
    if (self == shared())
        purge();
    else
        toluafix_deleteHeld(L, self);
    return 0;
}

} // namespace

int tolua_studio_GUIReader_delete00(lua_State* L) {
    return deleteOrPurge<GUIReader>(L, "GUIReader", &GUIReader::shareReader, &GUIReader::purge);
}

int tolua_studio_ActionManager_delete00(lua_State* L) {
    return deleteOrPurge<ActionManager>(L, "ActionManager", &ActionManager::shareManager,
                                        &ActionManager::purge);
}

int tolua_studio_SceneReader_delete00(lua_State* L) {
    delete selfToDelete<SceneReader>(L, "SceneReader");
    toluafix_forgetPlainValue(L, 1);
    return 0;
}
