/*
 * Runs a WebSocket client connection on a worker thread through libwebsockets and reports its
 * events to a delegate. init starts the worker, which creates the context, connects and services
 * the socket until the state is closing or closed. Outgoing messages are queued by the main thread
 * and written once the socket is writable; incoming pieces are gathered into whole messages and
 * posted to the UI thread. Both threads change the atomic state, and a mutex guards the context
 * pointer because the main thread uses it to wake the worker.
 */
#include "extensions/network/WebSocket.h"

#include <libwebsockets.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "extensions/network/WsThreadHelper.h"

namespace engine {
namespace extension {

namespace {

// The socket is found through the user pointer that onWorkerStarted stores in the context. Events
// that lead to no socket return 0, which lets libwebsockets carry on.
int wsCallback(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t len) {
    lws_context* context = wsi ? lws_get_context(wsi) : nullptr;
    auto* socket = context ? static_cast<WebSocket*>(lws_context_user(context)) : nullptr;
    return socket ? socket->onSocketEvent(wsi, int(reason), in, len) : 0;
}

constexpr unsigned int kServiceBufferSize = 256 * 1024;

const lws_extension kExtensions[] = {
    {"permessage-deflate", lws_extension_callback_pm_deflate, "permessage-deflate; client_max_window_bits"},
    {nullptr, nullptr, nullptr},
};

// The new frame belongs to the caller. Its length leaves out the terminator: the text "hi" takes 3
// bytes and has len 2.
WsFrameData* copyFrame(const char* bytes, size_t length, bool binary) {
    auto* data = new WsFrameData();
    // Text gets a terminator after its bytes.
    data->bytes = new char[length + (binary ? 0 : 1)];
    if (length)
        std::memcpy(data->bytes, bytes, length);
    if (!binary)
        data->bytes[length] = '\0';
    data->len = int(length);
    data->isBinary = binary;
    return data;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

WebSocket::WebSocket() = default;

WebSocket::~WebSocket() {
    close();
    CC_SAFE_RELEASE(m_helper);
    // Freed only after close has waited for the worker, because the libwebsockets context refers
    // to this array.
    delete[] m_protocols;
    dropIncoming();
}

// With the scheme removed, "host:9001/chat" gives the host "host", port 9001 and path "/chat";
// without a colon the port is 443 for wss and 80 otherwise.
void WebSocket::parseAddress(const std::string& url) {
    std::string rest = url;
    if (startsWith(rest, "ws://")) {
        rest = rest.substr(5);
    } else if (startsWith(rest, "wss://")) {
        rest = rest.substr(6);
        m_tls = true;
    }
    // Host and port come only from the part before the path.
    const size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    m_path = slash == std::string::npos ? "/" : rest.substr(slash);
    const size_t colon = authority.find(':');
    m_host = authority.substr(0, colon);
    m_port = m_tls ? 443 : 80;
    if (colon != std::string::npos) {
        int port = 0;
        // The check after each digit ends the loop before port can overflow: from 65535 or less,
        // one more digit gives at most 655359.
        for (size_t i = colon + 1; i < authority.size() && authority[i] >= '0' && authority[i] <= '9'; ++i) {
            port = port * 10 + (authority[i] - '0');
            if (port > 65535)
                break;
        }
        m_port = port;
    }
}

bool WebSocket::init(Delegate* delegate, const std::string& url, const std::vector<std::string>* protocols) {
    // A socket is initialised once; a second call changes nothing.
    if (m_helper)
        return false;
    m_delegate = delegate;
    parseAddress(url);
    // An empty list asks for no protocol at all; the connection still needs one entry for its callback.
    const bool noProtocol = protocols && protocols->empty();
    if (protocols && !protocols->empty())
        m_protocolNames = *protocols;
    else
        m_protocolNames = {"default-protocol"};
    // The additional zeroed entry marks the end of the array for libwebsockets.
    m_protocols = new lws_protocols[m_protocolNames.size() + 1];
    std::memset(static_cast<void*>(m_protocols), 0, sizeof(lws_protocols) * (m_protocolNames.size() + 1));
    for (size_t i = 0; i < m_protocolNames.size(); ++i) {
        // This points into the string held by m_protocolNames, so that vector must not change
        // while the context exists.
        m_protocols[i].name = m_protocolNames[i].c_str();
        m_protocols[i].callback = wsCallback;
        m_protocols[i].rx_buffer_size = kServiceBufferSize;
        if (noProtocol)
            continue;
        if (!m_joinedProtocols.empty())
            m_joinedProtocols += ", ";
        // The names "a" and "b" become "a, b", the form the handshake header takes. A null list
        // offers the default name, while an empty one leaves this string empty.
        m_joinedProtocols += m_protocolNames[i];
    }
    // Set before the thread starts, since the worker reads the state on each pass and ends when it
    // is closed.
    m_state = kStateConnecting;
    m_helper = new WsThreadHelper(this);
    return m_helper->createThread();
}

void WebSocket::sendTextMsg(const std::string& text) {
    if (m_state != kStateOpen)
        return;
    WsThreadMessage message;
    message.kind = WsThreadMessage::kSendText;
    message.data = copyFrame(text.data(), text.size(), false);
    // The worker is woken after the message is queued, so that the wake-up event finds it.
    if (m_helper->sendToWorker(message))
        wakeWorker();
}

void WebSocket::sendBinaryMsg(const unsigned char* bytes, unsigned int length) {
    // A null pointer is accepted only with length 0, which sends an empty message.
    if (m_state != kStateOpen || (!bytes && length))
        return;
    WsThreadMessage message;
    message.kind = WsThreadMessage::kSendBinary;
    message.data = copyFrame(reinterpret_cast<const char*>(bytes), length, true);
    if (m_helper->sendToWorker(message))
        wakeWorker();
}

void WebSocket::close() {
    if (!m_helper)
        return;
    CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(m_helper);
    // The state changes before the wake-up, so the worker finds it closed when its service call
    // returns. The old value tells whether the connection was already ending, in which case the
    // delegate is not called from here.
    const int previous = m_state.exchange(kStateClosed);
    wakeWorker();
    // The worker is always waited for: it uses this socket until it has ended.
    m_helper->joinThread();
    if (previous == kStateClosing || previous == kStateClosed)
        return;
    if (m_delegate)
        m_delegate->onSocketClose(this); // last: the delegate may destroy the socket here
}

void WebSocket::onWorkerStarted() {
    static std::once_flag logLevel;
    std::call_once(logLevel, [] { lws_set_log_level(LLL_ERR, nullptr); });

    lws_context_creation_info info;
    std::memset(&info, 0, sizeof info);
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = m_protocols;
    info.extensions = kExtensions;
    info.gid = -1;
    info.uid = -1;
    info.user = this;
    info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    // Each pass of the event loop moves a good share of a large message.
    info.pt_serv_buf_size = kServiceBufferSize;
    lws_context* context = lws_create_context(&info);
    if (!context) {
        postErrorAndClose();
        return;
    }
    {
        // From here on wakeWorker can reach the context from the main thread.
        std::lock_guard<std::mutex> lock(m_contextMutex);
        m_context = context;
    }
    lws_client_connect_info connect;
    std::memset(&connect, 0, sizeof connect);
    connect.context = context;
    connect.address = m_host.c_str();
    connect.port = m_port;
    // Certificates and host names are always checked for wss.
    connect.ssl_connection = m_tls ? LCCSCF_USE_SSL : 0;
    connect.path = m_path.c_str();
    connect.host = m_host.c_str();
    connect.origin = m_host.c_str();
    // A null protocol leaves the subprotocol header out of the handshake.
    connect.protocol = m_joinedProtocols.empty() ? nullptr : m_joinedProtocols.c_str();
    connect.ietf_version_or_minus_one = -1;
    // libwebsockets stores the connection here early, so callbacks that run before the connect
    // call returns can already compare against it.
    connect.pwsi = &m_wsi;
    // A failure may have been reported by a callback during this call; m_closePosted then keeps it
    // from being posted twice.
    if (!lws_client_connect_via_info(&connect))
        postErrorAndClose();
}

void WebSocket::onWorkerLoop() {
    const int state = m_state;
    // The context is destroyed here, between service calls and on the thread that runs them, not
    // from inside a callback.
    if (state == kStateClosing || state == kStateClosed) {
        destroyContext();
        m_helper->quit();
        return;
    }
    if (m_context)
        lws_service(m_context, 0); // waits for the socket, a timer or wakeWorker
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void WebSocket::wakeWorker() {
    // Holding the mutex during the call keeps destroyContext from taking the context away in the
    // middle of it.
    std::lock_guard<std::mutex> lock(m_contextMutex);
    if (m_context)
        lws_cancel_service(m_context);
}

void WebSocket::onWorkerEnded() {
    // Covers a worker that ended without passing through the closing branch of the loop; after
    // that branch the context is already null.
    destroyContext();
}

void WebSocket::destroyContext() {
    lws_context* context = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_contextMutex);
        // The pointer is taken out under the lock but destroyed after it is released: wakeWorker
        // then sees either a live context or null, and the callbacks that destruction triggers run
        // without the mutex held.
        std::swap(context, m_context);
    }
    if (context)
        lws_context_destroy(context);
    m_wsi = nullptr;
    dropIncoming();
}

void WebSocket::post(int kind, WsFrameData* data) {
    WsThreadMessage message;
    message.kind = kind;
    message.data = data;
    m_helper->sendToUIThread(message);
}

void WebSocket::postErrorAndClose() {
    if (m_closePosted)
        return;
    int expected = m_state;
    // The exchange fails if close has set the state to closed since it was read, so a closed
    // socket does not go back to closing.
    if (expected != kStateClosed)
        m_state.compare_exchange_strong(expected, kStateClosing);
    // The delegate hears of the error before the close, because the close ends the connection for
    // it.
    post(WsThreadMessage::kError);
    post(WsThreadMessage::kClose);
    m_closePosted = true;
}

// Sends queued messages until the queue is empty or the socket takes no more. False means that a
// write failed and the connection must end.
bool WebSocket::writeQueued(lws* wsi) {
    while (!lws_send_pipe_choked(wsi)) {
        WsThreadMessage message;
        if (!m_helper->takeForWorker(&message))
            return true;
        bool ok = true;
        if (message.kind == WsThreadMessage::kSendText || message.kind == WsThreadMessage::kSendBinary) {
            const size_t length = size_t(message.data->len);
            // libwebsockets writes the frame header into the LWS_PRE bytes in front of the
            // payload, so the buffer must have that room.
            m_writeBuffer.resize(LWS_PRE + length);
            if (length)
                std::memcpy(m_writeBuffer.data() + LWS_PRE, message.data->bytes, length);
            const int written =
                lws_write(wsi, m_writeBuffer.data() + LWS_PRE, length,
                          message.kind == WsThreadMessage::kSendText ? LWS_WRITE_TEXT : LWS_WRITE_BINARY);
            // A negative result is an error, and fewer bytes than the payload counts as one too.
            ok = written >= 0 && size_t(written) >= length;
        }
        // Freed whether or not the write succeeded, as the message has already left the queue.
        freeWsMessage(message);
        if (!ok)
            return false;
    }
    // The socket is full: the rest goes at its next writable callback.
    if (m_helper->hasWorkForWorker())
        lws_callback_on_writable(wsi);
    return true;
}

bool WebSocket::gather(lws* wsi, const char* bytes, size_t length) {
    // m_incomingSize never exceeds the maximum, so the subtraction cannot wrap, and comparing this
    // way avoids a sum that could overflow.
    if (length > kMaxMessageSize - m_incomingSize) {
        dropIncoming();
        return false;
    }
    // Room for the rest of this frame too, and for the NUL after text.
    const size_t needed = m_incomingSize + length + 1;
    if (needed > m_incomingCapacity) {
        // A first piece of 1000 bytes with 3000 still to come needs 1001 and gets 4001, if the
        // limit allows, so the rest of the frame fits without another copy. For messages in many
        // fragments, doubling keeps the number of copies low.
        const size_t frameRest = std::min(lws_remaining_packet_payload(wsi), kMaxMessageSize);
        size_t capacity = std::max(needed + frameRest, std::min(2 * m_incomingCapacity, kMaxMessageSize));
        // The cap cannot cut below what is needed: the check above holds the data to the maximum,
        // and the one byte more is for the NUL.
        capacity = std::min(capacity, kMaxMessageSize + 1);
        char* grown = new char[capacity];
        if (m_incomingSize)
            std::memcpy(grown, m_incoming, m_incomingSize);
        delete[] m_incoming;
        m_incoming = grown;
        m_incomingCapacity = capacity;
    }
    std::memcpy(m_incoming + m_incomingSize, bytes, length);
    m_incomingSize += length;
    return true;
}

void WebSocket::dropIncoming() {
    delete[] m_incoming;
    m_incoming = nullptr;
    m_incomingSize = 0;
    m_incomingCapacity = 0;
}

// Called by libwebsockets on the worker thread, while it services, connects or destroys the
// context. Returning -1 makes it close the connection; 0 keeps it.
int WebSocket::onSocketEvent(lws* wsi, int reason, void* in, size_t len) {
    switch (reason) {
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        postErrorAndClose();
        break;
    case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
        // The main thread queued a message (or is closing, which the loop sees when the pass returns).
        if (m_wsi && m_state == kStateOpen && m_helper->hasWorkForWorker())
            lws_callback_on_writable(m_wsi);
        break;
    case LWS_CALLBACK_WSI_DESTROY:
        if (wsi == m_wsi)
            m_wsi = nullptr;
        // A connection destroyed while connecting or open ended without being asked to, so an
        // error goes with the close. One already closing gets the close alone, unless it was
        // posted before.
        if (m_state == kStateConnecting || m_state == kStateOpen) {
            postErrorAndClose();
        } else if (m_state == kStateClosing && !m_closePosted) {
            post(WsThreadMessage::kClose);
            m_closePosted = true;
        }
        break;
    case LWS_CALLBACK_CLIENT_ESTABLISHED: {
        // A close from the main thread wins over a handshake that completes meanwhile.
        int expected = kStateConnecting;
        if (!m_state.compare_exchange_strong(expected, kStateOpen))
            break;
        m_wsi = wsi;
        // The main thread may queue messages as soon as the state is open, so a writable callback
        // is asked for at once.
        lws_callback_on_writable(wsi);
        post(WsThreadMessage::kOpen);
        break;
    }
    case LWS_CALLBACK_CLIENT_WRITEABLE:
        if (m_state != kStateOpen)
            break;
        // A failed write ends the connection with an error.
        if (!writeQueued(wsi)) {
            postErrorAndClose();
            return -1;
        }
        break;
    case LWS_CALLBACK_CLIENT_CLOSED: {
        m_helper->quit();
        // If the old state was closed, the main thread's close got there first and tells the
        // delegate itself, so nothing is posted.
        int state = m_state.exchange(kStateClosed);
        if (state != kStateClosed && !m_closePosted) {
            post(WsThreadMessage::kClose);
            m_closePosted = true;
        }
        break;
    }
    case LWS_CALLBACK_CLIENT_RECEIVE: {
        // Fragments and the pieces of large frames are gathered into one message, handed over as it is.
        if (m_incomingSize == 0)
            m_incomingBinary = lws_frame_is_binary(wsi) != 0;
        if (in && len && !gather(wsi, static_cast<const char*>(in), len)) {
            postErrorAndClose();
            return -1;
        }
        // Both tests are needed: a final frame can arrive in several pieces, and a finished frame
        // can be one fragment of a longer message.
        if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0 && m_incomingSize) {
            auto* data = new WsFrameData();
            // The buffer itself is handed over without a copy; the byte that gather reserves holds
            // the NUL after text.
            data->bytes = m_incoming;
            data->len = int(m_incomingSize);
            data->isBinary = m_incomingBinary;
            if (!m_incomingBinary)
                data->bytes[m_incomingSize] = '\0';
            // The posted message owns the buffer now, so the next message must start with a new
            // one.
            m_incoming = nullptr;
            m_incomingSize = 0;
            m_incomingCapacity = 0;
            post(WsThreadMessage::kMessage, data);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

// Passes one event from the worker to the delegate. The state is set before the call, so the
// delegate already sees a closed socket in its close callback, and the socket is not used here
// after the delegate returns.
void WebSocket::onMessageForUIThread(WsThreadMessage* message) {
    // The connection is over once its close is delivered, however it ended.
    if (message->kind == WsThreadMessage::kClose)
        m_state = kStateClosed;
    if (!m_delegate)
        return;
    switch (message->kind) {
    case WsThreadMessage::kOpen:
        m_delegate->onSocketOpen(this);
        break;
    case WsThreadMessage::kMessage:
        m_delegate->onSocketMessage(this, *message->data);
        break;
    case WsThreadMessage::kClose:
        m_delegate->onSocketClose(this);
        break;
    case WsThreadMessage::kError:
        m_delegate->onSocketError(this, 1);
        break;
    default:
        break;
    }
}

} // namespace extension
} // namespace engine
