// Messages per second through the whole game client: a local server writes framed messages, the
// receive thread cuts them, the manager's queue carries them, and the per-frame drain calls a Lua
// function that reads one int from each. Beside it, a plain blocking read loop that cuts the same
// frames from the same kind of socket and makes one bare lua_pcall per message of a Lua function that
// reads the same int the same way; and the same loop reading the int in C, without Lua.

#include "bench/ratios.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "CCLuaEngine.h"
#include "net/CClientGlobal.h"
#include "net/CClientMgr.h"
#include "net/IClientSocket.h"
#include "net/CHandedPointers.h"
#include "net/CLuaIBuff.h"
#include "net/CLuaOBuff.h"
#include "net/GameNetClient.h"
#include "platform/CCApplication.h"

namespace {

// Messages per drain in the drain benchmarks.
const int kBatch = 1000;
// The socket benchmarks ask for this many bytes of messages at a time, so that the round trip of
// each request weighs little beside the stream it brings (a wake-up from a short sleep takes
// 100-200 us on a virtual machine).
const int kRequestBytes = 8 << 20;

// Serves one client at a time: each request (count, size) is answered with count frames of size
// bytes, each a message head of main id 1 and the int 1.
class BenchServer {
public:
    BenchServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        ::listen(m_listen, 4);
        socklen_t len = sizeof(addr);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~BenchServer() {
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }
    uint16_t port() const { return m_port; }

private:
    static bool ReadExact(int fd, void* out, size_t n) {
        size_t got = 0;
        while (got < n) {
            ssize_t r = ::recv(fd, static_cast<char*>(out) + got, n - got, 0);
            if (r <= 0) {
                return false;
            }
            got += size_t(r);
        }
        return true;
    }
    void Serve(int fd) {
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        uint8_t request[2 + 12];
        while (ReadExact(fd, request, sizeof(request))) {
            uint32_t count, size;
            std::memcpy(&count, request + 6, 4);
            std::memcpy(&size, request + 10, 4);
            // Made once per kind of request, so that both sides time the stream rather than this.
            if (count != m_count || size != m_size) {
                std::vector<uint8_t> frame(2 + size, 0);
                frame[0] = uint8_t(size & 0xFF);
                frame[1] = uint8_t(size >> 8);
                frame[4] = 1; // main id 1
                frame[6] = 1; // the int 1
                m_batch.clear();
                for (uint32_t i = 0; i < count; ++i) {
                    m_batch.insert(m_batch.end(), frame.begin(), frame.end());
                }
                m_count = count;
                m_size = size;
            }
            const std::vector<uint8_t>& batch = m_batch;
            size_t sent = 0;
            while (sent < batch.size()) {
                ssize_t n = ::send(fd, batch.data() + sent, batch.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    return;
                }
                sent += size_t(n);
            }
        }
    }
    void Run() {
        for (;;) {
            int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0) {
                return;
            }
            Serve(fd);
            ::close(fd);
        }
    }

    int m_listen = -1;
    uint16_t m_port = 0;
    std::vector<uint8_t> m_batch;
    uint32_t m_count = 0;
    uint32_t m_size = 0;
    std::thread m_thread;
};

BenchServer& server() {
    static BenchServer s;
    return s;
}

class BenchApplication : public engine::CCApplication {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// What the script API's reader binding does for inputInt: check the handed-out pointer, read.
int readInt(lua_State* L) {
    void* p = lua_touserdata(L, 1);
    if (!CHandedPointers::Contains(p, "CLuaIBuff")) {
        return luaL_error(L, "invalid 'self' in function 'inputInt'");
    }
    lua_pushnumber(L, static_cast<CLuaIBuff*>(p)->inputInt());
    return 1;
}

// The baseline's reader: the same read without the handed-pointer check.
int readIntUnchecked(lua_State* L) {
    lua_pushnumber(L, static_cast<CLuaIBuff*>(lua_touserdata(L, 1))->inputInt());
    return 1;
}

// The baselines' handler: a fresh state, the handler kept as a reference, one bare lua_pcall per
// message body.
class BareHandler {
public:
    BareHandler() : L(luaL_newstate()) {
        luaL_openlibs(L);
        lua_register(L, "readInt", readIntUnchecked);
        luaL_dostring(L, "received = 0 "
                         "return function(mainId, reader, length) received = received + readInt(reader) end");
        m_handler = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~BareHandler() { lua_close(L); }
    void Call(const uint8_t* body, size_t length) {
        CLuaIBuff reader(body + 4, int(length - 4));
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_handler);
        lua_pushnumber(L, int(body[2]) | int(body[3]) << 8);
        lua_pushlightuserdata(L, &reader);
        lua_pushnumber(L, double(length - 4));
        lua_pcall(L, 3, 0, 0);
    }

private:
    lua_State* L;
    int m_handler;
};

// A socket set up as the client sets up its own.
int connectToServer() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    int size = 65535;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(server().port());
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Asks for one batch and cuts its frames as they arrive, handing each body to onMessage; false when
// the server closed.
template <typename OnMessage>
bool readBatch(int fd, uint32_t size, uint32_t count, std::vector<uint8_t>& buffer,
               std::vector<uint8_t>& pending, OnMessage onMessage) {
    uint8_t request[14] = {12, 0, 0, 0, 1, 0};
    std::memcpy(request + 6, &count, 4);
    std::memcpy(request + 10, &size, 4);
    ::send(fd, request, sizeof(request), MSG_NOSIGNAL);
    uint32_t got = 0;
    while (got < count) {
        ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0) {
            return false;
        }
        pending.insert(pending.end(), buffer.begin(), buffer.begin() + n);
        size_t at = 0;
        while (pending.size() - at >= 2) {
            size_t len = size_t(pending[at]) | size_t(pending[at + 1]) << 8;
            if (pending.size() - at - 2 < len) {
                break;
            }
            onMessage(pending.data() + at + 2, len);
            ++got;
            at += 2 + len;
        }
        pending.erase(pending.begin(), pending.begin() + long(at));
    }
    return true;
}

void BM_WholeClient(benchmark::State& state) {
    const uint32_t size = uint32_t(state.range(0));
    const uint32_t count = kRequestBytes / (size + 2);
    BenchApplication app;
    lua_State* L = engine::CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    lua_register(L, "readInt", readInt);
    luaL_dostring(L, "received = 0 "
                     "function NetUpdate_NetConnectOK() connected = true end "
                     "function EntityClient_OnReceived(mainId, reader, length) "
                     "  received = received + readInt(reader) end");
    CClientGlobal* global = CClientGlobal::getInstance();
    GameNetClient* client = GameNetClient::getInstance();
    auto number = [L](const char* name) {
        lua_getglobal(L, name);
        double v = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    };
    auto pumpUntil = [&](auto done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            global->runLogicLoop();
            // As a frame loop would, wait a little rather than spin: the receive thread, the sender and
            // the server need the processors more than an idle drain does.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
        }
        return true;
    };
    client->connectServer("127.0.0.1", server().port());
    auto connected = [L] {
        lua_getglobal(L, "connected");
        bool v = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return v;
    };
    if (!pumpUntil(connected)) {
        state.SkipWithError("no connection");
    }
    double target = 0;
    for (auto _ : state) {
        CLuaOBuff request;
        request.outputMsgHead(1)->outputUInt(count)->outputUInt(size);
        client->sendData(&request);
        target += count;
        if (!pumpUntil([&] { return number("received") >= target; })) {
            state.SkipWithError("messages missing");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.SetBytesProcessed(int64_t(state.iterations()) * count * size);
    global->Release();
    GameNetClient::destroy();
    luaL_dostring(L, "EntityClient_OnReceived = nil NetUpdate_NetConnectOK = nil");
}
BENCHMARK(BM_WholeClient)->Arg(64)->Arg(4096)->UseRealTime()->MinWarmUpTime(0.3);

// The main thread's share alone, without sockets: a batch of messages queued as the receive thread
// queues one read's worth (not timed: that is the receive thread's share), drained into the Lua
// handler.
void BM_DrainToLua(benchmark::State& state) {
    BenchApplication app;
    lua_State* L = engine::CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    lua_register(L, "readInt", readInt);
    luaL_dostring(L, "received = 0 "
                     "function EntityClient_OnReceived(mainId, reader, length) "
                     "  received = received + readInt(reader) end");
    CClientGlobal* global = CClientGlobal::getInstance();
    GameNetClient::getInstance();
    SReceivedFrames frames;
    const uint8_t message[64] = {0, 0, 1, 0, 1};
    for (int i = 0; i < kBatch; ++i) {
        frames.Add(message, sizeof message);
    }
    const int slot = global->GetSocket()->GetSlot();
    for (auto _ : state) {
        state.PauseTiming();
        global->GetManager()->PostReceived(slot, frames);
        state.ResumeTiming();
        global->runLogicLoop();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatch);
    global->Release();
    GameNetClient::destroy();
    luaL_dostring(L, "EntityClient_OnReceived = nil");
}
BENCHMARK(BM_DrainToLua);

// Its baseline: the same messages in one buffer, one bare lua_pcall each.
void BM_BarePcallPerMessage(benchmark::State& state) {
    BareHandler handler;
    std::vector<uint8_t> bytes;
    const uint8_t message[64] = {0, 0, 1, 0, 1};
    for (int i = 0; i < kBatch; ++i) {
        bytes.insert(bytes.end(), message, message + sizeof message);
    }
    for (auto _ : state) {
        for (size_t at = 0; at < bytes.size(); at += sizeof message) {
            handler.Call(bytes.data() + at, sizeof message);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatch);
}
BENCHMARK(BM_BarePcallPerMessage);

// A blocking read loop over the client's socket settings, each message handed to the sink.
template <typename Sink> void runReadLoop(benchmark::State& state, Sink sink) {
    const uint32_t size = uint32_t(state.range(0));
    const uint32_t count = kRequestBytes / (size + 2);
    int fd = connectToServer();
    if (fd < 0) {
        state.SkipWithError("no connection");
        return;
    }
    std::vector<uint8_t> buffer(16384);
    std::vector<uint8_t> pending;
    for (auto _ : state) {
        if (!readBatch(fd, size, count, buffer, pending, sink)) {
            state.SkipWithError("server closed");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.SetBytesProcessed(int64_t(state.iterations()) * count * size);
    ::close(fd);
}

void BM_PlainBlockingReadLoop(benchmark::State& state) {
    int64_t total = 0;
    runReadLoop(state, [&](const uint8_t* body, size_t) {
        int32_t value;
        std::memcpy(&value, body + 4, 4);
        total += value;
    });
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_PlainBlockingReadLoop)->Arg(64)->Arg(4096)->UseRealTime()->MinWarmUpTime(0.3);

void BM_ReadLoopLuaPcall(benchmark::State& state) {
    BareHandler handler;
    runReadLoop(state, [&](const uint8_t* body, size_t length) { handler.Call(body, length); });
}
BENCHMARK(BM_ReadLoopLuaPcall)->Arg(64)->Arg(4096)->UseRealTime()->MinWarmUpTime(0.3);

} // namespace

WM_BENCHMARK_MAIN_WITH_RATIOS({"64-byte messages drained to Lua, client / bare lua_pcall", "BM_DrainToLua",
                               "BM_BarePcallPerMessage", bench::Ratio::kCpuTime},
                              {"64-byte messages, client / read loop with lua_pcall", "BM_WholeClient/64",
                               "BM_ReadLoopLuaPcall/64", bench::Ratio::kRealRate},
                              {"4096-byte messages, client / read loop with lua_pcall", "BM_WholeClient/4096",
                               "BM_ReadLoopLuaPcall/4096", bench::Ratio::kRealRate})
