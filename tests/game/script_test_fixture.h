#ifndef TESTS_GAME_SCRIPT_TEST_FIXTURE_H
#define TESTS_GAME_SCRIPT_TEST_FIXTURE_H

// Scripts run on the Lua engine with the game's bindings, by text, with frames of the director's
// main loop in between.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "bindings/GameScriptModule.h"
#include "game/net/test_application.h"

namespace scripttest {

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = new nettest::TestApplication();
        addGameScriptModule();
        engine::CCLuaEngine* luaEngine = engine::CCLuaEngine::defaultEngine();
        ASSERT_NE(luaEngine, nullptr);
        L = luaEngine->getLuaStack()->getLuaState();
    }
    void TearDown() override {
        if (L) // null when SetUp failed
            lua_gc(L, LUA_GCCOLLECT, 0);
        delete app;
    }

    // "" or the error text.
    std::string Run(const std::string& code) {
        const int top = lua_gettop(L);
        std::string error;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, top);
        return error;
    }
    // The value of a script expression as text.
    std::string Eval(const std::string& expression) {
        const int top = lua_gettop(L);
        std::string out = "(error)";
        if (luaL_loadstring(L, ("return tostring(" + expression + ")").c_str()) == 0 &&
            lua_pcall(L, 0, 1, 0) == 0)
            out = lua_tostring(L, -1);
        else if (lua_tostring(L, -1))
            out = std::string("(error) ") + lua_tostring(L, -1);
        lua_settop(L, top);
        return out;
    }
    // Runs main-loop frames until the expression reads so (10 s at most).
    bool FramesUntil(const std::string& expression, const std::string& expected) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (Eval(expression) == expected)
                return true;
            engine::CCDirector::sharedDirector()->mainLoop();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return Eval(expression) == expected;
    }

    nettest::TestApplication* app = nullptr;
    lua_State* L = nullptr;
};

} // namespace scripttest

#endif
