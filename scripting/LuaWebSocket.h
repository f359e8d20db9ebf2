#ifndef SCRIPTING_LUA_WEB_SOCKET_H
#define SCRIPTING_LUA_WEB_SOCKET_H

#include <map>

#include "extensions/network/WebSocket.h"

namespace engine {

// The socket scripts hold: its own delegate, forwarding each event to the script handler registered
// for the event's type (kOpen to kError). Main thread only.
class LuaWebSocket : public extension::WebSocket, public extension::WebSocket::Delegate {
public:
    enum HandlerType { kOpen = 0, kMessage = 1, kClose = 2, kError = 3 };
    // The largest binary message sent from or delivered to a script.
    static constexpr int kMaxScriptBinaryLength = 16 * 1024 * 1024;

    LuaWebSocket() = default;
    // Drops the handlers and closes without calling any of them.
    ~LuaWebSocket() override;

    // Takes over the handler reference; the one it replaces is released.
    void registerScriptHandler(int handler, int type);
    // Releases the handler of the type; nothing when there is none.
    void unregisterScriptHandler(int type);
    // 0 when none.
    int getScriptHandler(int type) const;

    void onSocketOpen(extension::WebSocket* ws) override;
    void onSocketMessage(extension::WebSocket* ws, const extension::WsFrameData& data) override;
    void onSocketClose(extension::WebSocket* ws) override;
    void onSocketError(extension::WebSocket* ws, int errorCode) override;

private:
    void dispatchPlainEvent(int type);

    std::map<int, int> m_handlers;
};

} // namespace engine

#endif
