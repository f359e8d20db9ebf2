#include "LuaWebSocket.h"

#include "CCLuaEngine.h"
#include "platform/CCCommon.h"

namespace engine {

LuaWebSocket::~LuaWebSocket() {
    for (int type = kOpen; type <= kError; ++type)
        unregisterScriptHandler(type);
    // Closed here, while this object is still whole: the base destructor would tell a delegate that is
    // already destroyed. With the handlers gone the close event reaches no script.
    close();
}

void LuaWebSocket::registerScriptHandler(int handler, int type) {
    unregisterScriptHandler(type);
    m_handlers[type] = handler;
}

void LuaWebSocket::unregisterScriptHandler(int type) {
    auto it = m_handlers.find(type);
    if (it == m_handlers.end())
        return;
    const int handler = it->second;
    m_handlers.erase(it);
    // The map is the reference's only holder.
    if (CCLuaEngine* engine = CCLuaEngine::installedEngine(); engine && handler > 0)
        engine->releaseScriptHandler(handler);
}

int LuaWebSocket::getScriptHandler(int type) const {
    auto it = m_handlers.find(type);
    return it == m_handlers.end() ? 0 : it->second;
}

void LuaWebSocket::dispatchPlainEvent(int type) {
    const int handler = getScriptHandler(type);
    CCLuaEngine* engine = CCLuaEngine::installedEngine();
    if (handler == 0 || handler == -1 || !engine)
        return;
    engine->dispatchEvent(handler, "");
}

void LuaWebSocket::onSocketOpen(extension::WebSocket*) {
    dispatchPlainEvent(kOpen);
}

void LuaWebSocket::onSocketClose(extension::WebSocket*) {
    dispatchPlainEvent(kClose);
}

void LuaWebSocket::onSocketError(extension::WebSocket*, int) {
    dispatchPlainEvent(kError);
}

void LuaWebSocket::onSocketMessage(extension::WebSocket*, const extension::WsFrameData& data) {
    const int handler = getScriptHandler(kMessage);
    CCLuaEngine* engine = CCLuaEngine::installedEngine();
    if (handler == 0 || handler == -1 || !engine || !data.bytes)
        return;
    CCLuaStack* stack = engine->getLuaStack();
    if (!stack || !stack->getLuaState())
        return;
    if (!data.isBinary) {
        // Every byte of the text, zero bytes included.
        stack->callHandler(handler, [&data](CCLuaStack* s) { s->pushTextWithLength(data.bytes, data.len); });
        return;
    }
    if (handler <= 0)
        return;
    // A script gets a table entry a byte: a peer's largest messages would take gigabytes.
    if (data.len > kMaxScriptBinaryLength) {
        CCLog("WebSocket: a binary message of %d bytes is too large for scripts (at most %d)", data.len,
              kMaxScriptBinaryLength);
        return;
    }
    stack->callHandler(handler, [&data](CCLuaStack* s) {
        s->pushByteArray(reinterpret_cast<const unsigned char*>(data.bytes), data.len);
    });
}

} // namespace engine
