/*
 * Runs one CClientSocket against a TestGameServer over loopback and checks the events it produces
 * and the bytes it writes. The socket posts its events to CClientMgr, and only ProcessCommands,
 * called by the pump helpers and Settle, hands them to the recording sink. Most tests connect, let
 * one side act, pump until an expected event arrives, then settle and compare the full event list.
 * In that list C is connected, D a message, X closed and E a failed attempt.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <string>
#include <vector>

#include "net/CClientMgr.h"
#include "net/CClientSocket.h"
#include "recording_sink.h"
#include "test_game_server.h"

namespace {

using namespace nettest;

// Each test gets its own manager, sink, server and socket; the socket takes slot 0, the first one
// of a fresh manager.
class ClientSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        socket = mgr.CreateClientSocket(&sink);
        ASSERT_NE(socket, nullptr);
    }
    // Runs before the members are destroyed, so the socket is released while the manager and the
    // sink it reports to still exist.
    void TearDown() override {
        if (socket) {
            socket->Release();
        }
    }

    // Drains the manager's queue repeatedly until `done` holds, and returns false once the time is
    // up. Without the draining no event would ever reach the sink.
    template <typename Done> bool Pump(Done done, int timeoutMs = 5000) {
        return PumpUntil([this] { mgr.ProcessCommands(); }, done, timeoutMs);
    }
    bool PumpEvents(size_t count) {
        return Pump([&] { return sink.events.size() >= count; });
    }
    // Counts only delivered messages, so connected and closed events in between do not end the
    // wait early.
    bool PumpMessages(size_t count) {
        return Pump([&] { return sink.Messages().size() >= count; });
    }

    // Connects to the server and waits for the connected event.
    bool ConnectTo(TestGameServer& to) {
        // Tests reconnect the same socket, so the wait is for one more connected event than
        // before, not for the first.
        size_t before = sink.Count(SinkEvent::kConnected);
        // A return of 1 means only that the attempt has started; a refused port gives 1 as well.
        // Success is known once the event arrives.
        if (socket->Connect("127.0.0.1", to.port()) != 1 || !to.Accept()) {
            return false;
        }
        return Pump([&] { return sink.Count(SinkEvent::kConnected) == before + 1; });
    }

    // Close joins every thread of the socket, so after it the queue holds everything it will
    // ever post: the event list is complete.
    void Settle() {
        // Close posts no closed event of its own, so an X in a settled list comes from the
        // server's end, a bad stream, a failed write or Disconnect.
        socket->Close();
        mgr.ProcessCommands();
    }

    CClientMgr mgr;
    RecordingSink sink;
    CClientSocket* socket = nullptr;
    TestGameServer server;
};

TEST_F(ClientSocketTest, ConnectedEventArrivesInALaterDrain) {
    ASSERT_EQ(socket->Connect("127.0.0.1", server.port()), 1);
    ASSERT_TRUE(server.Accept());
    EXPECT_TRUE(sink.events.empty()); // never inside Connect
    ASSERT_TRUE(PumpEvents(1));
    EXPECT_EQ(sink.events[0].kind, SinkEvent::kConnected);
    // The connected event carries the socket's own address as its value.
    EXPECT_EQ(sink.events[0].value, intptr_t(socket));
    EXPECT_TRUE(socket->IsConnected());
    Settle();
    EXPECT_EQ(sink.Kinds(), "C");
    EXPECT_FALSE(socket->IsConnected());
}

// The server's stream: small frames, zero-length frames, a 2-byte DD BA frame outside a long
// message, the largest frame, a long message of 16383 + 16383 + 100 and one ended by the marker.
struct Stream {
    // What the server writes, with the length in front of each frame.
    Bytes bytes;
    // What the sink must receive for those bytes, in order.
    std::vector<Bytes> messages;
};

// Eleven frames give six messages. A body of exactly 16383 bytes means that more follows, so a, b
// and tail join into 32866 bytes; 16384 is longer but complete in itself. Zero-length frames
// deliver nothing. DD BA is an ordinary message on its own, but behind a 16383-byte frame it only
// ends the long message and is not part of it.
Stream MixedStream() {
    const Bytes a = Pattern(16383, 1), b = Pattern(16383, 2), tail = Pattern(100, 3);
    Stream s;
    s.bytes =
        Concat({Frame(Pattern(1, 4)), Frame({}), Frame({0xDD, 0xBA}), Frame(Pattern(16384, 5)), Frame(a),
                Frame(b), Frame(tail), Frame({}), Frame(a), Frame({0xDD, 0xBA}), Frame(Pattern(7, 6))});
    s.messages = {Pattern(1, 4), {0xDD, 0xBA}, Pattern(16384, 5), Concat({a, b, tail}), a, Pattern(7, 6)};
    return s;
}

TEST_F(ClientSocketTest, FramesCutAtEveryByteAcrossReads) {
    const Stream stream = MixedStream();
    // Read size 1 puts a read boundary after every byte; the others cut lengths and bodies at
    // many different places. Each round is a fresh connection of the same socket.
    for (int readSize : {1, 2, 3, 7, 1000, 16384}) {
        // Drops the previous round's events, so that each round is compared from its own C
        // onwards.
        sink.events.clear();
        socket->SetReadSize(readSize);
        ASSERT_TRUE(ConnectTo(server)) << readSize;
        ASSERT_TRUE(server.Send(stream.bytes));
        ASSERT_TRUE(PumpMessages(stream.messages.size())) << readSize;
        Settle();
        EXPECT_EQ(sink.Messages(), stream.messages) << "read size " << readSize;
        // One connection and six messages. There is no X, since Settle closes quietly.
        EXPECT_EQ(sink.Kinds(), "CDDDDDD");
    }
}

TEST_F(ClientSocketTest, SeveralFramesPerReadAndAnIncompleteTail) {
    ASSERT_TRUE(ConnectTo(server));
    Bytes burst;
    std::vector<Bytes> expected;
    for (int i = 0; i < 50; ++i) {
        // Bodies grow from 1 to 148 bytes, so a read that brings many frames cuts them at uneven
        // places.
        expected.push_back(Pattern(size_t(1 + i * 3), uint8_t(i)));
        Bytes f = Frame(expected.back());
        burst.insert(burst.end(), f.begin(), f.end());
    }
    const Bytes last = Frame(Pattern(40, 99));
    burst.insert(burst.end(), last.begin(), last.begin() + 3); // length and one body byte
    ASSERT_TRUE(server.Send(burst));
    ASSERT_TRUE(PumpMessages(50));
    // Exactly the 50 whole messages: the three bytes of the last frame must be held back, not
    // delivered as a short message.
    EXPECT_EQ(sink.Messages(), expected);
    // The other 39 of the frame's 42 bytes complete it, which proves that the first three were
    // kept across reads.
    ASSERT_TRUE(server.Send(last.data() + 3, last.size() - 3));
    ASSERT_TRUE(PumpMessages(51));
    EXPECT_EQ(sink.Messages().back(), Pattern(40, 99));
    Settle();
    EXPECT_EQ(sink.Messages().size(), 51u);
}

TEST_F(ClientSocketTest, FrameOf16384IsAcceptedAnd16385Closes) {
    ASSERT_TRUE(ConnectTo(server));
    // The length is little-endian: 0x01, 0x40 is 0x4001, or 16385, one more than the largest frame
    // allowed.
    const Bytes bad = {0x01, 0x40, 1, 2, 3};
    ASSERT_TRUE(server.Send(Concat({Frame(Pattern(16384, 1)), bad, Frame(Pattern(5, 2))})));
    ASSERT_TRUE(Pump([&] { return sink.Count(SinkEvent::kClosed) == 1; }));
    EXPECT_FALSE(socket->IsConnected());
    EXPECT_TRUE(server.WaitPeerClosed());
    Settle();
    EXPECT_EQ(sink.Kinds(), "CDX"); // the frame behind the bad length was dropped
    EXPECT_EQ(sink.Messages()[0], Pattern(16384, 1));
}

TEST_F(ClientSocketTest, LongMessageWaitsForItsEndAndIsCapped) {
    ASSERT_TRUE(ConnectTo(server));
    ASSERT_TRUE(server.Send(Frame(Pattern(16383, 1))));
    ASSERT_TRUE(server.Send(Frame(Pattern(16383, 2))));
    // Not delivered until a frame of another length arrives: a later frame shows the order.
    ASSERT_TRUE(server.Send(Frame(Pattern(100, 3))));
    ASSERT_TRUE(PumpMessages(1));
    // Had either 16383-byte frame been delivered by itself, the first message would be shorter
    // than these 32866 bytes.
    EXPECT_EQ(sink.Messages()[0], Concat({Pattern(16383, 1), Pattern(16383, 2), Pattern(100, 3)}));

    // Beyond the size limit the connection closes with one closed event and nothing delivered.
    socket->SetMaxMessageSize(40000);
    sink.events.clear();
    ASSERT_TRUE(ConnectTo(server));
    // Two parts make 32766 bytes, still under 40000; the third brings the sum to 49149 and closes
    // the connection. The short frame that would have ended the message no longer matters.
    ASSERT_TRUE(server.Send(Concat({Frame(Pattern(16383, 1)), Frame(Pattern(16383, 2)),
                                    Frame(Pattern(16383, 3)), Frame(Pattern(5, 4))})));
    ASSERT_TRUE(Pump([&] { return sink.Count(SinkEvent::kClosed) == 1; }));
    Settle();
    EXPECT_EQ(sink.Kinds(), "CX");
}

TEST_F(ClientSocketTest, ServerCloseGivesExactlyOneClosedEvent) {
    for (bool reset : {false, true}) {
        sink.events.clear();
        ASSERT_TRUE(ConnectTo(server));
        // A reset reaches the client as a read error, an orderly close as the end of the stream.
        // Both must end in the same single event.
        if (reset) {
            server.ResetClient();
        } else {
            server.CloseClient();
        }
        ASSERT_TRUE(Pump([&] { return sink.Count(SinkEvent::kClosed) == 1; })) << reset;
        EXPECT_FALSE(socket->IsConnected());
        Settle();
        EXPECT_EQ(sink.Kinds(), "CX") << (reset ? "reset" : "orderly close");
    }
}

TEST_F(ClientSocketTest, DisconnectPostsOneClosedEventPerCall) {
    ASSERT_TRUE(ConnectTo(server));
    socket->Disconnect();
    EXPECT_FALSE(socket->IsConnected());
    EXPECT_TRUE(server.WaitPeerClosed());
    socket->Disconnect(); // already closed: still one event
    Settle();
    // One X for each Disconnect call, even for the second, which had nothing left to close.
    EXPECT_EQ(sink.Kinds(), "CXX");
}

TEST_F(ClientSocketTest, ConnectWhileConnectedClosesTheOldOneWithoutAnEvent) {
    TestGameServer other;
    ASSERT_TRUE(ConnectTo(server));
    ASSERT_TRUE(ConnectTo(other));
    EXPECT_TRUE(server.WaitPeerClosed());
    // Sending may succeed although the client has closed, as TCP accepts the first bytes after the
    // peer's close. The result says nothing about delivery.
    ASSERT_TRUE(server.Send(Frame(Pattern(3, 1)))); // the old connection is gone: never delivered
    ASSERT_TRUE(other.Send(Frame(Pattern(4, 2))));
    ASSERT_TRUE(PumpMessages(1));
    Settle();
    // Two connections and one message, without an X between them: replacing a connection is
    // silent.
    EXPECT_EQ(sink.Kinds(), "CCD");
    EXPECT_EQ(sink.Messages()[0], Pattern(4, 2));
}

TEST_F(ClientSocketTest, ADroppedConnectionLeavesNothingForTheNext) {
    // The leftovers are a length of 10 with only three body bytes, half a length, and an
    // unfinished long message. If the lone 7 were kept, the next frame's 04 00 would be read as 07
    // 04, a length of 1031; the long message would swallow the four bytes as its end.
    for (const Bytes& leftover : {Bytes{10, 0, 1, 2, 3}, Bytes{7}, Frame(Pattern(16383, 1))}) {
        sink.events.clear();
        ASSERT_TRUE(ConnectTo(server));
        ASSERT_TRUE(server.Send(leftover));
        server.CloseClient();
        ASSERT_TRUE(Pump([&] { return sink.Count(SinkEvent::kClosed) == 1; }));
        ASSERT_TRUE(ConnectTo(server));
        ASSERT_TRUE(server.Send(Frame(Pattern(4, 2))));
        ASSERT_TRUE(PumpMessages(1));
        Settle();
        EXPECT_EQ(sink.Kinds(), "CXCD");
        EXPECT_EQ(sink.Messages()[0], Pattern(4, 2)) << "leftover of " << leftover.size() << " bytes";
    }
}

TEST_F(ClientSocketTest, RefusedPortGives5001InALaterDrain) {
    // Even a refused attempt starts with 1; the refusal comes later as an event.
    ASSERT_EQ(socket->Connect("127.0.0.1", RefusedPort()), 1);
    EXPECT_TRUE(sink.events.empty());
    ASSERT_TRUE(PumpEvents(1));
    Settle();
    ASSERT_EQ(sink.Kinds(), "E");
    EXPECT_EQ(sink.events[0].code, 5001);
    EXPECT_EQ(sink.events[0].slot, 0);
    EXPECT_EQ(sink.events[0].text, "网络断开!");
    EXPECT_FALSE(socket->IsConnected());
}

TEST_F(ClientSocketTest, HostNamesAndOverlongHostsFailWith5001) {
    // 21 characters, more than the 17 that GetHost returns below, which end in "001.5".
    const std::string longHost = "127.000.000.001.55555";
    // The cast is needed because a bare nullptr has another type than the strings, and the list's
    // element type could not be deduced.
    for (const char* host : {"localhost", longHost.c_str(), "", static_cast<const char*>(nullptr)}) {
        sink.events.clear();
        // The return value is left unchecked here; what counts for all four hosts is the single
        // 5001 event.
        socket->Connect(host, server.port());
        ASSERT_TRUE(PumpEvents(1)) << (host ? host : "null");
        Settle();
        ASSERT_EQ(sink.Kinds(), "E");
        EXPECT_EQ(sink.events[0].code, 5001);
    }
    socket->Connect(longHost.c_str(), server.port());
    EXPECT_EQ(std::string(socket->GetHost()), longHost.substr(0, 17));
    EXPECT_EQ(socket->GetPort(), server.port());
    Settle();
}

// A listener whose accept queue is full: new connection attempts get no answer.
struct SilentServer {
    TestGameServer listener{0};
    // Connections that nobody accepts. They are held open until the destructor so that they keep
    // occupying the queue.
    std::vector<int> fillers;
    SilentServer() {
        for (int i = 0; i < 2; ++i) {
            // Non-blocking, so that connect returns at once even when no answer comes; a blocking
            // one could hang the constructor.
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(listener.port());
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
            fillers.push_back(fd);
        }
    }
    ~SilentServer() {
        for (int fd : fillers) {
            ::close(fd);
        }
    }
};

TEST_F(ClientSocketTest, UnansweredConnectTimesOutWith5002) {
    SilentServer silent;
    // 300 ms lies well inside the pump's 5000 ms, whereas the usual 12-second limit would outlast
    // it.
    socket->SetConnectTimeout(300);
    ASSERT_EQ(socket->Connect("127.0.0.1", silent.listener.port()), 1);
    ASSERT_TRUE(PumpEvents(1));
    Settle();
    ASSERT_EQ(sink.Kinds(), "E");
    EXPECT_EQ(sink.events[0].code, 5002);
    EXPECT_EQ(sink.events[0].text, "连接超时!");
}

TEST_F(ClientSocketTest, ClosingDuringAnAttemptEndsItQuietly) {
    SilentServer silent;
    ASSERT_EQ(socket->Connect("127.0.0.1", silent.listener.port()), 1);
    Settle(); // does not wait for the 12-second limit
    EXPECT_TRUE(sink.events.empty());
    ASSERT_EQ(socket->Connect("127.0.0.1", silent.listener.port()), 1);
    // Unlike Close, Disconnect posts its X even though the attempt never connected. The attempt
    // itself adds neither a C nor an E.
    socket->Disconnect();
    Settle();
    EXPECT_EQ(sink.Kinds(), "X");
    // A new attempt after that works normally.
    ASSERT_TRUE(ConnectTo(server));
    Settle();
    EXPECT_EQ(sink.Kinds(), "XC");
}

// ---- sending ----

TEST_F(ClientSocketTest, SendTakesOneTo8192Bytes) {
    ASSERT_TRUE(ConnectTo(server));
    // Larger than every length in the table, so a refusal is due to the limit and not to a short
    // buffer.
    const Bytes big = Pattern(20000, 1);
    struct Case {
        int length;
        int result;
    };
    const Case cases[] = {{0, 0}, {-1, 0}, {1, 1}, {8192, 1}, {8193, 0}, {16383, 0}, {16384, 0}, {20000, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(socket->Send(big.data(), c.length), c.result) << c.length;
    }
    EXPECT_EQ(socket->Send(nullptr, 4), 0);
    const Bytes marker = {'e', 'n', 'd'};
    // A final accepted message: had a refused one left any bytes on the wire, the third frame read
    // below would not be this one.
    ASSERT_EQ(socket->Send(marker.data(), 3), 1);
    // Exactly the accepted messages, in order; nothing of the refused ones.
    Bytes body;
    ASSERT_TRUE(server.ReadFrame(&body));
    EXPECT_EQ(body, Bytes(big.begin(), big.begin() + 1));
    ASSERT_TRUE(server.ReadFrame(&body));
    EXPECT_EQ(body, Bytes(big.begin(), big.begin() + 8192));
    ASSERT_TRUE(server.ReadFrame(&body));
    EXPECT_EQ(body, marker);
}

TEST_F(ClientSocketTest, EachFrameLeavesInOneSegment) {
    ASSERT_TRUE(ConnectTo(server));
    // The largest case travels as 8194 bytes, the two length bytes included.
    for (size_t n : {size_t(1), size_t(100), size_t(8192)}) {
        const Bytes message = Pattern(n, uint8_t(n));
        ASSERT_EQ(socket->Send(message.data(), int(n)), 1);
        Bytes segment;
        ASSERT_TRUE(server.ReadSegment(&segment));
        EXPECT_EQ(segment, Frame(message)) << n; // the length never travels on its own
    }
}

TEST_F(ClientSocketTest, MessagesQueuedWhileDisconnectedAreWrittenFirst) {
    const Bytes one = {'o', 'n', 'e'}, two = {'t', 'w', 'o'}, three = {'t', 'h', 'r', 'e', 'e'};
    // A result of 1 means the message was queued, not written, so it is returned without any
    // connection.
    EXPECT_EQ(socket->Send(one.data(), 3), 1);
    EXPECT_EQ(socket->Send(two.data(), 3), 1);
    ASSERT_TRUE(ConnectTo(server));
    EXPECT_EQ(socket->Send(three.data(), 5), 1);
    Bytes body;
    for (const Bytes& expected : {one, two, three}) {
        ASSERT_TRUE(server.ReadFrame(&body));
        EXPECT_EQ(body, expected);
    }
}

TEST_F(ClientSocketTest, MessagesSentAfterACloseWaitForTheNextConnection) {
    ASSERT_TRUE(ConnectTo(server));
    socket->Disconnect();
    ASSERT_TRUE(server.WaitPeerClosed());
    // Sent after the close: kept for the next connection; a second close keeps them.
    const Bytes later = {'l', 'a', 't', 'e', 'r'};
    EXPECT_EQ(socket->Send(later.data(), 5), 1);
    socket->Disconnect();
    ASSERT_TRUE(ConnectTo(server));
    Bytes body;
    ASSERT_TRUE(server.ReadFrame(&body));
    EXPECT_EQ(body, later);
}

TEST_F(ClientSocketTest, FailedWritesCloseOnceAndNeverKillTheProcess) {
    ASSERT_TRUE(ConnectTo(server));
    server.ResetClient();
    const Bytes message = Pattern(1000, 1);
    ASSERT_TRUE(Pump(
        [&] {
            // The first writes after the reset may still be accepted, so each pump round sends
            // again until the closed event shows up.
            socket->Send(message.data(), 1000);
            return sink.Count(SinkEvent::kClosed) > 0;
        },
        5000));
    // With the connection gone, further sends must neither add closed events nor raise SIGPIPE,
    // whose default action ends the process.
    for (int i = 0; i < 20; ++i) {
        socket->Send(message.data(), 1000);
    }
    Settle();
    EXPECT_EQ(sink.Kinds(), "CX");
}

TEST_F(ClientSocketTest, ReconnectAfterEveryKindOfEndKeepsWorking) {
    // Server close, own close, bad frame, failed attempt, replaced attempt; then a clean exchange.
    ASSERT_TRUE(ConnectTo(server));
    server.CloseClient();
    ASSERT_TRUE(Pump([&] { return sink.Count(SinkEvent::kClosed) == 1; }));
    ASSERT_TRUE(ConnectTo(server));
    socket->Disconnect();
    ASSERT_TRUE(ConnectTo(server));
    // A length of 65535 is above the 16384 limit, so the client closes at once without waiting for
    // a body.
    ASSERT_TRUE(server.Send(Bytes{0xFF, 0xFF}));
    // The third X: one each from the server's close, the Disconnect and the bad length, as the
    // events are never cleared in this test.
    ASSERT_TRUE(Pump([&] { return sink.Count(SinkEvent::kClosed) == 3; }));
    socket->Connect("127.0.0.1", RefusedPort());
    ASSERT_TRUE(Pump([&] { return sink.Count(SinkEvent::kError) == 1; }));
    ASSERT_TRUE(ConnectTo(server));
    const Bytes ping = {'p'};
    ASSERT_EQ(socket->Send(ping.data(), 1), 1);
    Bytes body;
    ASSERT_TRUE(server.ReadFrame(&body));
    EXPECT_EQ(body, ping);
    ASSERT_TRUE(server.Send(Frame(ping)));
    ASSERT_TRUE(PumpMessages(1));
    Settle();
    // Reads as CX, CX, CX for three connections that ended, E for the refused attempt, and CD for
    // the last connection with its one message.
    EXPECT_EQ(sink.Kinds(), "CXCXCXECD");
}

} // namespace
