#ifndef EXTENSIONS_NETWORK_WEBSOCKET_H
#define EXTENSIONS_NETWORK_WEBSOCKET_H

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

struct lws;
struct lws_context;
struct lws_protocols;

namespace engine {
namespace extension {

class WsThreadHelper;
struct WsThreadMessage;

// The bytes of one message; received text carries a NUL after its len bytes.
struct WsFrameData {
    char* bytes = nullptr; // new[]
    int len = 0;
    int issued = 0;
    bool isBinary = false;
};

// A WebSocket client connection. Its own worker thread runs the connection, waiting in the event loop
// until the socket or the main thread has something for it; sends go to the worker through a queue
// (all that is queued is written as soon as the socket takes it) and events come back through another,
// delivered to the delegate on the main thread at most one per frame.
class WebSocket {
public:
    enum State { kStateConnecting = 0, kStateOpen = 1, kStateClosing = 2, kStateClosed = 3 };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onSocketOpen(WebSocket* ws) = 0;
        // data is freed when the call returns; text carries a NUL after its len bytes.
        virtual void onSocketMessage(WebSocket* ws, const WsFrameData& data) = 0;
        virtual void onSocketClose(WebSocket* ws) = 0;
        virtual void onSocketError(WebSocket* ws, int errorCode) = 0;
    };

    // Messages larger than this (gathered from their fragments) end the connection with an error.
    static constexpr size_t kMaxMessageSize = 64u * 1024u * 1024u;

    WebSocket();
    virtual ~WebSocket();

    // Parses the address ("ws://" or "wss://"), builds the protocol list ("default-protocol" when
    // none is given; an empty list asks for none) and starts the worker. Once, on the main thread.
    bool init(Delegate* delegate, const std::string& url,
              const std::vector<std::string>* protocols = nullptr);
    // Queued only while open; dropped otherwise.
    void sendTextMsg(const std::string& text);
    void sendBinaryMsg(const unsigned char* bytes, unsigned int length);
    // Stops event delivery, ends the connection and waits for the worker; the delegate hears one
    // onSocketClose unless the socket was already closing.
    void close();
    State getReadyState() const { return State(m_state.load()); }

    const std::string& getHost() const { return m_host; }
    int getPort() const { return m_port; }
    const std::string& getPath() const { return m_path; }
    bool usesTls() const { return m_tls; }

    // Worker-side steps and the main-thread hand-over; called by the helper.
    virtual void onWorkerStarted();
    virtual void onWorkerLoop();
    virtual void onWorkerEnded();
    virtual void onMessageForUIThread(WsThreadMessage* message);

    // libwebsockets' callback for this connection (worker thread).
    int onSocketEvent(lws* wsi, int reason, void* in, size_t len);

private:
    void parseAddress(const std::string& url);
    void post(int kind, WsFrameData* data = nullptr);
    void postErrorAndClose();
    // Writes queued messages while the socket takes them; false when a write failed.
    bool writeQueued(lws* wsi);
    // Adds a received piece to the message being gathered; false when it grows over kMaxMessageSize.
    bool gather(lws* wsi, const char* bytes, size_t length);
    void dropIncoming();
    // Interrupts the worker's wait in the event loop (any thread).
    void wakeWorker();
    void destroyContext();

    std::atomic<int> m_state{kStateConnecting};
    std::string m_host;
    int m_port = 80;
    std::string m_path;
    bool m_tls = false;
    WsThreadHelper* m_helper = nullptr;
    lws* m_wsi = nullptr;
    // Set and cleared by the worker; the main thread reads it under the mutex only to wake the worker.
    lws_context* m_context = nullptr;
    std::mutex m_contextMutex;
    Delegate* m_delegate = nullptr;
    std::vector<std::string> m_protocolNames;
    lws_protocols* m_protocols = nullptr;
    std::string m_joinedProtocols;
    // Worker only: the message being gathered from its fragments (handed over whole, not copied), the
    // buffer written from, and whether the close was posted.
    char* m_incoming = nullptr; // new[]
    size_t m_incomingSize = 0;
    size_t m_incomingCapacity = 0;
    bool m_incomingBinary = false;
    std::vector<unsigned char> m_writeBuffer;
    bool m_closePosted = false;
};

} // namespace extension
} // namespace engine

#endif
