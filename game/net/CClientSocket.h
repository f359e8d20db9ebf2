#ifndef GAME_NET_CCLIENTSOCKET_H
#define GAME_NET_CCLIENTSOCKET_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "net/CSocketSendThread.h"
#include "net/IClientSocket.h"

class CClientMgr;

// The game's TCP connection. Each attempt connects on a thread of its own; a connection then has a
// receive thread that cuts the stream into messages, and the embedded sender writes. Every outcome
// reaches the manager's queue: connected (value: this socket), data, error (5001 connect failed,
// 5002 no answer in time, 5003 no non-blocking mode) and closed.
//
// Each attempt has its own state (descriptor, wake-up, frame splitter), so nothing of a dropped
// connection reaches the next one; the descriptor is closed only once every thread that used it
// has ended. Connect, Send, Disconnect, Close and Release run on the main thread.
class CClientSocket : public IClientSocket {
public:
    static constexpr int kErrorConnect = 5001;
    static constexpr int kErrorTimeout = 5002;
    static constexpr int kErrorNonBlocking = 5003;
    static constexpr int kMaxHostLength = 17;
    static constexpr int kReadSize = 16384;
    static constexpr int kDefaultConnectTimeoutMs = 12000;

    CClientSocket();
    ~CClientSocket() override;

    void Release() override;
    void SetSink(IClientSocketSink* sink) override;
    // An open connection or attempt is closed first, without an event.
    int Connect(const char* host, uint16_t port) override;
    void Disconnect() override;
    // 0 for null data, a negative length or 16384 bytes or more; else the sender's result.
    int Send(const void* data, int length) override;
    int GetSlot() const override { return m_slot; }
    bool IsConnected() const override { return m_connected; }
    // Ends the connection's threads (shut down first so a blocked read returns) and stops the
    // sender; no event.
    void Close() override;

    // 0 for a null manager; otherwise stores both and returns 1.
    int SetManager(int slot, CClientMgr* manager);
    CClientMgr* GetManager() const { return m_pManager; }

    // Settings, used by the next attempt.
    void SetConnectTimeout(int milliseconds);
    // Largest long message gathered; beyond it the connection closes (one closed event).
    void SetMaxMessageSize(uint32_t bytes);
    // Bytes asked for per read, 1 to 16384.
    void SetReadSize(int bytes);

    const char* GetHost() const { return m_host; }
    uint16_t GetPort() const { return m_port; }

    // The sender's worker after a failed write on the connection of that generation.
    void OnSendFailed(unsigned generation);

private:
    struct SConnection;

    void ConnectThreadProc(std::shared_ptr<SConnection> connection);
    void RecvThreadProc(std::shared_ptr<SConnection> connection);
    // The attempt failed: one error event, unless it was closed meanwhile.
    void FailAttempt(const std::shared_ptr<SConnection>& connection, int code);
    // The connection ended on one of its own threads: one closed event, unless already closed.
    void LoseConnection(SConnection* connection);
    // Queues the messages gathered from the last read, all at once.
    void PostReceived(SConnection* connection);
    void PostError(int code);
    static void Wake(SConnection* connection);
    // Joins the threads of connections that are no longer current (main thread).
    void JoinEndedThreads();

    std::atomic<bool> m_connected;
    char m_host[kMaxHostLength + 1];
    uint16_t m_port;
    int m_slot;
    CClientMgr* m_pManager;
    CSocketSendThread m_sender;

    std::mutex m_mutex; // guards the fields below and orders every event a connection posts
    std::shared_ptr<SConnection> m_current;
    std::vector<std::thread> m_threads; // connect and receive threads not yet joined
    unsigned m_generation;

    std::atomic<int> m_connectTimeoutMs;
    std::atomic<uint32_t> m_maxMessage;
    std::atomic<int> m_readSize;
};

#endif
