// Which operation a script's setScale9Enabled reaches: the button's is virtual, so a native subclass's
// override runs; the image view's, loading bar's and slider's are each class's own, so a subclass
// operation of the same name does not.

#include <gtest/gtest.h>

#include <lua.hpp>
#include <tolua++.h>

#include <string>

#include "bindings/extensions/tolua_editor.h"
#include "bindings/tolua_engine.h"
#include "tolua/tolua_value_root.h"
#include "widgets/Button.h"
#include "widgets/ImageView.h"
#include "widgets/LoadingBar.h"
#include "widgets/Slider.h"

namespace {

using namespace engine::ui;

// Counts the calls that reach it, then does what the widget does.
template <class W> class Counting : public W {
public:
    void setScale9Enabled(bool able) {
        ++calls;
        W::setScale9Enabled(able);
    }
    int calls = 0;
};

class LeafWidgetDispatch : public testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        tolua_engine_open(L);
        openEditorScriptModule(L);
    }
    void TearDown() override { lua_close(L); }

    // Makes a W, runs `w:setScale9Enabled(true)` with it pushed under its class's script name, and
    // checks how many calls reached the subclass's operation; the switch itself takes effect either way.
    template <class W> void expectCallsReachingSubclass(const char* type, int calls) {
        auto* widget = new Counting<W>();
        ASSERT_TRUE(widget->init());
        toluafix_pushusertype(L, widget, type);
        lua_setglobal(L, "w");
        ASSERT_EQ(luaL_dostring(L, "w:setScale9Enabled(true); w = nil"), 0) << lua_tostring(L, -1);
        EXPECT_EQ(widget->calls, calls) << type;
        EXPECT_TRUE(widget->isScale9Enabled()) << type;
        lua_gc(L, LUA_GCCOLLECT, 0); // no script value left for a later widget at the same address
        widget->release();
    }

    lua_State* L = nullptr;
};

TEST_F(LeafWidgetDispatch, ButtonReachesTheOverrideTheOthersTheirOwnOperation) {
    expectCallsReachingSubclass<Button>("Button", 1);
    expectCallsReachingSubclass<ImageView>("ImageView", 0);
    expectCallsReachingSubclass<LoadingBar>("LoadingBar", 0);
    expectCallsReachingSubclass<Slider>("Slider", 0);
}

} // namespace
