/*
 * Checks how the network client turns connection events and received messages into calls of named
 * script functions, which RecordingScriptHost records. The first group calls the client's event
 * methods directly. The second runs the whole path against a local server: the socket queues its
 * events, and they reach the client and the script host only when the global's logic loop runs, so
 * the tests pump frames until the expected number of calls has come. The mode set with setFlag
 * picks the functions and decides what sending without a connection does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCDirector.h"
#include "net/CClientGlobal.h"
#include "net/CClientSocket.h"
#include "net/CHandedPointers.h"
#include "net/CLuaOBuff.h"
#include "net/GameNetClient.h"
#include "platform/CCApplication.h"
#include "recording_script_host.h"
#include "test_application.h"
#include "test_game_server.h"

namespace {

using namespace nettest;
using Names = std::vector<std::string>;

// The game's application object, which the client global requires.
// ---- events to script functions, without a connection ----

class NetClientEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        client = GameNetClient::getInstance();
        client->setScriptHost(&host);
    }
    // The client is a singleton that holds a pointer to this fixture's host, so it must be gone
    // before the host is.
    void TearDown() override { GameNetClient::destroy(); }

    RecordingScriptHost host;
    GameNetClient* client = nullptr;
};

TEST_F(NetClientEventsTest, ModeTablePicksTheFunctions) {
    struct Row {
        int mode;
        Names connected, error, closed;
    };
    // An empty list means that no function is called. Modes 3 and -1 stand for values outside 0 to
    // 2: they still report a connection, but neither errors nor closes.
    const Row rows[] = {
        {0, {"NetUpdate_NetConnectOK"}, {"NetUpdate_NetConnectError"}, {}},
        {1, {"Update_NetConnectOK"}, {"Update_NetConnectError"}, {}},
        {2, {"Update_NetConnectOK"}, {"Update_NetConnectError4PlayStatus"}, {"Update_NetCloseConnect"}},
        {3, {"Update_NetConnectOK"}, {}, {}},
        {-1, {"Update_NetConnectOK"}, {}, {}},
    };
    for (const Row& row : rows) {
        client->setFlag(row.mode);
        host.calls.clear();
        client->onConnectOK();
        EXPECT_EQ(host.Names(), row.connected) << "mode " << row.mode;
        EXPECT_TRUE(client->didConnected());

        host.calls.clear();
        client->onConnectError(5002);
        EXPECT_EQ(host.Names(), row.error) << "mode " << row.mode;
        if (!host.calls.empty()) {
            EXPECT_EQ(host.calls[0].numbers, std::vector<int64_t>{5002});
        }
        EXPECT_FALSE(client->didConnected());

        // Connects again, because the error above cleared the connected state and the close must
        // be seen to clear it by itself.
        client->onConnectOK();
        host.calls.clear();
        client->onClosed();
        EXPECT_EQ(host.Names(), row.closed) << "mode " << row.mode;
        EXPECT_FALSE(client->didConnected());
        // The pending notice is set in each of these modes, whether or not the close itself called
        // a script function.
        EXPECT_TRUE(client->isCloseNoticePending());
    }
}

TEST_F(NetClientEventsTest, MessagesGoByMainIdWithAReaderValidDuringTheCall) {
    struct Case {
        std::vector<uint8_t> message;
        const char* function; // null: no call
        int64_t mainId;
        std::vector<uint8_t> body;
    };
    // The main id is the little-endian number in bytes 2 and 3 of a 4-byte head, and the body
    // follows. 0x0F, 0x27 is 0x270F = 9999 and goes to EntityClient_OnReceived; 0x10, 0x27 is
    // 10000, where NetUpdate_OnReceivedEx takes over. The id is unsigned, so 0xFF, 0xFF is 65535
    // and not -1.
    const Case cases[] = {
        {{1, 0, 0x0F, 0x27, 'a', 'b'}, "EntityClient_OnReceived", 9999, {'a', 'b'}},
        {{1, 0, 0x10, 0x27, 'c'}, "NetUpdate_OnReceivedEx", 10000, {'c'}},
        {{0xFF, 0xFF, 0xFF, 0xFF, 9}, "NetUpdate_OnReceivedEx", 65535, {9}},
        {{2, 0, 5, 0}, "EntityClient_OnReceived", 5, {}}, // head only: a reader holding nothing
        {{2, 0, 5}, nullptr, 0, {}},                      // too short: dropped
    };
    for (const Case& c : cases) {
        host.calls.clear();
        client->onReceived(c.message.data(), uint32_t(c.message.size()));
        if (!c.function) {
            EXPECT_TRUE(host.calls.empty());
            continue;
        }
        ASSERT_EQ(host.calls.size(), 1u);
        const ScriptCall& call = host.calls[0];
        EXPECT_EQ(call.name, c.function);
        EXPECT_EQ(call.numbers, (std::vector<int64_t>{c.mainId, int64_t(c.body.size())}));
        EXPECT_TRUE(call.hasReader);
        EXPECT_TRUE(call.readerTracked);
        EXPECT_EQ(call.body, c.body);
        // The recorded pointer is only looked up by address here and must not be read through,
        // since the reader is valid just during the call.
        EXPECT_FALSE(CHandedPointers::Contains(call.reader, "CLuaIBuff")); // gone after the call
    }
}

// ---- the whole client: global, director, socket, server ----

class NetClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application must exist before CClientGlobal::getInstance, which returns null without
        // one.
        app = new TestApplication();
        client = GameNetClient::getInstance();
        client->setScriptHost(&host);
        // Taken before the global is created, because creating it adds a logic loop to the
        // director.
        loopsBefore = engine::CCDirector::sharedDirector()->getLogicLoopCount();
        global = CClientGlobal::getInstance();
        ASSERT_NE(global, nullptr);
    }
    void TearDown() override {
        // Asks for the current instance instead of using the stored pointer, since a test may
        // already have released the global, as RegistersAsALogicLoopUntilReleased does.
        if (CClientGlobal* g = CClientGlobal::peekInstance()) {
            g->Release();
        }
        GameNetClient::destroy();
        delete app;
    }

    // One frame of the director's logic loops, as far as the network is concerned.
    void Frame() { global->runLogicLoop(); }
    template <typename Done> bool Frames(Done done) {
        return PumpUntil([this] { Frame(); }, done);
    }
    // Counts all calls since the host was last cleared, not just new ones, and stops at n or more.
    // Tests that need an exact number check it afterwards.
    bool FramesUntilCalls(size_t n) {
        return Frames([&] { return host.calls.size() >= n; });
    }
    CClientSocket* Socket() { return static_cast<CClientSocket*>(global->GetSocket()); }
    // Everything the socket will ever post is queued once it is closed; one more frame drains it.
    void Settle() {
        // Closes the socket directly rather than through the client. This adds no closed event of
        // its own, as the mode 2 tests show by expecting no further call after it.
        Socket()->Close();
        Frame();
    }

    TestApplication* app = nullptr;
    RecordingScriptHost host;
    GameNetClient* client = nullptr;
    CClientGlobal* global = nullptr;
    unsigned loopsBefore = 0;
    TestGameServer server;
};

TEST(NetClientWithoutApplication, HasNoNetwork) {
    RecordingScriptHost host;
    GameNetClient* client = GameNetClient::getInstance();
    client->setScriptHost(&host);
    EXPECT_EQ(CClientGlobal::getInstance(), nullptr);
    // Without a global the call does nothing on the network, yet the client still remembers the
    // host name, as the check of getHost below shows.
    client->connectServer("127.0.0.1", 1);
    CLuaOBuff buffer;
    buffer.outputInt(1);
    EXPECT_FALSE(client->sendData(&buffer));
    client->closesocket();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(client->getHost(), "127.0.0.1");
    GameNetClient::destroy();
}

TEST_F(NetClientTest, RegistersAsALogicLoopUntilReleased) {
    EXPECT_EQ(engine::CCDirector::sharedDirector()->getLogicLoopCount(), loopsBefore + 1);
    EXPECT_EQ(CClientGlobal::getInstance(), global);
    EXPECT_EQ(global->GetSocket()->GetSlot(), 0);
    // Releasing takes the loop off the director and clears the instance, so TearDown finds nothing
    // left to release.
    global->Release();
    EXPECT_EQ(engine::CCDirector::sharedDirector()->getLogicLoopCount(), loopsBefore);
    EXPECT_EQ(CClientGlobal::peekInstance(), nullptr);
}

TEST_F(NetClientTest, ConnectExchangeAndClose) {
    client->connectServer("127.0.0.1", server.port());
    EXPECT_EQ(client->getPort(), server.port());
    ASSERT_TRUE(server.Accept());
    // The server has already accepted, but the connected event is still waiting in the queue
    // because no frame has run.
    EXPECT_FALSE(client->didConnected()); // state changes only in a frame
    ASSERT_TRUE(FramesUntilCalls(1));
    EXPECT_EQ(host.Names(), Names{"NetUpdate_NetConnectOK"});
    EXPECT_TRUE(client->didConnected());

    // The script's message: the 2-byte length and the body in one segment.
    CLuaOBuff out;
    out.outputMsgHead(12, 3)->outputInt(42)->outputString("hi");
    EXPECT_TRUE(client->sendData(&out));
    Bytes segment;
    ASSERT_TRUE(server.ReadSegment(&segment));
    EXPECT_EQ(segment, nettest::Frame(Bytes(out.bytes(), out.bytes() + out.size())));

    // A long message of 16383 + 16383 + 100 bytes, then an extended one.
    Bytes message = Concat({Bytes{7, 0, 0x2A, 0}, Pattern(16383 * 2 + 100 - 4, 5)});
    // The message is 32866 bytes with its head, cut at 16383 and 32766. The first two frames are
    // of the length that means more follows, and the last one, with 100 bytes, ends the message.
    ASSERT_TRUE(server.Send(Concat({nettest::Frame(Bytes(message.begin(), message.begin() + 16383)),
                                    nettest::Frame(Bytes(message.begin() + 16383, message.begin() + 32766)),
                                    nettest::Frame(Bytes(message.begin() + 32766, message.end())),
                                    nettest::Frame(Bytes{0, 0, 0x10, 0x27})})));
    ASSERT_TRUE(FramesUntilCalls(3));
    EXPECT_EQ(host.calls[1].name, "EntityClient_OnReceived");
    // The main id is 0x2A = 42, and the length leaves out the 4 head bytes: 32866 - 4 = 32862.
    EXPECT_EQ(host.calls[1].numbers, (std::vector<int64_t>{42, 16383 * 2 + 100 - 4}));
    EXPECT_EQ(host.calls[1].body, Bytes(message.begin() + 4, message.end()));
    EXPECT_EQ(host.calls[2].name, "NetUpdate_OnReceivedEx");
    EXPECT_EQ(host.calls[2].numbers, (std::vector<int64_t>{10000, 0}));

    // Refused by the sender even while connected.
    CLuaOBuff tooBig;
    // Makes a message of 8193 chars. The connection is up at this point, so the refusal comes from
    // the size alone.
    for (int i = 0; i < 8193; ++i) {
        tooBig.outputChar(1);
    }
    EXPECT_FALSE(client->sendData(&tooBig));

    client->closesocket();
    EXPECT_TRUE(server.WaitPeerClosed());
    Settle();
    EXPECT_EQ(host.calls.size(), 3u); // mode 0: a close calls nothing
    EXPECT_FALSE(client->didConnected());
}

TEST_F(NetClientTest, RefusedPortReports5001InALaterFrame) {
    client->connectServer("127.0.0.1", RefusedPort());
    // The failure must come through the queue, so that a script is not called back while it is
    // still inside its own connect call.
    EXPECT_TRUE(host.calls.empty()); // never inside connectServer
    ASSERT_TRUE(FramesUntilCalls(1));
    // Drains whatever else the socket queued, so the next check also proves that the failure was
    // reported just once.
    Settle();
    ASSERT_EQ(host.Names(), Names{"NetUpdate_NetConnectError"});
    EXPECT_EQ(host.calls[0].numbers, std::vector<int64_t>{5001});
}

TEST_F(NetClientTest, Mode2ClosesAndTheSendNoticeFiresOncePerDisconnection) {
    client->setFlag(2);
    client->closesocket(); // no connection: still a closed event, in the next frame
    EXPECT_TRUE(host.calls.empty());
    ASSERT_TRUE(FramesUntilCalls(1));
    EXPECT_EQ(host.Names(), Names{"Update_NetCloseConnect"});

    CLuaOBuff first, second;
    first.outputMsgHead(1)->outputChar('1');
    second.outputMsgHead(1)->outputChar('2');
    // The closed event left a notice pending. The first send uses it up, calls the script at once
    // without a frame, and drops its message; the second finds no notice and is queued, although
    // it also returns false.
    EXPECT_FALSE(client->sendData(&first));  // raises the notice; not sent
    EXPECT_FALSE(client->sendData(&second)); // no notice; queued
    EXPECT_EQ(host.Names(), (Names{"Update_NetCloseConnect", "Update_NetCloseConnect4SendData"}));

    client->connectServer("127.0.0.1", server.port());
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(FramesUntilCalls(3));
    EXPECT_EQ(host.calls[2].name, "Update_NetConnectOK");
    Bytes body;
    ASSERT_TRUE(server.ReadFrame(&body)); // only the queued message went out
    EXPECT_EQ(body, Bytes(second.bytes(), second.bytes() + second.size()));

    server.CloseClient();
    ASSERT_TRUE(FramesUntilCalls(4));
    EXPECT_EQ(host.calls[3].name, "Update_NetCloseConnect");
    // The new disconnection has made the notice pending again, so this send raises it a second
    // time.
    EXPECT_FALSE(client->sendData(&first));
    EXPECT_EQ(host.calls.size(), 5u);
    EXPECT_EQ(host.calls[4].name, "Update_NetCloseConnect4SendData");
    Settle();
    EXPECT_EQ(host.calls.size(), 5u);
}

TEST_F(NetClientTest, BelowMode2MessagesWaitForTheNextConnection) {
    client->setFlag(1);
    CLuaOBuff early;
    early.outputMsgHead(9)->outputString("early");
    // In mode 1 a send without a connection counts as accepted: it returns true, calls no script
    // function, and the message is kept.
    EXPECT_TRUE(client->sendData(&early));
    client->connectServer("127.0.0.1", server.port());
    ASSERT_TRUE(server.Accept());
    Bytes body;
    // No frame has run since connectServer, so the queued message goes out without waiting for the
    // script to hear of the connection.
    ASSERT_TRUE(server.ReadFrame(&body));
    EXPECT_EQ(body, Bytes(early.bytes(), early.bytes() + early.size()));
    ASSERT_TRUE(FramesUntilCalls(1));
    EXPECT_EQ(host.Names(), Names{"Update_NetConnectOK"});
    Settle();
}

TEST_F(NetClientTest, ConnectingAgainReplacesTheConnectionWithoutACloseEvent) {
    client->setFlag(2);
    TestGameServer other;
    client->connectServer("127.0.0.1", server.port());
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(FramesUntilCalls(1));
    client->connectServer("127.0.0.1", other.port());
    ASSERT_TRUE(other.Accept());
    // The old connection is really closed, although the script isn't told.
    EXPECT_TRUE(server.WaitPeerClosed());
    ASSERT_TRUE(FramesUntilCalls(2));
    Settle();
    // Mode 2 would report a close as Update_NetCloseConnect, so two connects and nothing else show
    // that replacing the connection raised no closed event.
    EXPECT_EQ(host.Names(), (Names{"Update_NetConnectOK", "Update_NetConnectOK"}));
}

} // namespace
