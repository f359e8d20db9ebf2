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
#include "lua_net_fixture.h"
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

class LuaNetClientTest : public LuaNetFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start(R"(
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
        )"));
        lua_register(L, "peekReader", peekReader);
        global = CClientGlobal::getInstance();
        ASSERT_NE(global, nullptr);
    }
    bool FramesUntil(const std::string& expected) {
        return PumpUntil([this] { global->runLogicLoop(); }, [&] { return Events() == expected; });
    }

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

    ASSERT_TRUE(server.Send(
        Concat({Frame({0, 0, 5, 0, 'a', 'b', 'c'}), Frame({0, 0, 0x10, 0x27, 'x'}), Frame({0, 0, 6, 0})})));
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
