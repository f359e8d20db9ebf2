// The HTTP and WebSocket clients against local peers, each beside a plain client of the same
// transport. WebSocket: echo round trips, 1,000 64-byte messages queued in one frame until the peer
// has counted them, and two 16 MiB messages from the peer, each through the client (worker, queues,
// one event per frame) beside a bare libwebsockets client with the same buffer sizes driving the same
// peer. HTTP: a 200 MB download through the client (body in memory) beside curl's command-line tool
// fetching the same URL to /dev/null, and the patch download (to a file, its SHA-256 checked) beside
// the tool writing the same file.

#include <benchmark/benchmark.h>
#include <libwebsockets.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "extensions/network/HttpClient.h"
#include "extensions/network/WebSocket.h"
#include "bench/ratios.h"
#include "peers/LocalPeer.h"
#include "update/CPatchDownload.h"
#include "update/CSha256.h"

namespace {

using namespace engine;
using namespace engine::extension;

// Steps the shared scheduler once, which is how the client's queued events reach their delegates,
// then sleeps 200 microseconds. The step is always 1/60 s whatever time really passed, so the
// waiting loops run far faster than 60 frames a second, and each frame they need adds at least 200
// microseconds to the time measured.
void frame() {
    CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// Turns the socket's callbacks into values the waiting loops can poll. The fields are plain, not
// atomic, so the loops rely on the callbacks running on the thread that calls frame().
class EchoCounter : public WebSocket::Delegate {
public:
    void onSocketOpen(WebSocket*) override { open = true; }
    // Counts messages without looking at their content, so a wait can only ask for a number of
    // replies, not for a particular one.
    void onSocketMessage(WebSocket*, const WsFrameData&) override { ++echoes; }
    void onSocketClose(WebSocket*) override {}
    void onSocketError(WebSocket*, int) override { failed = true; }
    bool open = false;
    bool failed = false;
    long echoes = 0;
};

void BM_WebSocketClientEcho(benchmark::State& state) {
    peers::LocalPeer peer("ws_echo_peer.py");
    // Declared before the socket and after the peer: locals are destroyed in reverse order, so the
    // delegate outlives the socket that points to it, and the peer outlives both.
    EchoCounter counter;
    WebSocket ws;
    ws.init(&counter, "ws://127.0.0.1:" + std::to_string(peer.port()) + "/");
    while (!counter.open && !counter.failed)
        frame();
    for (auto _ : state) {
        // The counter runs on over the iterations, so each one waits for a change from its own
        // starting value. With 7 echoes so far, the loop ends once the count leaves 7.
        const long before = counter.echoes;
        ws.sendTextMsg("ping");
        while (counter.echoes == before && !counter.failed)
            frame();
    }
    state.SetItemsProcessed(state.iterations());
    ws.close();
}
// Real time, because the worker and the peer do much of the work outside this thread, which mostly
// sleeps in frame(); its CPU time would leave that out.
BENCHMARK(BM_WebSocketClientEcho)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr int kSmallMessages = 1000;
constexpr size_t kSmallMessageSize = 64;
// 16 * 1,048,576 = 16,777,216 bytes.
constexpr size_t kLargeMessageSize = 16u << 20;

std::string address(const peers::LocalPeer& peer) {
    return "ws://127.0.0.1:" + std::to_string(peer.port()) + "/";
}

// Opens a client socket on the peer, runs frames until it is open.
void openClient(WebSocket& ws, EchoCounter& counter, const peers::LocalPeer& peer) {
    ws.init(&counter, address(peer));
    while (!counter.open && !counter.failed)
        frame();
}

void BM_WebSocketClientSend1000(benchmark::State& state) {
    peers::LocalPeer peer("ws_echo_peer.py");
    EchoCounter counter;
    WebSocket ws;
    openClient(ws, counter, peer);
    const std::string message(kSmallMessageSize, 'm');
    for (auto _ : state) {
        const long before = counter.echoes;
        // Announces how many messages follow ("count:1000"). The peer answers the whole batch with
        // one message, so the wait below is for a single new reply, not for 1,000.
        ws.sendTextMsg("count:" + std::to_string(kSmallMessages));
        // No frame runs between these sends, so the whole batch is queued before the scheduler
        // steps again.
        for (int i = 0; i < kSmallMessages; ++i)
            ws.sendTextMsg(message);
        while (counter.echoes == before && !counter.failed)
            frame();
    }
    ws.close();
}
BENCHMARK(BM_WebSocketClientSend1000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_WebSocketClientReceive2x16MiB(benchmark::State& state) {
    peers::LocalPeer peer("ws_echo_peer.py");
    EchoCounter counter;
    WebSocket ws;
    openClient(ws, counter, peer);
    // Becomes "big:16777216"; each such request brings one message of that size from the peer.
    const std::string request = "big:" + std::to_string(kLargeMessageSize);
    for (auto _ : state) {
        const long before = counter.echoes;
        ws.sendTextMsg(request);
        ws.sendTextMsg(request);
        // Both requests are already out, so the loop needs two more messages than before; stopping
        // at the first would leave the second to be counted by the next iteration.
        while (counter.echoes < before + 2 && !counter.failed)
            frame();
    }
    state.SetBytesProcessed(state.iterations() * 2 * long(kLargeMessageSize));
    ws.close();
}
BENCHMARK(BM_WebSocketClientReceive2x16MiB)->UseRealTime()->Unit(benchmark::kMillisecond);

// The baseline: libwebsockets alone with the client's buffer sizes, serviced in a tight loop. It writes
// its queue as the socket takes it and gathers each received message into one growing buffer.
struct PlainClient {
    bool open = false;
    bool failed = false;
    std::vector<std::string> outgoing;
    // Index of the next entry of outgoing to write; entries below it have been handed to the
    // library. The queue is done when it equals outgoing.size().
    size_t sent = 0;
    std::vector<char> incoming;
    long messages = 0;
};

// The state comes from the context's user pointer, set in PlainConnection, so the callback needs
// no globals. It is also called for reasons not handled here, which fall to the default case.
int plainCallback(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t len) {
    auto* client = static_cast<PlainClient*>(lws_context_user(lws_get_context(wsi)));
    switch (reason) {
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
        client->open = true;
        break;
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        client->failed = true;
        break;
    case LWS_CALLBACK_CLIENT_RECEIVE:
        client->incoming.insert(client->incoming.end(), static_cast<char*>(in), static_cast<char*>(in) + len);
        // A message can arrive in many calls: 16 MiB through a 256 KiB buffer takes at least 64.
        // It is complete only when this is the last fragment and nothing of that frame's payload
        // is still to come; testing one condition alone would count some messages early.
        if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0) {
            ++client->messages;
            // Clearing keeps the vector's capacity, so a later message of the same size is
            // gathered without growing the buffer again.
            client->incoming.clear();
        }
        break;
    case LWS_CALLBACK_CLIENT_WRITEABLE: {
        std::vector<unsigned char> buffer;
        // Stops when the socket would take no more, leaving sent at the first unwritten message so
        // that the next writable callback resumes there.
        while (client->sent < client->outgoing.size() && !lws_send_pipe_choked(wsi)) {
            const std::string& text = client->outgoing[client->sent++];
            // lws_write puts the frame header in front of the payload, so LWS_PRE bytes must be
            // reserved ahead of the pointer it is given.
            buffer.resize(LWS_PRE + text.size());
            std::memcpy(buffer.data() + LWS_PRE, text.data(), text.size());
            lws_write(wsi, buffer.data() + LWS_PRE, text.size(), LWS_WRITE_TEXT);
        }
        // A request for a writable callback is good for one call, so the remainder of the queue
        // would stay unsent without asking again.
        if (client->sent < client->outgoing.size())
            lws_callback_on_writable(wsi);
        break;
    }
    default:
        break;
    }
    // Zero keeps the connection going; a nonzero result would tell the library to close it.
    return 0;
}

class PlainConnection {
public:
    explicit PlainConnection(int port) {
        // Also zeroes the second entry, which marks the end of the protocol list.
        std::memset(m_protocols, 0, sizeof m_protocols);
        m_protocols[0].name = "default-protocol";
        m_protocols[0].callback = plainCallback;
        m_protocols[0].rx_buffer_size = 256 * 1024;
        lws_context_creation_info info;
        std::memset(&info, 0, sizeof info);
        // A client only: the context opens no listening port.
        info.port = CONTEXT_PORT_NO_LISTEN;
        info.protocols = m_protocols;
        info.gid = -1;
        info.uid = -1;
        info.user = &client;
        info.pt_serv_buf_size = 256 * 1024;
        lws_set_log_level(LLL_ERR, nullptr);
        m_context = lws_create_context(&info);
        lws_client_connect_info connect;
        std::memset(&connect, 0, sizeof connect);
        connect.context = m_context;
        connect.address = "127.0.0.1";
        connect.port = port;
        connect.path = "/";
        connect.host = "127.0.0.1";
        connect.origin = "127.0.0.1";
        connect.protocol = "default-protocol";
        connect.ietf_version_or_minus_one = -1;
        m_wsi = lws_client_connect_via_info(&connect);
        // The connect call only starts the handshake. Servicing the context drives it until the
        // callback reports success or an error, so the constructor returns with one of the two
        // flags set.
        while (!client.open && !client.failed)
            lws_service(m_context, 0);
    }
    // Destroying the context can still call plainCallback, which reads client; members are
    // destroyed after this body, so client is still alive then.
    ~PlainConnection() { lws_context_destroy(m_context); }
    // The context holds pointers to client and m_protocols inside this object, so a copy would
    // share a context tied to the original's address.
    PlainConnection(const PlainConnection&) = delete;
    PlainConnection& operator=(const PlainConnection&) = delete;

    // Queues the messages and services the connection until n more messages arrived.
    void exchange(std::vector<std::string> messages, long n) {
        // Counts from the present total, as messages is not reset between exchanges: after 4
        // messages, a call with n = 2 runs until 6.
        const long until = client.messages + n;
        client.outgoing = std::move(messages);
        client.sent = 0;
        // Nothing is written outside the writable callback, so without this request the new queue
        // would never start.
        lws_callback_on_writable(m_wsi);
        while (client.messages < until && !client.failed)
            lws_service(m_context, 0);
    }

    PlainClient client;

private:
    lws_protocols m_protocols[2];
    lws_context* m_context = nullptr;
    lws* m_wsi = nullptr;
};

void BM_PlainLibwebsocketsEcho(benchmark::State& state) {
    peers::LocalPeer peer("ws_echo_peer.py");
    PlainConnection connection(peer.port());
    for (auto _ : state)
        connection.exchange({"ping"}, 1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainLibwebsocketsEcho)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainLibwebsocketsSend1000(benchmark::State& state) {
    peers::LocalPeer peer("ws_echo_peer.py");
    PlainConnection connection(peer.port());
    std::vector<std::string> messages{"count:" + std::to_string(kSmallMessages)};
    // Keeps the "count:1000" entry at index 0 and appends 1,000 copies of the 64-byte message,
    // 1,001 entries in all, matching what the client benchmark sends.
    messages.resize(kSmallMessages + 1, std::string(kSmallMessageSize, 'm'));
    for (auto _ : state)
        connection.exchange(messages, 1);
}
BENCHMARK(BM_PlainLibwebsocketsSend1000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainLibwebsocketsReceive2x16MiB(benchmark::State& state) {
    peers::LocalPeer peer("ws_echo_peer.py");
    PlainConnection connection(peer.port());
    const std::string request = "big:" + std::to_string(kLargeMessageSize);
    for (auto _ : state)
        connection.exchange({request, request}, 2);
    state.SetBytesProcessed(state.iterations() * 2 * long(kLargeMessageSize));
}
BENCHMARK(BM_PlainLibwebsocketsReceive2x16MiB)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr long kDownloadBytes = 200L * 1000 * 1000;

std::string downloadPath() {
    return "/big/" + std::to_string(kDownloadBytes);
}

class DownloadCounter : public CCObject {
public:
    void onResponse(CCHttpClient*, CCHttpResponse* response) {
        // A failed response gives -1, which can't equal the expected size, so failure and a short
        // body are caught by the same test.
        bytes = response->isSucceed() ? long(response->getResponseData()->size()) : -1;
        done = true;
    }
    bool done = false;
    long bytes = 0;
};

void BM_HttpClientDownload(benchmark::State& state) {
    peers::LocalPeer peer("http_peer.py");
    auto* counter = new DownloadCounter();
    // The body is larger than the default limit.
    CCHttpClient::getInstance()->setMaxBodySize(size_t(kDownloadBytes));
    for (auto _ : state) {
        counter->done = false;
        auto* request = new CCHttpRequest();
        request->setRequestType(CCHttpRequest::kHttpGet);
        request->setUrl(peer.url(downloadPath()).c_str());
        request->setResponseCallback(counter, httpresponse_selector(DownloadCounter::onResponse));
        CCHttpClient::getInstance()->send(request);
        // Drops the reference from new; from here on the request lives by whatever reference the
        // client holds.
        request->release();
        while (!counter->done)
            frame();
        if (counter->bytes != kDownloadBytes)
            state.SkipWithError("short download");
    }
    state.SetBytesProcessed(state.iterations() * kDownloadBytes);
    // The client goes before the counter is released, since its requests name the counter as their
    // callback target.
    CCHttpClient::destroyInstance();
    counter->release();
}
// One iteration, as each moves 200,000,000 bytes; otherwise the library would pick the number of
// repeats itself.
BENCHMARK(BM_HttpClientDownload)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CurlToolDownload(benchmark::State& state) {
    peers::LocalPeer peer("http_peer.py");
    // With -f an HTTP error gives a nonzero exit status, which the check below turns into a
    // skipped benchmark. The time includes starting a shell and the tool.
    const std::string command = "curl -sf -o /dev/null '" + peer.url(downloadPath()) + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * kDownloadBytes);
}
BENCHMARK(BM_CurlToolDownload)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The SHA-256 of the peer's /big/ body of kDownloadBytes, worked out once.
std::string bigBodyDigest() {
    static const std::string digest = [] {
        // 1,048,576 bytes, a multiple of 256, so the repeating 0 to 255 pattern runs on unbroken
        // from one chunk to the next.
        std::vector<char> chunk(256 * 4096);
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = char(i % 256);
        CSha256 sha;
        // 190 full chunks cover 199,229,440 bytes and the last pass hashes the remaining 770,560;
        // left then drops below zero, which ends the loop.
        for (long left = kDownloadBytes; left > 0; left -= long(chunk.size()))
            sha.update(chunk.data(), size_t(std::min<long>(left, long(chunk.size()))));
        return sha.hex();
    }();
    return digest;
}

// In memory where the system has it, so that both sides measure the download rather than the disk.
std::string patchFile() {
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path dir =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    // The process id keeps runs going at the same time apart. Both file benchmarks of one process
    // use this same path, and each removes the file when its loop is done.
    return (dir / ("wm_bench_patch_" + std::to_string(getpid()))).string();
}

void BM_PatchDownload(benchmark::State& state) {
    peers::LocalPeer peer("http_peer.py");
    CPatchDownload::setPort(peer.port());
    // Worked out before the timed loop, so hashing the expected body is not measured; the check
    // made within Download is.
    const std::string digest = bigBodyDigest();
    const std::string file = patchFile();
    for (auto _ : state) {
        if (!CPatchDownload::Download("127.0.0.1", downloadPath().c_str(), file.c_str(), digest.c_str()))
            state.SkipWithError("patch download failed");
    }
    state.SetBytesProcessed(state.iterations() * kDownloadBytes);
    std::remove(file.c_str());
}
BENCHMARK(BM_PatchDownload)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CurlToolDownloadToFile(benchmark::State& state) {
    peers::LocalPeer peer("http_peer.py");
    const std::string file = patchFile();
    const std::string command = "curl -sf -o '" + file + "' '" + peer.url(downloadPath()) + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * kDownloadBytes);
    std::remove(file.c_str());
}
BENCHMARK(BM_CurlToolDownloadToFile)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// Each entry gives a label, the measured benchmark, its baseline and the time to compare. The
// names are plain strings that must follow the functions above if those are renamed, and real time
// matches how the benchmarks are registered.
WM_BENCHMARK_MAIN_WITH_RATIOS(
    {"WebSocket echo round trip, client / bare libwebsockets", "BM_WebSocketClientEcho",
     "BM_PlainLibwebsocketsEcho", bench::Ratio::kRealTime},
    {"WebSocket 1,000 64-byte sends, client / bare libwebsockets", "BM_WebSocketClientSend1000",
     "BM_PlainLibwebsocketsSend1000", bench::Ratio::kRealTime},
    {"WebSocket 2 x 16 MiB received, client / bare libwebsockets", "BM_WebSocketClientReceive2x16MiB",
     "BM_PlainLibwebsocketsReceive2x16MiB", bench::Ratio::kRealTime},
    {"HTTP 200 MB download, client / curl tool", "BM_HttpClientDownload", "BM_CurlToolDownload",
     bench::Ratio::kRealTime},
    {"Patch download 200 MB to a file, SHA-256 checked / curl tool", "BM_PatchDownload",
     "BM_CurlToolDownloadToFile", bench::Ratio::kRealTime})
