// The HTTP and WebSocket clients against local peers, each beside a plain client of the same
// transport: WebSocket echo round trips through the client (worker, queues, one event per frame)
// beside a bare libwebsockets client driving the same peer; a 50 MiB HTTP download through the
// client beside curl's command-line tool fetching the same URL.

#include <benchmark/benchmark.h>
#include <libwebsockets.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "extensions/network/HttpClient.h"
#include "extensions/network/WebSocket.h"
#include "peers/LocalPeer.h"

namespace {

using namespace engine;
using namespace engine::extension;

void frame() {
    CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

class EchoCounter : public WebSocket::Delegate {
public:
    void onSocketOpen(WebSocket*) override { open = true; }
    void onSocketMessage(WebSocket*, const WsFrameData&) override { ++echoes; }
    void onSocketClose(WebSocket*) override {}
    void onSocketError(WebSocket*, int) override { failed = true; }
    bool open = false;
    bool failed = false;
    long echoes = 0;
};

void BM_WebSocketClientEcho(benchmark::State& state) {
    peers::LocalPeer peer("ws_echo_peer.py");
    EchoCounter counter;
    WebSocket ws;
    ws.init(&counter, "ws://127.0.0.1:" + std::to_string(peer.port()) + "/");
    while (!counter.open && !counter.failed)
        frame();
    for (auto _ : state) {
        const long before = counter.echoes;
        ws.sendTextMsg("ping");
        while (counter.echoes == before && !counter.failed)
            frame();
    }
    state.SetItemsProcessed(state.iterations());
    ws.close();
}
BENCHMARK(BM_WebSocketClientEcho)->UseRealTime()->Unit(benchmark::kMillisecond);

// The baseline: libwebsockets alone, serviced in a tight loop, one message out and its echo back.
struct PlainClient {
    bool open = false;
    bool failed = false;
    bool wantWrite = false;
    long echoes = 0;
};

int plainCallback(lws* wsi, lws_callback_reasons reason, void*, void*, size_t) {
    auto* client = static_cast<PlainClient*>(lws_context_user(lws_get_context(wsi)));
    switch (reason) {
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
        client->open = true;
        break;
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        client->failed = true;
        break;
    case LWS_CALLBACK_CLIENT_RECEIVE:
        if (lws_is_final_fragment(wsi))
            ++client->echoes;
        break;
    case LWS_CALLBACK_CLIENT_WRITEABLE:
        if (client->wantWrite) {
            unsigned char buffer[LWS_PRE + 4];
            std::memcpy(buffer + LWS_PRE, "ping", 4);
            lws_write(wsi, buffer + LWS_PRE, 4, LWS_WRITE_TEXT);
            client->wantWrite = false;
        }
        break;
    default:
        break;
    }
    return 0;
}

void BM_PlainLibwebsocketsEcho(benchmark::State& state) {
    peers::LocalPeer peer("ws_echo_peer.py");
    PlainClient client;
    lws_protocols protocols[2];
    std::memset(protocols, 0, sizeof protocols);
    protocols[0].name = "default-protocol";
    protocols[0].callback = plainCallback;
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof info);
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = protocols;
    info.gid = -1;
    info.uid = -1;
    info.user = &client;
    lws_set_log_level(LLL_ERR, nullptr);
    lws_context* context = lws_create_context(&info);
    lws_client_connect_info connect;
    std::memset(&connect, 0, sizeof connect);
    connect.context = context;
    connect.address = "127.0.0.1";
    connect.port = peer.port();
    connect.path = "/";
    connect.host = "127.0.0.1";
    connect.origin = "127.0.0.1";
    connect.protocol = "default-protocol";
    connect.ietf_version_or_minus_one = -1;
    lws* wsi = lws_client_connect_via_info(&connect);
    while (!client.open && !client.failed)
        lws_service(context, 0);
    for (auto _ : state) {
        const long before = client.echoes;
        client.wantWrite = true;
        lws_callback_on_writable(wsi);
        while (client.echoes == before && !client.failed)
            lws_service(context, 0);
    }
    state.SetItemsProcessed(state.iterations());
    lws_context_destroy(context);
}
BENCHMARK(BM_PlainLibwebsocketsEcho)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr long kDownloadBytes = 50L * 1024 * 1024;

class DownloadCounter : public CCObject {
public:
    void onResponse(CCHttpClient*, CCHttpResponse* response) {
        bytes = long(response->getResponseData()->size());
        done = true;
    }
    bool done = false;
    long bytes = 0;
};

void BM_HttpClientDownload50MiB(benchmark::State& state) {
    peers::LocalPeer peer("http_peer.py");
    auto* counter = new DownloadCounter();
    for (auto _ : state) {
        counter->done = false;
        auto* request = new CCHttpRequest();
        request->setRequestType(CCHttpRequest::kHttpGet);
        request->setUrl(peer.url("/big/" + std::to_string(kDownloadBytes)).c_str());
        request->setResponseCallback(counter, httpresponse_selector(DownloadCounter::onResponse));
        CCHttpClient::getInstance()->send(request);
        request->release();
        while (!counter->done)
            frame();
        if (counter->bytes != kDownloadBytes)
            state.SkipWithError("short download");
    }
    state.SetBytesProcessed(state.iterations() * kDownloadBytes);
    CCHttpClient::destroyInstance();
    counter->release();
}
BENCHMARK(BM_HttpClientDownload50MiB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CurlToolDownload50MiB(benchmark::State& state) {
    peers::LocalPeer peer("http_peer.py");
    const std::string command =
        "curl -sf -o /dev/null '" + peer.url("/big/" + std::to_string(kDownloadBytes)) + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * kDownloadBytes);
}
BENCHMARK(BM_CurlToolDownload50MiB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
