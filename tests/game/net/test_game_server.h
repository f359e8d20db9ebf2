#ifndef TESTS_GAME_NET_TEST_GAME_SERVER_H
#define TESTS_GAME_NET_TEST_GAME_SERVER_H

// A small game server on 127.0.0.1 that a test drives from its own thread: it accepts the client,
// writes raw bytes or frames, and reads what the client sent. Every wait is bounded.

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace nettest {

using Bytes = std::vector<uint8_t>;

inline Bytes Pattern(size_t n, uint8_t seed) {
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) {
        out[i] = uint8_t(seed + i * 7 + (i >> 8));
    }
    return out;
}

inline Bytes Frame(const Bytes& body) {
    Bytes out;
    out.push_back(uint8_t(body.size() & 0xFF));
    out.push_back(uint8_t((body.size() >> 8) & 0xFF));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// A port on 127.0.0.1 where nobody listens (bound once, then released).
inline uint16_t RefusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class TestGameServer {
public:
    explicit TestGameServer(int backlog = 8) {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
            ::listen(m_listen, backlog) == 0) {
            socklen_t len = sizeof(addr);
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
            m_port = ntohs(addr.sin_port);
        }
    }
    ~TestGameServer() {
        CloseClient();
        if (m_listen >= 0) {
            ::close(m_listen);
        }
    }
    TestGameServer(const TestGameServer&) = delete;
    TestGameServer& operator=(const TestGameServer&) = delete;

    uint16_t port() const { return m_port; }
    int client() const { return m_client; }

    // Accepts the next client (a previous one is closed).
    bool Accept(int timeoutMs = 5000) {
        CloseClient();
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1) {
            return false;
        }
        m_client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (m_client >= 0) {
            int on = 1;
            ::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        }
        return m_client >= 0;
    }

    bool Send(const Bytes& bytes) { return Send(bytes.data(), bytes.size()); }
    bool Send(const void* data, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        size_t sent = 0;
        while (sent < size) {
            ssize_t n = ::send(m_client, p + sent, size - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                return false;
            }
            sent += size_t(n);
        }
        return true;
    }

    // Exactly n bytes, or false on close or time-out.
    bool ReadExact(size_t n, Bytes* out, int timeoutMs = 5000) {
        out->assign(n, 0);
        size_t got = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got < n) {
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                               deadline - std::chrono::steady_clock::now())
                               .count());
            pollfd p{m_client, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, left) != 1) {
                return false;
            }
            ssize_t r = ::recv(m_client, out->data() + got, n - got, 0);
            if (r <= 0) {
                return false;
            }
            got += size_t(r);
        }
        return true;
    }

    // One frame's body; false on close, time-out or a malformed length.
    bool ReadFrame(Bytes* body, int timeoutMs = 5000) {
        Bytes head;
        if (!ReadExact(2, &head, timeoutMs)) {
            return false;
        }
        return ReadExact(size_t(head[0]) | size_t(head[1]) << 8, body, timeoutMs);
    }

    // What one read returns once data is there (to see how the client cut its writes).
    bool ReadSegment(Bytes* out, int timeoutMs = 5000) {
        pollfd p{m_client, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1) {
            return false;
        }
        out->assign(65536, 0);
        ssize_t r = ::recv(m_client, out->data(), out->size(), 0);
        if (r <= 0) {
            return false;
        }
        out->resize(size_t(r));
        return true;
    }

    // True once the client closed its side (reads return end of stream); data before it is skipped.
    bool WaitPeerClosed(int timeoutMs = 5000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        uint8_t buf[4096];
        for (;;) {
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                               deadline - std::chrono::steady_clock::now())
                               .count());
            pollfd p{m_client, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, left) != 1) {
                return false;
            }
            ssize_t r = ::recv(m_client, buf, sizeof(buf), 0);
            if (r == 0 || (r < 0 && errno != EINTR)) {
                return true;
            }
        }
    }

    void CloseClient() {
        if (m_client >= 0) {
            ::close(m_client);
            m_client = -1;
        }
    }

    // Closes with a reset instead of an orderly end.
    void ResetClient() {
        if (m_client >= 0) {
            linger l{1, 0};
            ::setsockopt(m_client, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
            CloseClient();
        }
    }

private:
    int m_listen = -1;
    int m_client = -1;
    uint16_t m_port = 0;
};

// Calls step until done() holds or the time is up; one short pause between rounds.
template <typename Step, typename Done> bool PumpUntil(Step step, Done done, int timeoutMs = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        step();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace nettest

#endif
