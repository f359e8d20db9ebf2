/*
 * Prepares a Lua state for the editor classes in a fixed order: runtime, type names, classes, then
 * type checks. The name table feeds the declaration loop, so a class that takes or returns another
 * type finds it already known, wherever that type is bound.
 */
#include "bindings/extensions/editor_support.h"
#include "bindings/extensions/tolua_editor.h"

#include <tolua++.h>

#include "tolua/tolua_class_fixup.h"

const char* const kEditorTypeNames[] = {
    // The module's classes, in registration order.
    "CCArmature", "CCArmatureAnimation", "CCSkin", "CCBone", "CCArmatureDataManager", "CCBatchNode",
    "CCTween", "CCBaseData", "CCDisplayManager", "UIHelper", "Widget", "Layout", "Button", "CheckBox",
    "ImageView", "Label", "LabelAtlas", "LabelBMFont", "LoadingBar", "Slider", "TextField", "ScrollView",
    "PageView", "ListView", "LayoutParameter", "LinearLayoutParameter", "UIRelativeLayoutParameter",
    "TouchGroup", "CCComController", "CCComAudio", "CCComAttribute", "CCComRender", "ActionManager",
    "SceneReader", "GUIReader", "ActionObject", "RichElement", "RichElementText", "RichElementImage",
    "RichElementCustomNode", "RichText",
    // Bases, arguments and results.
    "CCArmatureData", "ccColor3B", "CCTextureAtlas", "CCAnimationData", "CCAffineTransform", "ccBlendFunc",
    "CCComponent", "CCSprite", "CCMovementBoneData", "CCPoint", "CCLayer", "CCDictionary", "CCNodeRGBA",
    "CCBlendProtocol", "CCObject", "DisplayType", "UIRelativeAlign", "ActionNode", "CCTexture2D", "CCTouch",
    "CCSize", "CCArray", "ccColor4B", "CCNode", "rapidjson::Value", "CCEvent", "CCProcessBase", "CCRect",
    "UIScrollInterface", "CCDisplayData", "CCInputDelegate"};
// Follows the table by itself: with 8-byte pointers, 576 / 8 gives 72 names.
const int kEditorTypeNameCount = sizeof kEditorTypeNames / sizeof kEditorTypeNames[0];

int openEditorScriptModule(lua_State* L) {
    tolua_open(L);
    // Runs before any class is registered, because a class may name a base or argument type that
    // appears later in registration order.
    for (const char* name : kEditorTypeNames) {
        tolua_usertype(L, name);
    }
    tolua_studio_open(L);
    // Comes last, since the checks attach to types that the calls above have registered.
    toluafix_addTypeChecks(L, tolua_studio_type_checks_table());
    return 1;
}
