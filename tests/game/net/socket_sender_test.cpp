#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "net/CSocketSendThread.h"
#include "test_game_server.h"

namespace {

using nettest::Bytes;
using nettest::Frame;
using nettest::Pattern;

// A connected pair: the sender writes on one end, the test reads the other.
struct Pair {
    int fds[2] = {-1, -1};
    Pair() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds); }
    // Over TCP on 127.0.0.1, whose sends are cut short when the buffers fill, with small buffers.
    explicit Pair(int bufferBytes) {
        int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        ::bind(listener, reinterpret_cast<sockaddr*>(&addr), len);
        ::listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        fds[0] = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof(bufferBytes));
        ::connect(fds[0], reinterpret_cast<sockaddr*>(&addr), len);
        fds[1] = ::accept(listener, nullptr, nullptr);
        ::setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof(bufferBytes));
        ::close(listener);
    }
    ~Pair() {
        CloseReader();
        if (fds[0] >= 0) {
            ::close(fds[0]);
        }
    }
    void CloseReader() {
        if (fds[1] >= 0) {
            ::close(fds[1]);
            fds[1] = -1;
        }
    }
    // Exactly n bytes within the time limit.
    bool Read(size_t n, Bytes* out, int timeoutMs = 5000) {
        out->assign(n, 0);
        size_t got = 0;
        while (got < n) {
            pollfd p{fds[1], POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) != 1) {
                return false;
            }
            ssize_t r = ::recv(fds[1], out->data() + got, n - got, 0);
            if (r <= 0) {
                return false;
            }
            got += size_t(r);
        }
        return true;
    }
};

TEST(SocketSender, RefusesEmptyAndOversizedMessages) {
    CSocketSendThread sender;
    const Bytes big = Pattern(9000, 1);
    EXPECT_EQ(sender.Send(nullptr, 3), 0);
    EXPECT_EQ(sender.Send(big.data(), 0), 0);
    EXPECT_EQ(sender.Send(big.data(), -2), 0);
    EXPECT_EQ(sender.Send(big.data(), 8193), 0);
    EXPECT_EQ(sender.Send(big.data(), 8192), 1);
    EXPECT_EQ(sender.Start(-1), 0);
    EXPECT_FALSE(sender.IsStarted());
}

TEST(SocketSender, QueuedBeforeStartAreWrittenInOrder) {
    Pair pair;
    CSocketSendThread sender;
    const Bytes a = Pattern(8192, 1), b = Pattern(5, 2);
    ASSERT_EQ(sender.Send(a.data(), int(a.size())), 1);
    ASSERT_EQ(sender.Send(b.data(), int(b.size())), 1);
    ASSERT_EQ(sender.Start(pair.fds[0]), 1);
    Bytes got;
    ASSERT_TRUE(pair.Read(8194 + 7, &got));
    EXPECT_EQ(got, nettest::Concat({Frame(a), Frame(b)})); // 8192 bytes go out as 8194
    sender.Stop();
    EXPECT_EQ(sender.GetDescriptor(), -1);
}

TEST(SocketSender, StopDiscardsQueueAndASecondStopDoesNothing) {
    Pair pair;
    CSocketSendThread sender;
    const Bytes dropped = {'x'}, kept = {'k'}, after = {'a'};
    ASSERT_EQ(sender.Send(dropped.data(), 1), 1);
    sender.Stop(); // never started: discards, no worker to wait for
    ASSERT_EQ(sender.Send(kept.data(), 1), 1);
    sender.Stop(); // already stopped: the queue stays
    ASSERT_EQ(sender.Start(pair.fds[0]), 1);
    ASSERT_EQ(sender.Send(after.data(), 1), 1);
    Bytes got;
    ASSERT_TRUE(pair.Read(6, &got));
    EXPECT_EQ(got, nettest::Concat({Frame(kept), Frame(after)}));
}

TEST(SocketSender, WriteToAGonePeerEndsTheWorkerWithoutASignal) {
    Pair pair;
    CSocketSendThread sender;
    ASSERT_EQ(sender.Start(pair.fds[0]), 1);
    pair.CloseReader();
    const Bytes m = Pattern(100, 1);
    ASSERT_EQ(sender.Send(m.data(), 100), 1);
    // The failed write ends the worker by itself (no owner to tell).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!sender.IsQuit() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(sender.IsQuit());

    // A new start joins the ended worker and serves the new descriptor.
    Pair next;
    ASSERT_EQ(sender.Start(next.fds[0]), 1);
    const Bytes hello = {'h', 'i'};
    ASSERT_EQ(sender.Send(hello.data(), 2), 1);
    Bytes got;
    ASSERT_TRUE(next.Read(4, &got));
    EXPECT_EQ(got, Frame(hello));
}

TEST(SocketSender, AFullSocketNeverHoldsTheCallerAndNoFrameIsCut) {
    Pair pair(4096);
    CSocketSendThread sender;
    ASSERT_EQ(sender.Start(pair.fds[0]), 1);
    // Nobody reads yet: the first messages go out from the caller, one is cut short by the full
    // socket and its rest queued ahead of the others. Every call returns at once.
    Bytes expected;
    for (int i = 0; i < 40; ++i) {
        const Bytes m = Pattern(size_t(1 + (i * 997) % 8192), uint8_t(i));
        ASSERT_EQ(sender.Send(m.data(), int(m.size())), 1);
        const Bytes f = Frame(m);
        expected.insert(expected.end(), f.begin(), f.end());
    }
    Bytes got;
    ASSERT_TRUE(pair.Read(expected.size(), &got));
    EXPECT_EQ(got, expected);
    // Once drained, the caller writes again by itself, in order after the rest.
    const Bytes last = {'z'};
    ASSERT_EQ(sender.Send(last.data(), 1), 1);
    ASSERT_TRUE(pair.Read(3, &got));
    EXPECT_EQ(got, Frame(last));
}

TEST(SocketSender, RestartWhileRunningNeverLeavesTwoWorkers) {
    Pair first, second;
    CSocketSendThread sender;
    ASSERT_EQ(sender.Start(first.fds[0]), 1);
    ASSERT_EQ(sender.Start(second.fds[0]), 1); // joins the first worker before starting
    const Bytes m = {'m'};
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(sender.Send(m.data(), 1), 1);
    }
    Bytes got;
    ASSERT_TRUE(second.Read(300, &got));
    pollfd p{first.fds[1], POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0); // nothing went to the old descriptor
}

} // namespace
