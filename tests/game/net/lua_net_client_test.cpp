#include <gtest/gtest.h>

#include <string>

#include "CCLuaEngine.h"
#include "bindings/GameScriptModule.h"
#include "net/CClientGlobal.h"
#include "net/CClientSocket.h"
#include "net/CHandedPointers.h"
#include "net/CLuaIBuff.h"
#include "net/CLuaOBuff.h"
#include "net/GameNetClient.h"
#include "platform/CCApplication.h"
#include "test_application.h"
#include "test_game_server.h"

// The network client raising its events in real scripts through the script host's native-call
// bridge.

namespace {

using namespace nettest;

// What a binding does with the light user data of a receive event: accepts it only while the
// native side still hands it out as a reader, then reads the rest of the body.
int peekReader(lua_State* L) {
    void* p = lua_touserdata(L, 1);
    if (!lua_islightuserdata(L, 1) || !CHandedPointers::Contains(p, "CLuaIBuff")) {
        lua_pushstring(L, "invalid");
        return 1;
    }
    CLuaIBuff* reader = static_cast<CLuaIBuff*>(p);
    std::string body;
    while (reader->hasState() && reader->getStatus() != 1) {
        body += char(reader->inputChar());
    }
    lua_pushlstring(L, body.data(), body.size());
    return 1;
}

class LuaNetClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = new TestApplication();
        addGameScriptModule();
        engine::CCLuaEngine* luaEngine = engine::CCLuaEngine::defaultEngine();
        ASSERT_NE(luaEngine, nullptr);
        L = luaEngine->getLuaStack()->getLuaState();
        lua_register(L, "peekReader", peekReader);
        ASSERT_EQ(Run(R"(
            events = {}
            local function add(s) events[#events + 1] = s end
            function NetUpdate_NetConnectOK() add("ok") end
            function NetUpdate_NetConnectError(code) add("error " .. code) end
            function EntityClient_OnReceived(mainId, reader, length)
                kept = reader
                add(string.format("msg %d %s %d %s", mainId, type(reader), length, peekReader(reader)))
            end
            function NetUpdate_OnReceivedEx(mainId, reader, length)
                add(string.format("ex %d %d %s", mainId, length, peekReader(reader)))
                error("a script error stays in the script")
            end
        )"),
                  "");
        global = CClientGlobal::getInstance();
        ASSERT_NE(global, nullptr);
    }
    void TearDown() override {
        Run("events = nil kept = nil NetUpdate_NetConnectOK = nil NetUpdate_NetConnectError = nil "
            "EntityClient_OnReceived = nil NetUpdate_OnReceivedEx = nil");
        if (CClientGlobal* g = CClientGlobal::peekInstance()) {
            g->Release();
        }
        GameNetClient::destroy();
        delete app;
    }

    std::string Run(const std::string& code) {
        int top = lua_gettop(L);
        std::string error;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        }
        lua_settop(L, top);
        return error;
    }
    std::string Events() {
        lua_getglobal(L, "events");
        std::string out;
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            out += (i > 1 ? "|" : "") + std::string(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return out;
    }
    bool FramesUntil(const std::string& expected) {
        return PumpUntil([this] { global->runLogicLoop(); }, [&] { return Events() == expected; });
    }

    TestApplication* app = nullptr;
    lua_State* L = nullptr;
    CClientGlobal* global = nullptr;
    TestGameServer server;
};

TEST_F(LuaNetClientTest, ScriptsGetConnectionAndMessages) {
    GameNetClient* client = GameNetClient::getInstance();
    client->connectServer("127.0.0.1", server.port());
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(FramesUntil("ok"));

    CLuaOBuff out;
    out.outputMsgHead(2, 1)->outputInt(7);
    EXPECT_TRUE(client->sendData(&out));
    Bytes body;
    ASSERT_TRUE(server.ReadFrame(&body));
    EXPECT_EQ(body, (Bytes{1, 0, 2, 0, 7, 0, 0, 0}));

    ASSERT_TRUE(server.Send(Concat({Frame({0, 0, 5, 0, 'a', 'b', 'c'}), Frame({0, 0, 0x10, 0x27, 'x'}),
                                    Frame({0, 0, 6, 0})})));
    ASSERT_TRUE(FramesUntil("ok|msg 5 userdata 3 abc|ex 10000 1 x|msg 6 userdata 0 "));
    // Kept past its call, the reader is no longer accepted.
    ASSERT_EQ(Run("late = peekReader(kept)"), "");
    lua_getglobal(L, "late");
    EXPECT_STREQ(lua_tostring(L, -1), "invalid");
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaNetClientTest, RefusedPortAndMissingFunctions) {
    GameNetClient* client = GameNetClient::getInstance();
    client->connectServer("127.0.0.1", RefusedPort());
    EXPECT_EQ(Events(), "");
    ASSERT_TRUE(FramesUntil("error 5001"));

    // Mode 2 names functions these scripts do not define: nothing happens.
    client->setFlag(2);
    client->closesocket();
    global->runLogicLoop();
    EXPECT_EQ(Events(), "error 5001");
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
