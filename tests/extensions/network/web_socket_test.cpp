/*
 * Runs a WebSocket against a local peer process and checks what its delegate is told, in what
 * order and in which frame. The fixture's framesUntil advances a frame counter and the shared
 * scheduler by hand, and Recorder stamps each event with that counter, so a test can compare
 * arrival frames as well as contents. A typical test calls init, pumps until "open" is recorded,
 * sends commands the peer reacts to, then pumps until the expected total of events is there.
 * Recorder reads the counter through a pointer, which must be set before the socket can report
 * anything.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "extensions/network/WebSocket.h"
#include "peers/LocalPeer.h"

namespace {

using namespace engine;
using namespace engine::extension;

struct Event {
    std::string kind; // open, text, binary, close, error
    std::string bytes;
    bool terminated = false; // text: a NUL right after the bytes
    int frame = 0;
};

class Recorder : public WebSocket::Delegate {
public:
    void onSocketOpen(WebSocket*) override { events.push_back({"open", "", false, *frame}); }
    // Builds the string from the reported length, so NUL bytes inside a binary message are kept.
    void onSocketMessage(WebSocket*, const WsFrameData& data) override {
        Event e{data.isBinary ? "binary" : "text", std::string(data.bytes, size_t(data.len)), false, *frame};
        // Reads one byte past the reported length, which is done for text alone because the
        // terminator is expected there.
        if (!data.isBinary)
            e.terminated = data.bytes[data.len] == '\0';
        events.push_back(e);
    }
    // The event is stored before the hook runs, and ws is not touched afterwards, because the hook
    // may delete the socket.
    void onSocketClose(WebSocket* ws) override {
        events.push_back({"close", "", false, *frame});
        if (onClose)
            onClose(ws);
    }
    void onSocketError(WebSocket*, int code) override {
        events.push_back({"error", std::to_string(code), false, *frame});
    }
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const Event& e : events)
            out.push_back(e.kind);
        return out;
    }
    std::vector<Event> events;
    int* frame = nullptr;
    std::function<void(WebSocket*)> onClose;
};

class WebSocketTest : public ::testing::Test {
protected:
    void SetUp() override { recorder.frame = &frame; }

    // Waits for a total of n events, counting those already recorded, not for n new ones. A total
    // that cannot be reached, such as 100 with a limit of one second, simply pumps frames for that
    // long. The sleep gives the connection real time to progress, while the scheduler is told 1/60
    // s per frame.
    bool framesUntil(size_t n, int seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (recorder.events.size() < n && std::chrono::steady_clock::now() < end) {
            ++frame;
            CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return recorder.events.size() >= n;
    }

    std::string address() const { return "ws://127.0.0.1:" + std::to_string(peer.port()) + "/echo"; }

    // Each test gets its own peer. A socket that is local to a test body is destroyed before these
    // members, so the recorder outlives it.
    peers::LocalPeer peer{"ws_echo_peer.py"};
    Recorder recorder;
    int frame = 0;
};

TEST(WebSocketAddress, HostPortPathAndTls) {
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* path;
        bool tls;
    };
    // Without a port, ws gives 80 and wss gives 443; without a path, the result is "/".
    const Case cases[] = {
        {"ws://example.test", "example.test", 80, "/", false},
        {"ws://example.test:9000", "example.test", 9000, "/", false},
        {"ws://example.test:8080/chat/room", "example.test", 8080, "/chat/room", false},
        {"wss://example.test/chat", "example.test", 443, "/chat", true},
        {"wss://example.test:8443/", "example.test", 8443, "/", true},
        // A colon in the path is not a port.
        {"ws://example.test/a:b", "example.test", 80, "/a:b", false},
    };
    for (const Case& c : cases) {
        WebSocket ws;
        Recorder recorder;
        int frame = 0;
        // Needed although no frames are pumped: close may report to the recorder, which
        // dereferences this pointer.
        recorder.frame = &frame;
        ws.init(&recorder, c.url);
        EXPECT_EQ(ws.getHost(), c.host) << c.url;
        EXPECT_EQ(ws.getPort(), c.port) << c.url;
        EXPECT_EQ(ws.getPath(), c.path) << c.url;
        EXPECT_EQ(ws.usesTls(), c.tls) << c.url;
        ws.close();
    }
}

TEST_F(WebSocketTest, ExchangesTextAndBinaryThenCloses) {
    ASSERT_GT(peer.port(), 0);
    WebSocket ws;
    ASSERT_TRUE(ws.init(&recorder, address()));
    EXPECT_EQ(ws.getReadyState(), WebSocket::kStateConnecting);
    // If this were queued instead of dropped, its echo would take index 1, where "hello" is
    // expected below.
    ws.sendTextMsg("dropped before open");
    ASSERT_TRUE(framesUntil(1));
    EXPECT_EQ(recorder.events[0].kind, "open");
    EXPECT_EQ(ws.getReadyState(), WebSocket::kStateOpen);

    ws.sendTextMsg("hello");
    // Zeros at the start and the end would be lost if the payload were handled as a C string.
    const unsigned char bytes[] = {0, 1, 2, 255, 0};
    ws.sendBinaryMsg(bytes, sizeof bytes);
    ws.sendTextMsg("three");
    // Six is the open event plus five messages, though three were sent: "one" and "two" are the
    // peer's own.
    ASSERT_TRUE(framesUntil(6));
    EXPECT_EQ(recorder.kinds(), (std::vector<std::string>{"open", "text", "binary", "text", "text", "text"}));
    EXPECT_EQ(recorder.events[1].bytes, "hello");
    EXPECT_TRUE(recorder.events[1].terminated);
    EXPECT_EQ(recorder.events[2].bytes, std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
    EXPECT_EQ(recorder.events[3].bytes, "one");
    EXPECT_EQ(recorder.events[4].bytes, "two");
    EXPECT_EQ(recorder.events[5].bytes, "three");
    // Compares the frames of "one", "two" and "three", which must be consecutive even if they
    // reached the client together.
    for (size_t i = 4; i < 6; ++i)
        EXPECT_EQ(recorder.events[i].frame, recorder.events[i - 1].frame + 1) << "one event per frame";

    // The close event is expected from inside this call, as no frame is pumped before the checks.
    ws.close();
    EXPECT_EQ(ws.getReadyState(), WebSocket::kStateClosed);
    EXPECT_EQ(recorder.events.back().kind, "close");
    ws.close();
    // Pumps for a second to let stray events show up. Seven is the six above plus one close, so
    // the second close call added none.
    framesUntil(100, 1);
    EXPECT_EQ(recorder.events.size(), 7u) << "one close only, nothing after it";
}

TEST_F(WebSocketTest, LargeAndFragmentedMessagesArriveWhole) {
    ASSERT_GT(peer.port(), 0);
    WebSocket ws;
    ASSERT_TRUE(ws.init(&recorder, address()));
    ASSERT_TRUE(framesUntil(1));
    // Asks for five fragments of 1000 bytes, expected as one text event of 5000 bytes running from
    // a to e.
    ws.sendTextMsg("fragments:5:1000");
    ws.sendTextMsg("big:3000000");
    std::string large(1 << 20, 'x');
    // The period of 26 does not divide common block sizes: 4096 % 26 is 14, so misplaced 4096-byte
    // blocks would break the sequence.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = char('a' + i % 26);
    ws.sendTextMsg(large);
    ASSERT_TRUE(framesUntil(4, 20));
    std::string fragmented;
    for (int i = 0; i < 5; ++i)
        fragmented += std::string(1000, char('a' + i));
    EXPECT_EQ(recorder.events[1].kind, "text");
    EXPECT_EQ(recorder.events[1].bytes, fragmented);
    EXPECT_EQ(recorder.events[2].kind, "binary");
    ASSERT_EQ(recorder.events[2].bytes.size(), 3000000u);
    bool pattern = true;
    // Byte i must be i % 251, so byte 250 is 250 and byte 251 is 0 again. The loop stops at the
    // first mismatch, giving one failure instead of millions.
    for (size_t i = 0; i < 3000000 && pattern; ++i)
        pattern = uint8_t(recorder.events[2].bytes[i]) == i % 251;
    EXPECT_TRUE(pattern);
    EXPECT_EQ(recorder.events[3].bytes, large);
    ws.close();
}

TEST_F(WebSocketTest, MessagesQueuedInOneFrameAreAllWrittenAtOnce) {
    ASSERT_GT(peer.port(), 0);
    WebSocket ws;
    ASSERT_TRUE(ws.init(&recorder, address()));
    ASSERT_TRUE(framesUntil(1));
    // Idle first: a send must wake the worker rather than wait for its next pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The 500 messages bring no echoes of their own: "counted" answers the whole batch, and
    // "after" must follow it directly.
    ws.sendTextMsg("count:500");
    for (int i = 0; i < 500; ++i)
        ws.sendTextMsg(std::string(64, char('a' + i % 26)));
    ws.sendTextMsg("after");
    ASSERT_TRUE(framesUntil(3, 5));
    EXPECT_EQ(recorder.events[1].bytes, "counted");
    EXPECT_EQ(recorder.events[2].bytes, "after");
    ws.close();
}

TEST_F(WebSocketTest, AMessageOverTheSizeLimitEndsTheConnection) {
    ASSERT_GT(peer.port(), 0);
    WebSocket ws;
    ASSERT_TRUE(ws.init(&recorder, address()));
    ASSERT_TRUE(framesUntil(1));
    // The limit is inclusive: a message of exactly this size is delivered, and one byte more gives
    // an error followed by a close.
    ws.sendTextMsg("big:" + std::to_string(WebSocket::kMaxMessageSize));
    ws.sendTextMsg("big:" + std::to_string(WebSocket::kMaxMessageSize + 1));
    ASSERT_TRUE(framesUntil(4, 30));
    EXPECT_EQ(recorder.kinds(), (std::vector<std::string>{"open", "binary", "error", "close"}));
    EXPECT_EQ(recorder.events[1].bytes.size(), WebSocket::kMaxMessageSize);
    EXPECT_EQ(uint8_t(recorder.events[1].bytes.back()), (WebSocket::kMaxMessageSize - 1) % 251);
}

TEST_F(WebSocketTest, PeerCloseArrivesThroughTheQueue) {
    ASSERT_GT(peer.port(), 0);
    WebSocket ws;
    ASSERT_TRUE(ws.init(&recorder, address()));
    ASSERT_TRUE(framesUntil(1));
    ws.sendTextMsg("close");
    ASSERT_TRUE(framesUntil(2));
    EXPECT_EQ(recorder.kinds(), (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(ws.getReadyState(), WebSocket::kStateClosed);
    // The socket is already closed by the peer, so this must not report a second close.
    ws.close();
    EXPECT_EQ(recorder.events.size(), 2u);
}

TEST_F(WebSocketTest, RefusedConnectionIsAnErrorThenACloseInTwoFrames) {
    WebSocket ws;
    // Relies on nothing listening on port 1 of the loopback address.
    ASSERT_TRUE(ws.init(&recorder, "ws://127.0.0.1:1/"));
    ASSERT_TRUE(framesUntil(2));
    EXPECT_EQ(recorder.kinds(), (std::vector<std::string>{"error", "close"}));
    EXPECT_EQ(recorder.events[0].bytes, "1");
    EXPECT_EQ(recorder.events[1].frame, recorder.events[0].frame + 1);
}

TEST_F(WebSocketTest, DeletingTheSocketInItsCloseHandlerIsSafe) {
    ASSERT_GT(peer.port(), 0);
    auto* ws = new WebSocket();
    // The socket is destroyed while its own callback is still on the stack, so ws must not be used
    // once the close event has arrived.
    recorder.onClose = [](WebSocket* socket) { delete socket; };
    ASSERT_TRUE(ws->init(&recorder, address()));
    ASSERT_TRUE(framesUntil(1));
    ws->sendTextMsg("close");
    ASSERT_TRUE(framesUntil(2));
    EXPECT_EQ(recorder.kinds(), (std::vector<std::string>{"open", "close"}));
    // Keeps the scheduler running for a second, so an update still registered for the deleted
    // socket would be called here.
    framesUntil(100, 1);
}

TEST_F(WebSocketTest, SecureSocketRefusesASelfSignedPeer) {
    std::string dir = "/tmp/wm_wss_XXXXXX";
    // mkdtemp replaces the X characters in place, so dir holds the real directory name from here
    // on.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::string cert, key;
    ASSERT_TRUE(peers::makeSelfSignedCertificate(dir, &cert, &key));
    // A TLS peer that answers HTTP: the handshake fails on the certificate before any upgrade.
    peers::LocalPeer tls("http_peer.py", {"--tls", cert, key});
    ASSERT_GT(tls.port(), 0);
    WebSocket ws;
    ASSERT_TRUE(ws.init(&recorder, "wss://127.0.0.1:" + std::to_string(tls.port()) + "/"));
    ASSERT_TRUE(framesUntil(2));
    EXPECT_EQ(recorder.kinds(), (std::vector<std::string>{"error", "close"}));
    std::filesystem::remove_all(dir);
}

} // namespace
