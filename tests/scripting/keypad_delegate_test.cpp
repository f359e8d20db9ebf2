/*
 * Sends SDL key events through ccDispatchDeviceKey and checks that a KeypadDelegate added to the
 * director's dispatcher calls the global Lua functions KeyBackClicked and KeyMenuClicked.
 * Constructing a delegate requires the Lua module Keypad, so the script file has to be written
 * first. Without the module, construction and both clicks must still return with an empty Lua
 * stack.
 */
#include <gtest/gtest.h>

#include "CCDirector.h"
#include "KeypadDelegate.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "support/lua_host_fixture.h"
#include "platform/linux/CCDeviceKeys.h"

using namespace engine;
using scripting_test::LuaHostTest;

namespace {

// SDL_Event is a union, so both type writes land in the same storage; a non-zero repeat marks a
// held key.
SDL_Event keyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

class KeypadDelegateTest : public LuaHostTest {
protected:
    // The dispatcher belongs to the shared director and could carry a delegate into the next test;
    // added holds plain pointers without references.
    void TearDown() override {
        for (KeypadDelegate* d : added) {
            CCDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(d);
        }
        LuaHostTest::TearDown();
    }
    std::vector<KeypadDelegate*> added;
};

TEST_F(KeypadDelegateTest, DeviceKeysCallTheScriptFunctions) {
    writeScrambled("first/Keypad.lua", R"(
        loads = (loads or 0) + 1
        function KeyBackClicked(...) backs = (backs or 0) + 1; backArgs = select('#', ...) end
        function KeyMenuClicked(...) menus = (menus or 0) + 1 end
    )");
    KeypadDelegate* first = new KeypadDelegate();
    KeypadDelegate* second = new KeypadDelegate();
    EXPECT_EQ(globalNumber("loads"), 1); // required twice, loaded once
    second->release();

    CCKeypadDispatcher* dispatcher = CCDirector::sharedDirector()->getKeypadDispatcher();
    dispatcher->addDelegate(first);
    added.push_back(first);
    // From here on the dispatcher's reference keeps the delegate alive.
    first->release();

    // The counts are running totals, so the row order matters: Escape brings backs to 1, F1 brings
    // menus to 1, and the last Escape brings backs to 2.
    struct Case {
        SDL_Event event;
        bool handled;
        int backs;
        int menus;
    } cases[] = {
        {keyEvent(SDL_KEYDOWN, SDLK_ESCAPE), true, 1, 0},
        {keyEvent(SDL_KEYDOWN, SDLK_ESCAPE, 1), false, 1, 0}, // auto-repeat
        {keyEvent(SDL_KEYUP, SDLK_ESCAPE), false, 1, 0},
        {keyEvent(SDL_KEYDOWN, SDLK_F1), true, 1, 1},
        {keyEvent(SDL_KEYDOWN, SDLK_a), false, 1, 1},
        {keyEvent(SDL_KEYDOWN, SDLK_ESCAPE), true, 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ccDispatchDeviceKey(c.event), c.handled);
        EXPECT_EQ(globalNumber("backs"), c.backs);
        EXPECT_EQ(globalNumber("menus"), c.menus);
    }
    EXPECT_EQ(globalNumber("backArgs"), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(KeypadDelegateTest, MissingModuleOrFunctionsAreHarmless) {
    // Replaces the error hook, so that the message of the failed require can be read back from
    // trace.
    run("__G__TRACKBACK__ = function(m) trace = m end");
    testing::internal::CaptureStdout();
    KeypadDelegate* d = new KeypadDelegate();
    testing::internal::GetCapturedStdout();
    EXPECT_NE(globalString("trace").find("module 'Keypad' not found"), std::string::npos);
    d->keyBackClicked();
    d->keyMenuClicked();
    d->release();
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
