/*
 * Runs the game's connection on three kinds of thread: the main thread starts and ends it, a
 * connect thread waits for the server, a receive thread reads. Connect makes an SConnection
 * current; ConnectThreadProc then starts the sender and RecvThreadProc, whose reads pass through
 * the splitter into frames and on to the manager's queue. Whoever ends a connection sets stop and
 * clears m_current under m_mutex, and its threads check both under that lock before posting, so an
 * ended connection's threads post nothing more.
 */
#include "net/CClientSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <system_error>
#include <unistd.h>

#include "net/CClientMgr.h"
#include "net/CFrameSplitter.h"
#include "net/SocketApi.h"

namespace {
const char* const kTextConnect = "网络断开!";
const char* const kTextTimeout = "连接超时!";
const char* const kTextNonBlocking = "不支持非阻塞网络模式";

const char* errorText(int code) {
    switch (code) {
    case CClientSocket::kErrorTimeout:
        return kTextTimeout;
    case CClientSocket::kErrorNonBlocking:
        return kTextNonBlocking;
    default:
        return kTextConnect;
    }
}

bool setSocketOptions(int fd) {
    int size = 65535;
    int on = 1;
    timeval sendTimeout{7000, 0};
    return ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size)) == 0 &&
           ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size)) == 0 &&
           ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)) == 0 &&
           ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof(sendTimeout)) == 0;
}
} // namespace

// One connection attempt and, once connected, the connection: owns its descriptor and its wake-up
// descriptor, closed when the last thread using them lets go.
struct CClientSocket::SConnection : public IFrameReceiver {
    CClientSocket* owner = nullptr;
    unsigned generation = 0;
    int fd = -1;
    int wakeFd = -1;
    std::atomic<bool> stop{false};
    char host[kMaxHostLength + 1] = {0};
    uint16_t port = 0;
    int connectTimeoutMs = kDefaultConnectTimeoutMs;
    int readSize = kReadSize;
    CFrameSplitter splitter;
    SReceivedFrames frames; // the messages of one read, queued together
    uint8_t buffer[kReadSize];

    // Ending a connection merely shuts the socket down. Closing it there would free the descriptor
    // number for reuse while another thread might still pass it to recv or poll.
    ~SConnection() {
        SocketClose(fd);
        if (wakeFd >= 0) {
            ::close(wakeFd);
        }
    }

    // A message that cannot be held is dropped.
    void OnMessage(const uint8_t* data, uint32_t length) override { frames.Add(data, length); }
};

CClientSocket::CClientSocket()
    : m_connected(false), m_host{0}, m_port(0), m_slot(-1), m_pManager(nullptr), m_generation(0),
      m_connectTimeoutMs(kDefaultConnectTimeoutMs), m_maxMessage(CFrameSplitter::kDefaultMaxMessage),
      m_readSize(kReadSize) {
    m_sender.SetOwner(this);
}

// Close comes first so that the threads are joined, and can post nothing more, before the slot's
// sink goes.
CClientSocket::~CClientSocket() {
    Close();
    if (m_pManager) {
        m_pManager->RemoveSink(m_slot);
        m_pManager = nullptr;
    }
}

void CClientSocket::Release() {
    Disconnect();
    delete this;
}

int CClientSocket::SetManager(int slot, CClientMgr* manager) {
    if (!manager) {
        return 0;
    }
    m_slot = slot;
    m_pManager = manager;
    m_sender.SetOwner(this);
    return 1;
}

void CClientSocket::SetSink(IClientSocketSink* sink) {
    if (m_pManager) {
        m_pManager->SetSink(m_slot, sink);
    }
}

void CClientSocket::SetConnectTimeout(int milliseconds) {
    m_connectTimeoutMs = std::max(milliseconds, 1);
}

void CClientSocket::SetMaxMessageSize(uint32_t bytes) {
    m_maxMessage = bytes;
}

// The upper bound is the size of the buffer recv fills: 20000 becomes 16384. Zero becomes 1,
// because a zero-length read would look like the server closing.
void CClientSocket::SetReadSize(int bytes) {
    m_readSize = std::min(std::max(bytes, 1), int(kReadSize));
}

void CClientSocket::PostError(int code) {
    if (m_pManager) {
        m_pManager->PostConnectError(m_slot, code, errorText(code));
    }
}

// Returns 1 once the connect thread is started, not when the server has answered. A failure before
// that posts an error, returns 0 and leaves m_current empty.
int CClientSocket::Connect(const char* host, uint16_t port) {
    bool open;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        open = m_current != nullptr;
    }
    if (open) {
        Close();
    } else {
        // Keep what waits in the sender's queue for this connection; only collect ended threads.
        JoinEndedThreads();
    }

    std::shared_ptr<SConnection> connection = std::make_shared<SConnection>();
    connection->owner = this;
    connection->connectTimeoutMs = m_connectTimeoutMs;
    connection->readSize = m_readSize;
    connection->splitter.SetMaxMessageSize(m_maxMessage);

    connection->fd = SocketCreate();
    if (connection->fd < 0 || !setSocketOptions(connection->fd)) {
        PostError(kErrorConnect);
        return 0;
    }
    connection->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (connection->wakeFd < 0) {
        PostError(kErrorConnect);
        return 0;
    }
    if (!SocketSetNonBlocking(connection->fd, true)) {
        PostError(kErrorNonBlocking);
        return 0;
    }

    // Keeps at most 17 characters; strncpy writes no terminator when it fills them. The thread
    // reads the connection's own copy, since a later Connect rewrites m_host.
    std::strncpy(m_host, host ? host : "", kMaxHostLength);
    m_host[kMaxHostLength] = '\0';
    m_port = port;
    std::memcpy(connection->host, m_host, sizeof(m_host));
    connection->port = port;

    // Held until m_current is set: the new thread needs this lock to report its outcome, so even
    // an instant failure finds its connection current and is not discarded.
    std::lock_guard<std::mutex> lock(m_mutex);
    connection->generation = ++m_generation;
    try {
        m_threads.emplace_back(&CClientSocket::ConnectThreadProc, this, connection);
    } catch (const std::system_error&) {
        PostError(kErrorConnect);
        return 0;
    }
    m_current = connection;
    return 1;
}

// The counter is not read back, so the descriptor stays readable and a wake-up sent before poll
// begins is not lost.
void CClientSocket::Wake(SConnection* connection) {
    uint64_t one = 1;
    ssize_t written = ::write(connection->wakeFd, &one, sizeof(one));
    (void)written; // a full counter is already a wake-up
}

// The thread list is taken under the lock that sets stop, so the connect thread cannot add a
// receive thread afterwards. The joins run unlocked because ending threads may need m_mutex
// themselves.
void CClientSocket::Close() {
    std::shared_ptr<SConnection> connection;
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connected = false;
        connection.swap(m_current);
        if (connection) {
            connection->stop = true;
        }
        threads.swap(m_threads);
    }
    if (connection) {
        Wake(connection.get());
        ::shutdown(connection->fd, SHUT_RDWR);
    }
    m_sender.Stop();

    std::vector<std::thread> own;
    for (std::thread& thread : threads) {
        // A thread cannot join itself, so when Close runs on one of these, its handle goes back
        // for a later call to join.
        if (thread.get_id() == std::this_thread::get_id()) {
            own.push_back(std::move(thread));
        } else {
            thread.join();
        }
    }
    if (!own.empty()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (std::thread& thread : own) {
            m_threads.push_back(std::move(thread));
        }
    }
}

void CClientSocket::JoinEndedThreads() {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        threads.swap(m_threads);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// Posting after Close puts the closed event behind whatever the threads queued. It is posted even
// when no connection was open.
void CClientSocket::Disconnect() {
    m_connected = false;
    Close();
    if (m_pManager) {
        m_pManager->PostClosed(m_slot);
    }
}

int CClientSocket::Send(const void* data, int length) {
    if (!data || length < 0 || length >= int(CFrameSplitter::kMaxFrameBody)) {
        return 0;
    }
    return m_sender.Send(data, length);
}

// Whoever takes the lock first settles the outcome: after a Close, stop is set and no error is
// posted. The sender has not been started for this attempt.
void CClientSocket::FailAttempt(const std::shared_ptr<SConnection>& connection, int code) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (connection->stop || m_current != connection) {
        return;
    }
    connection->stop = true;
    m_current.reset();
    PostError(code);
}

void CClientSocket::ConnectThreadProc(std::shared_ptr<SConnection> connection) {
    SConnection* c = connection.get();
    if (SocketConnect(c->fd, c->host, c->port) != 0) {
        if (errno != EINPROGRESS && errno != EINTR) {
            FailAttempt(connection, kErrorConnect);
            return;
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(c->connectTimeoutMs);
        for (;;) {
            // Recomputed on each pass, so an interrupted wait does not start over: of 12000 ms, a
            // signal after 5000 leaves 7000. A poll that runs out sets no revents and is reported
            // here as a timeout.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                FailAttempt(connection, kErrorTimeout);
                return;
            }
            pollfd fds[2] = {{c->fd, POLLIN | POLLOUT, 0}, {c->wakeFd, POLLIN, 0}};
            int ready = ::poll(fds, 2, int(left.count()));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready < 0) {
                FailAttempt(connection, kErrorTimeout);
                return;
            }
            if (c->stop || fds[1].revents) {
                return; // closed meanwhile: the closer reports what it must
            }
            if (fds[0].revents) {
                break;
            }
        }
        int pending = 0;
        socklen_t size = sizeof(pending);
        // Readiness tells that the attempt is over, not that it succeeded. SO_ERROR holds a
        // failure, and the second connect confirms success with EISCONN.
        if (::getsockopt(c->fd, SOL_SOCKET, SO_ERROR, &pending, &size) != 0) {
            FailAttempt(connection, kErrorTimeout);
            return;
        }
        if (pending != 0 || (SocketConnect(c->fd, c->host, c->port) != 0 && errno != EISCONN)) {
            FailAttempt(connection, kErrorConnect);
            return;
        }
    }
    // RecvThreadProc relies on a blocking recv; otherwise an idle connection would give EAGAIN and
    // be taken for a lost one.
    if (!SocketSetNonBlocking(c->fd, false)) {
        FailAttempt(connection, kErrorConnect);
        return;
    }

    // A Close either came first and is seen here, or waits for the lock and then stops the sender
    // started below. The connected event is queued before the receive thread exists, so no data
    // can precede it.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (c->stop || m_current != connection) {
        return;
    }
    m_sender.Start(c->fd, c->generation);
    m_connected = true;
    if (m_pManager) {
        m_pManager->PostConnectOK(m_slot, reinterpret_cast<intptr_t>(this));
    }
    try {
        m_threads.emplace_back(&CClientSocket::RecvThreadProc, this, connection);
    } catch (const std::system_error&) {
        // Nothing would ever read: end the connection as if the server had closed it.
        c->stop = true;
        m_current.reset();
        m_connected = false;
        ::shutdown(c->fd, SHUT_RDWR);
        if (m_pManager) {
            m_pManager->PostClosed(m_slot);
        }
    }
}

void CClientSocket::RecvThreadProc(std::shared_ptr<SConnection> connection) {
    SConnection* c = connection.get();
    // A plain blocking read: one call per wake-up. Whoever ends the connection sets stop and shuts
    // the socket down, which ends a read that is waiting.
    while (!c->stop) {
        const ssize_t n = ::recv(c->fd, c->buffer, size_t(c->readSize), 0);
        if (n > 0) {
            const CFrameSplitter::EResult result = c->splitter.Feed(c->buffer, size_t(n), c);
            // What was cut before a bad frame still goes out, ahead of the closed event.
            PostReceived(c);
            if (result != CFrameSplitter::kOk) {
                LoseConnection(c);
                return;
            }
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            LoseConnection(c);
            return;
        }
    }
}

// The check and the hand-over share one lock, so no data follows the closed event of a lost
// connection. Messages that come too late are dropped by the Clear.
void CClientSocket::PostReceived(SConnection* connection) {
    if (connection->frames.lengths.empty()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!connection->stop && m_current.get() == connection && m_pManager) {
            m_pManager->TakeReceived(m_slot, connection->frames);
        }
    }
    connection->frames.Clear();
}

// The receive thread and the sender's worker may both get here for one failure: the first clears
// m_current and posts, the second returns. The sender is stopped with m_mutex free, as its worker
// takes that lock in OnSendFailed.
void CClientSocket::LoseConnection(SConnection* connection) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (connection->stop || m_current.get() != connection) {
            return;
        }
        connection->stop = true;
        m_connected = false;
        if (m_pManager) {
            m_pManager->PostClosed(m_slot);
        }
        // The caller's reference keeps the descriptors open until it returns.
        m_current.reset();
    }
    Wake(connection);
    ::shutdown(connection->fd, SHUT_RDWR);
    m_sender.Stop();
}

// A late report is told by its generation: a failure from connection 3 is ignored once 4 is
// current. The local reference keeps the connection alive through LoseConnection, which checks
// again because the lock was released.
void CClientSocket::OnSendFailed(unsigned generation) {
    std::shared_ptr<SConnection> connection;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_current || m_current->generation != generation) {
            return;
        }
        connection = m_current;
    }
    LoseConnection(connection.get());
}
