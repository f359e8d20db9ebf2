#include "extensions/network/WebSocket.h"

#include <libwebsockets.h>

#include <cstring>
#include <mutex>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "extensions/network/WsThreadHelper.h"

namespace engine {
namespace extension {

namespace {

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
    delete[] m_protocols;
}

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
        for (size_t i = colon + 1; i < authority.size() && authority[i] >= '0' && authority[i] <= '9'; ++i) {
            port = port * 10 + (authority[i] - '0');
            if (port > 65535)
                break;
        }
        m_port = port;
    }
}

bool WebSocket::init(Delegate* delegate, const std::string& url, const std::vector<std::string>* protocols) {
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
    m_protocols = new lws_protocols[m_protocolNames.size() + 1];
    std::memset(static_cast<void*>(m_protocols), 0, sizeof(lws_protocols) * (m_protocolNames.size() + 1));
    for (size_t i = 0; i < m_protocolNames.size(); ++i) {
        m_protocols[i].name = m_protocolNames[i].c_str();
        m_protocols[i].callback = wsCallback;
        m_protocols[i].rx_buffer_size = kServiceBufferSize;
        if (noProtocol)
            continue;
        if (!m_joinedProtocols.empty())
            m_joinedProtocols += ", ";
        m_joinedProtocols += m_protocolNames[i];
    }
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
    m_helper->sendToWorker(message);
}

void WebSocket::sendBinaryMsg(const unsigned char* bytes, unsigned int length) {
    if (m_state != kStateOpen || (!bytes && length))
        return;
    WsThreadMessage message;
    message.kind = WsThreadMessage::kSendBinary;
    message.data = copyFrame(reinterpret_cast<const char*>(bytes), length, true);
    m_helper->sendToWorker(message);
}

void WebSocket::close() {
    if (!m_helper)
        return;
    CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(m_helper);
    const int previous = m_state.exchange(kStateClosed);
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
    // The worker services the connection only every 50 ms: each pass must move a good share of a
    // large message.
    info.pt_serv_buf_size = kServiceBufferSize;
    m_context = lws_create_context(&info);
    if (!m_context) {
        postErrorAndClose();
        return;
    }
    lws_client_connect_info connect;
    std::memset(&connect, 0, sizeof connect);
    connect.context = m_context;
    connect.address = m_host.c_str();
    connect.port = m_port;
    // Certificates and host names are always checked for wss.
    connect.ssl_connection = m_tls ? LCCSCF_USE_SSL : 0;
    connect.path = m_path.c_str();
    connect.host = m_host.c_str();
    connect.origin = m_host.c_str();
    connect.protocol = m_joinedProtocols.empty() ? nullptr : m_joinedProtocols.c_str();
    connect.ietf_version_or_minus_one = -1;
    connect.pwsi = &m_wsi;
    if (!lws_client_connect_via_info(&connect))
        postErrorAndClose();
}

void WebSocket::onWorkerLoop() {
    const int state = m_state;
    if (state == kStateClosing || state == kStateClosed) {
        destroyContext();
        m_helper->quit();
        return;
    }
    if (m_context)
        lws_service(m_context, -1); // no waiting; the caller sleeps
}

void WebSocket::onWorkerEnded() {
    destroyContext();
}

void WebSocket::destroyContext() {
    if (m_context) {
        lws_context* context = m_context;
        m_context = nullptr;
        lws_context_destroy(context);
    }
    m_wsi = nullptr;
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
    if (expected != kStateClosed)
        m_state.compare_exchange_strong(expected, kStateClosing);
    post(WsThreadMessage::kError);
    post(WsThreadMessage::kClose);
    m_closePosted = true;
}

bool WebSocket::writeOne(lws* wsi) {
    WsThreadMessage message;
    if (!m_helper->takeForWorker(&message))
        return true;
    bool ok = true;
    if (message.kind == WsThreadMessage::kSendText || message.kind == WsThreadMessage::kSendBinary) {
        const size_t length = size_t(message.data->len);
        std::vector<unsigned char> buffer(LWS_PRE + length);
        if (length)
            std::memcpy(buffer.data() + LWS_PRE, message.data->bytes, length);
        const int written =
            lws_write(wsi, buffer.data() + LWS_PRE, length,
                      message.kind == WsThreadMessage::kSendText ? LWS_WRITE_TEXT : LWS_WRITE_BINARY);
        ok = written >= 0 && size_t(written) >= length;
    }
    freeWsMessage(message);
    return ok;
}

int WebSocket::onSocketEvent(lws* wsi, int reason, void* in, size_t len) {
    switch (reason) {
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        postErrorAndClose();
        break;
    case LWS_CALLBACK_WSI_DESTROY:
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
        lws_callback_on_writable(wsi);
        post(WsThreadMessage::kOpen);
        break;
    }
    case LWS_CALLBACK_CLIENT_WRITEABLE:
        if (m_state != kStateOpen)
            break;
        // One write per callback; a failed write ends the connection with an error.
        if (!writeOne(wsi)) {
            postErrorAndClose();
            return -1;
        }
        lws_callback_on_writable(wsi);
        break;
    case LWS_CALLBACK_CLIENT_CLOSED: {
        m_helper->quit();
        int state = m_state.exchange(kStateClosed);
        if (state != kStateClosed && !m_closePosted) {
            post(WsThreadMessage::kClose);
            m_closePosted = true;
        }
        break;
    }
    case LWS_CALLBACK_CLIENT_RECEIVE: {
        // Fragments and the pieces of large frames are gathered into one message.
        if (m_incoming.empty())
            m_incomingBinary = lws_frame_is_binary(wsi) != 0;
        if (in && len) {
            if (m_incoming.size() + len > kMaxMessageSize) {
                m_incoming.clear();
                postErrorAndClose();
                return -1;
            }
            const char* bytes = static_cast<const char*>(in);
            m_incoming.insert(m_incoming.end(), bytes, bytes + len);
        }
        if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0 && !m_incoming.empty()) {
            post(WsThreadMessage::kMessage,
                 copyFrame(m_incoming.data(), m_incoming.size(), m_incomingBinary));
            m_incoming.clear();
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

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
