/*
 * Drives the bound network classes from Lua against a loopback server and checks what both ends
 * see. The script's global callbacks turn each network event into a piece of text in its `events`
 * table. A test calls the script's `connect`, then steps the director's main loop until the joined
 * table reads as expected, because the events reach the script only while frames run. The server
 * side accepts, reads and sends frames directly, so the bytes on the wire are checked apart from
 * the script's view of them.
 */
#include <gtest/gtest.h>

#include <string>

#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "net/CClientGlobal.h"
#include "net/GameNetClient.h"
#include "platform/CCApplication.h"
#include "game/script_test_fixture.h"
#include "test_game_server.h"

// A script that drives the game server connection through the bound network classes alone:
// connecting, writing and sending packets, and reading received ones through the lent reader.

namespace {

using namespace nettest;

const char* const kScript = R"(
    events = {}
    local function add(s) events[#events + 1] = s end
    local client = GameNetClient:getInstance()

    function NetUpdate_NetConnectOK()
        add("ok " .. tostring(client:didConnected()))
        add("record " .. tostring(client:sendData(TeamInfo()))) -- not a writer: nothing is sent
        local out = CLuaOBuff:new_local()
        out:outputMsgHead(12, 3):outputInt(42):outputString("hi")
        add("sent " .. tostring(client:sendData(out)) .. " " .. out:size())
    end
    function NetUpdate_NetConnectError(code) add("error " .. code) end
    function EntityClient_OnReceived(mainId, reader, length)
        local r = tolua.cast(reader, "CLuaIBuff")
        add(string.format("msg %d %d %s %d %s", mainId, length, type(reader), r:inputInt(), tostring(r:inputString())))
        kept, keptAddress = r, reader
    end
    function NetUpdate_OnReceivedEx(mainId, reader, length)
        local r = tolua.cast(reader, "CLuaIBuff")
        local set = r:inputLuaBitSet()
        add(string.format("ex %d %d %d%d", mainId, length, set:at(0), set:at(1)))
        set:delete()
        r:delete() -- the reader is lent, not the script's to free
        add("then " .. r:inputByte())
    end

    function connect(port)
        client:setFlag(0)
        client:connectServer("127.0.0.1", port)
    end
)";

class LuaNetScriptTest : public scripttest::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The base SetUp has to run first, since it prepares what Run needs. An empty text from
        // Run counts as success.
        ASSERT_EQ(Run(kScript), "");
    }
    void TearDown() override {
        // The script's globals are dropped before the collection, so that whatever only they held
        // can be freed by it. The Lua state is still needed for both steps, so the base TearDown
        // comes last.
        Run("events, kept, keptAddress = nil, nil, nil "
            "NetUpdate_NetConnectOK, NetUpdate_NetConnectError = nil, nil "
            "EntityClient_OnReceived, NetUpdate_OnReceivedEx = nil, nil");
        lua_gc(L, LUA_GCCOLLECT, 0); // the script's writers
        if (CClientGlobal* g = CClientGlobal::peekInstance()) {
            g->Release();
        }
        GameNetClient::destroy();
        ScriptTest::TearDown();
    }

    std::string Events() { return Eval("table.concat(events, '|')"); }
    // Runs the director's frames (its logic loops drain the network events) until the events read so.
    bool FramesUntil(const std::string& expected) {
        // The whole joined text is compared, so an extra or misplaced event before the match keeps
        // the wait from succeeding.
        return PumpUntil([] { engine::CCDirector::sharedDirector()->mainLoop(); },
                         [&] { return Events() == expected; });
    }

    TestGameServer server;
};

TEST_F(LuaNetScriptTest, ScriptConnectsSendsAndReadsMessages) {
    ASSERT_EQ(Run("connect(" + std::to_string(server.port()) + ")"), "");
    ASSERT_TRUE(server.Accept());
    EXPECT_EQ(Events(), ""); // connection events come in a later frame
    EXPECT_EQ(Eval("GameNetClient:getInstance():didConnected()"), "false");
    // 13 is the writer's size: 4 bytes of head, 4 of int and 5 for "hi" (a 16-bit length, two
    // letters and a zero).
    ASSERT_TRUE(FramesUntil("ok true|record false|sent true 13"));

    Bytes body;
    ASSERT_TRUE(server.ReadFrame(&body));
    // The head goes out with its second argument first: 3, then 12, each in two bytes, low byte
    // first. The text length 3 counts the closing zero.
    EXPECT_EQ(body, (Bytes{3, 0, 12, 0, 42, 0, 0, 0, 3, 0, 'h', 'i', 0}));

    // The lengths the script reports leave out the 4-byte head: 14 - 4 = 10 and 10 - 4 = 6. Bytes
    // 0x10, 0x27 are main id 10000, which arrives at the Ex callback. Its bit set takes 5 bytes
    // (count 1, then 0x01), leaving the 9 that is read after the refused delete.
    ASSERT_TRUE(server.Send(Concat({Frame({0, 0, 5, 0, 7, 0, 0, 0, 4, 0, 'a', 'b', 'c', 0}),
                                    Frame({0, 0, 0x10, 0x27, 1, 0, 0, 0, 0x01, 0x09})})));
    ASSERT_TRUE(
        FramesUntil("ok true|record false|sent true 13|msg 5 10 userdata 7 abc|ex 10000 6 10|then 9"));

    // Once its call is over, the reader is gone: its typed value is null and its address types
    // nothing any more.
    EXPECT_EQ(Eval("select(2, pcall(kept.inputInt, kept))"), "invalid 'self' in function 'inputInt'");
    EXPECT_EQ(Eval("tolua.cast(keptAddress, 'CLuaIBuff')"), "nil");
    EXPECT_EQ(Eval("select(2, pcall(kept.delete, kept))"), "invalid 'self' in function 'delete'");

    ASSERT_EQ(Run("GameNetClient:getInstance():closesocket()"), "");
    EXPECT_TRUE(server.WaitPeerClosed());
    EXPECT_TRUE(PumpUntil([] { engine::CCDirector::sharedDirector()->mainLoop(); },
                          [&] { return Eval("GameNetClient:getInstance():didConnected()") == "false"; }));
    // The calls into the script must leave the Lua stack balanced.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaNetScriptTest, RefusedConnectionReachesTheScript) {
    ASSERT_EQ(Run("connect(" + std::to_string(RefusedPort()) + ")"), "");
    EXPECT_EQ(Events(), "");
    ASSERT_TRUE(FramesUntil("error 5001"));
    EXPECT_EQ(Eval("GameNetClient:getInstance():didConnected()"), "false");
}

} // namespace
