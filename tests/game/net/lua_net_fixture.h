#ifndef TESTS_GAME_NET_LUA_NET_FIXTURE_H
#define TESTS_GAME_NET_LUA_NET_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "CCLuaEngine.h"
#include "bindings/GameScriptModule.h"
#include "net/CClientGlobal.h"
#include "net/GameNetClient.h"
#include "test_application.h"

namespace nettest {

// The network client's script side in the script host's own state: an application for the client,
// a script of event handlers that records into the list `events`, and what a test needs to run code
// and read values back. The handlers and what they kept are cleared afterwards, so the state is as
// it was for the next test.
class LuaNetFixture : public ::testing::Test {
protected:
    // Makes the application and runs the handlers' script.
    void Start(const std::string& script) {
        app = new TestApplication();
        addGameScriptModule();
        engine::CCLuaEngine* luaEngine = engine::CCLuaEngine::defaultEngine();
        ASSERT_NE(luaEngine, nullptr);
        L = luaEngine->getLuaStack()->getLuaState();
        ASSERT_EQ(Run(script), "");
    }

    void TearDown() override {
        if (L) {
            Run("events, kept, keptAddress = nil, nil, nil "
                "NetUpdate_NetConnectOK, NetUpdate_NetConnectError = nil, nil "
                "EntityClient_OnReceived, NetUpdate_OnReceivedEx = nil, nil");
            lua_gc(L, LUA_GCCOLLECT, 0); // the script's writers
        }
        if (CClientGlobal* g = CClientGlobal::peekInstance()) {
            g->Release();
        }
        GameNetClient::destroy();
        delete app;
    }

    // Runs code; "" or the error.
    std::string Run(const std::string& code) {
        const int top = lua_gettop(L);
        std::string error;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        }
        lua_settop(L, top);
        return error;
    }

    // The value of a script expression as text.
    std::string Eval(const std::string& expression) {
        const int top = lua_gettop(L);
        std::string out = "(error)";
        if (luaL_loadstring(L, ("return tostring(" + expression + ")").c_str()) == 0 &&
            lua_pcall(L, 0, 1, 0) == 0) {
            out = lua_tostring(L, -1);
        }
        lua_settop(L, top);
        return out;
    }

    // The recorded events, "|" between them.
    std::string Events() { return Eval("table.concat(events, '|')"); }

    TestApplication* app = nullptr;
    lua_State* L = nullptr;
};

} // namespace nettest

#endif
