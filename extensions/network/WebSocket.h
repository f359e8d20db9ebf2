#ifndef EXTENSIONS_NETWORK_WEBSOCKET_H
#define EXTENSIONS_NETWORK_WEBSOCKET_H

#include <atomic>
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

// A WebSocket client connection. Its own worker thread runs the connection; sends go to the worker
// through a queue and events come back through another, delivered to the delegate on the main
// thread at most one per frame.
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
    bool writeOne(lws* wsi);
    void stopWorker();
    void destroyContext();

    std::atomic<int> m_state{kStateConnecting};
    std::string m_host;
    int m_port = 80;
    std::string m_path;
    bool m_tls = false;
    WsThreadHelper* m_helper = nullptr;
    lws* m_wsi = nullptr;
    lws_context* m_context = nullptr;
    Delegate* m_delegate = nullptr;
    std::vector<std::string> m_protocolNames;
    lws_protocols* m_protocols = nullptr;
    std::string m_joinedProtocols;
    // Worker only: the message being gathered from its fragments, and whether the close was posted.
    std::vector<char> m_incoming;
    bool m_incomingBinary = false;
    bool m_closePosted = false;
};

} // namespace extension
} // namespace engine

#endif
