/*
 * Lets scripts hand Lua functions to widgets, armature animations and the armature loader, and
 * read or set a layout margin as a table. A listener call checks its arguments, takes a reference
 * to the Lua function, wraps it in a forwarder object, gives the engine object that forwarder with
 * a member-function selector, and then keeps the forwarder under a key on the same object. The
 * asynchronous loads wrap the function likewise but keep no such entry. Scripts reach these
 * functions through the table at the end, which must be added after the class tables exist.
 */
#include "bindings/extensions/editor_manual_support.h"

#include <tolua++.h>

#include "LuaEditorEventForwarders.h"
#include "LuaScriptDelegates.h"
#include "armature/utils/CCArmatureDataManager.h"
#include "tolua/tolua_class_fixup.h"
#include "tolua/tolua_conversions.h"
#include "tolua/tolua_fix.h"
#include "widgets/LayoutParameter.h"

using namespace engine;
using namespace engine::extension;
using namespace engine::ui;

namespace {

// fn(self, function): a new forwarder of the function becomes the object's listener of one kind and
// is kept under key, replacing the earlier one.
template <class Owner, class Forwarder, class Selector>
int setListener(lua_State* L, const char* type, const char* name, const char* key,
                void (Owner::*set)(CCObject*, Selector), Selector selector) {
    tolua_Error err;
    Owner* self = nullptr;
    // Exactly two arguments are accepted: the object and the function, with nothing at position 3.
    if (!toluafix_isself(L, type, &err, &self) || !toluafix_checkFunction(L, 2, "LUA_FUNCTION", 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        toluafix_functionError(L, name, &err);
        return 0;
    }
    // The type check can pass and still leave self null, so this needs its own error.
    if (!self)
        toluafix_selfError(L, name);
    // The function is referenced only after every check has passed, so a refused call leaves no
    // reference behind.
    Forwarder* forwarder = Forwarder::create(toluafix_refFunction(L, 2, 0));
    // The object points at the new forwarder before the old one can go.
    (self->*set)(forwarder, selector);
    // The key separates the kinds of listener: a second call with the same key replaces the
    // forwarder, while one with another key leaves it in place.
    keepScriptDelegate(self, forwarder, key);
    return 0;
}

// Fixes the forwarder class for widgets; Owner and Selector are deduced from the setter, so
// passing &Slider::addEventListenerSlider makes Owner Slider.
template <class Owner, class Selector>
int setWidgetListener(lua_State* L, const char* type, const char* name, const char* key,
                      void (Owner::*set)(CCObject*, Selector), Selector selector) {
    return setListener<Owner, LuaStudioEventListener>(L, type, name, key, set, selector);
}

int Widget_addTouchEventListener(lua_State* L) {
    // The type string is what self is checked against, and the name appears in error messages. The
    // selector macro turns the forwarder's method into the member pointer type the setter takes,
    // so macro, method and setter must belong to the same kind of event.
    return setWidgetListener(L, "Widget", "addTouchEventListener", "widgetTouchEvent",
                             &Widget::addTouchEventListener,
                             toucheventselector(LuaStudioEventListener::onTouchEvent));
}

int CheckBox_addEventListenerCheckBox(lua_State* L) {
    // This key differs from the touch listener's, so storing one kind does not displace the other.
    return setWidgetListener(L, "CheckBox", "addEventListenerCheckBox", "checkBoxEventListener",
                             &CheckBox::addEventListenerCheckBox,
                             checkboxselectedeventselector(LuaStudioEventListener::onCheckBoxEvent));
}

int Slider_addEventListenerSlider(lua_State* L) {
    return setWidgetListener(L, "Slider", "addEventListenerSlider", "sliderEventListener",
                             &Slider::addEventListenerSlider,
                             sliderpercentchangedselector(LuaStudioEventListener::onSliderEvent));
}

int TextField_addEventListenerTextField(lua_State* L) {
    return setWidgetListener(L, "TextField", "addEventListenerTextField", "textfieldEventListener",
                             &TextField::addEventListenerTextField,
                             textfieldeventselector(LuaStudioEventListener::onTextFieldEvent));
}

int PageView_addEventListenerPageView(lua_State* L) {
    return setWidgetListener(L, "PageView", "addEventListenerPageView", "pageViewEventListener",
                             &PageView::addEventListenerPageView,
                             pagevieweventselector(LuaStudioEventListener::onPageViewEvent));
}

int ScrollView_addEventListenerScrollView(lua_State* L) {
    return setWidgetListener(L, "ScrollView", "addEventListenerScrollView", "scrollViewEventListener",
                             &ScrollView::addEventListenerScrollView,
                             scrollvieweventselector(LuaStudioEventListener::onScrollViewEvent));
}

int ListView_addEventListenerListView(lua_State* L) {
    return setWidgetListener(L, "ListView", "addEventListenerListView", "listViewEventListener",
                             &ListView::addEventListenerListView,
                             listvieweventselector(LuaStudioEventListener::onListViewEvent));
}

int CCArmatureAnimation_setMovementEventCallFunc(lua_State* L) {
    // Both template arguments are written out because armature events go through
    // LuaArmatureWrapper, not the widget forwarder.
    return setListener<CCArmatureAnimation, LuaArmatureWrapper>(
        L, "CCArmatureAnimation", "setMovementEventCallFunc", "moveEvent",
        &CCArmatureAnimation::setMovementEventCallFunc,
        movementEvent_selector(LuaArmatureWrapper::onMovementEvent));
}

int CCArmatureAnimation_setFrameEventCallFunc(lua_State* L) {
    // Kept under its own key, so an animation can hold a movement callback and a frame callback
    // together.
    return setListener<CCArmatureAnimation, LuaArmatureWrapper>(
        L, "CCArmatureAnimation", "setFrameEventCallFunc", "frameEvent",
        &CCArmatureAnimation::setFrameEventCallFunc, frameEvent_selector(LuaArmatureWrapper::onFrameEvent));
}

// A missing string is the empty one.
const char* stringArgument(lua_State* L, int index) {
    // The text belongs to Lua, so the pointer is good only while the string is still reachable
    // there; callers that need it longer copy it.
    const char* text = tolua_tostring(L, index, nullptr);
    return text ? text : "";
}

// addArmatureFileInfoAsync(config file path, function)
int CCArmatureDataManager_addArmatureFileInfoAsync00(lua_State* L) {
    tolua_Error err;
    CCArmatureDataManager* self = nullptr;
    // This is the last form tried, so a mismatch here becomes the error the script sees.
    if (!toluafix_isself(L, "CCArmatureDataManager", &err, &self) || !tolua_isstring(L, 2, 0, &err) ||
        !toluafix_checkFunction(L, 3, "LUA_FUNCTION", 0, &err) || !tolua_isnoobj(L, 4, &err)) {
        toluafix_functionError(L, "addArmatureFileInfoAsync", &err);
        return 0;
    }
    if (!self)
        toluafix_selfError(L, "addArmatureFileInfoAsync");
    // The loader keeps the forwarder until it has reported (at once for a file already loaded).
    LuaArmatureWrapper* forwarder = LuaArmatureWrapper::create(toluafix_refFunction(L, 3, 0));
    self->addArmatureFileInfoAsync(stringArgument(L, 2), forwarder,
                                   schedule_selector(LuaArmatureWrapper::onAsyncLoadProgress));
    return 0;
}

// addArmatureFileInfoAsync(image path, plist path, config file path, function); other argument lists
// go to the form above.
int CCArmatureDataManager_addArmatureFileInfoAsync01(lua_State* L) {
    tolua_Error err;
    CCArmatureDataManager* self = nullptr;
    // The argument types pick the form: a call with a path and a function has the function at
    // position 3, where a string is required here, and so falls through. The err filled here is
    // dropped; the other form checks from the start and reports its own, so a longer call with a
    // bad last argument is judged by the rules of the shorter form.
    if (!toluafix_isself(L, "CCArmatureDataManager", &err, &self) || !tolua_isstring(L, 2, 0, &err) ||
        !tolua_isstring(L, 3, 0, &err) || !tolua_isstring(L, 4, 0, &err) ||
        !toluafix_checkFunction(L, 5, "LUA_FUNCTION", 0, &err) || !tolua_isnoobj(L, 6, &err)) {
        return CCArmatureDataManager_addArmatureFileInfoAsync00(L);
    }
    if (!self)
        toluafix_selfError(L, "addArmatureFileInfoAsync");
    LuaArmatureWrapper* forwarder = LuaArmatureWrapper::create(toluafix_refFunction(L, 5, 0));
    // Copies: the progress call may come at once and run scripts that collect the argument strings.
    const std::string image = stringArgument(L, 2);
    const std::string plist = stringArgument(L, 3);
    const std::string config = stringArgument(L, 4);
    self->addArmatureFileInfoAsync(image.c_str(), plist.c_str(), config.c_str(), forwarder,
                                   schedule_selector(LuaArmatureWrapper::onAsyncLoadProgress));
    return 0;
}

int LayoutParameter_setMargin(lua_State* L) {
    tolua_Error err;
    LayoutParameter* self = nullptr;
    // The margin must be a table; a missing or nil argument is refused instead of clearing the
    // margin.
    if (!toluafix_isself(L, "LayoutParameter", &err, &self) || !tolua_istable(L, 2, 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        toluafix_functionError(L, "setMargin", &err);
        return 0;
    }
    if (!self)
        toluafix_selfError(L, "setMargin");
    // A side the table lacks becomes 0 and does not keep its present value: {left = 5} sets 5, 0,
    // 0, 0.
    float sides[4] = {0, 0, 0, 0};
    // The order must match the Margin constructor call below, since sides[i] is filled from
    // keys[i].
    const char* const keys[4] = {"left", "top", "right", "bottom"};
    for (int i = 0; i < 4; ++i) {
        lua_getfield(L, 2, keys[i]); // through metamethods
        // lua_tonumber sets the conversion: the string "12" counts as 12, and a value that is no
        // number counts as 0.
        if (!lua_isnil(L, -1))
            sides[i] = toluafix_numberTo<float>(lua_tonumber(L, -1));
        // Removes the field's value, nil or not, so the stack does not grow from one side to the
        // next.
        lua_pop(L, 1);
    }
    self->setMargin(Margin(sides[0], sides[1], sides[2], sides[3]));
    return 0;
}

int LayoutParameter_getMargin(lua_State* L) {
    tolua_Error err;
    LayoutParameter* self = nullptr;
    if (!toluafix_isself(L, "LayoutParameter", &err, &self) || !tolua_isnoobj(L, 2, &err)) {
        toluafix_functionError(L, "getMargin", &err);
        return 0;
    }
    if (!self)
        toluafix_selfError(L, "getMargin");
    const Margin& margin = self->getMargin();
    // The floats are copied here, before the Lua table is built, under the same four names that
    // setMargin reads.
    const struct {
        const char* key;
        float value;
    } sides[] = {
        {"left", margin.left}, {"top", margin.top}, {"right", margin.right}, {"bottom", margin.bottom}};
    // A new table on each call, sized for four named fields. Changing it does not touch the layout
    // parameter until the script passes it to setMargin.
    lua_createtable(L, 0, 4);
    for (const auto& side : sides) {
        lua_pushstring(L, side.key);
        lua_pushnumber(L, side.value);
        // Takes the key and value off the stack, so the table is back on top for the next side
        // and, after the loop, is the single result.
        lua_rawset(L, -3);
    }
    return 1;
}

// Each row gives a class table, the name scripts call and the function behind it. Two rows share
// addArmatureFileInfoAsync: the 01 function serves both argument lists because it calls 00 itself,
// while 00 knows only its own, so keep 01 after 00.
const toluafix_AddedFunction kAddedFunctions[] = {
    {"Widget", "addTouchEventListener", Widget_addTouchEventListener},
    {"CheckBox", "addEventListenerCheckBox", CheckBox_addEventListenerCheckBox},
    {"Slider", "addEventListenerSlider", Slider_addEventListenerSlider},
    {"TextField", "addEventListenerTextField", TextField_addEventListenerTextField},
    {"PageView", "addEventListenerPageView", PageView_addEventListenerPageView},
    {"ScrollView", "addEventListenerScrollView", ScrollView_addEventListenerScrollView},
    {"ListView", "addEventListenerListView", ListView_addEventListenerListView},
    {"LayoutParameter", "setMargin", LayoutParameter_setMargin},
    {"LayoutParameter", "getMargin", LayoutParameter_getMargin},
    {"CCArmatureAnimation", "setMovementEventCallFunc", CCArmatureAnimation_setMovementEventCallFunc},
    {"CCArmatureAnimation", "setFrameEventCallFunc", CCArmatureAnimation_setFrameEventCallFunc},
    {"CCArmatureDataManager", "addArmatureFileInfoAsync", CCArmatureDataManager_addArmatureFileInfoAsync00},
    {"CCArmatureDataManager", "addArmatureFileInfoAsync", CCArmatureDataManager_addArmatureFileInfoAsync01},
};

} // namespace

int tolua_studio_manual_open(lua_State* L) {
    // The count comes from the array itself, so a new binding needs only a new row.
    toluafix_addFunctions(L, kAddedFunctions, sizeof kAddedFunctions / sizeof kAddedFunctions[0]);
    return 0;
}
