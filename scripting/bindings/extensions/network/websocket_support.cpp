/*
 * Lets Lua scripts open, use and close WebSocket connections. The three create functions check
 * their arguments, gather the protocol names and meet in pushNewSocket, which starts the
 * connection and leaves the socket to Lua's collector. The instance functions check the argument
 * list first and then fetch the socket from argument 1; a value that no longer holds one makes
 * them do nothing, or report -1 for the state. The open function at the end ties these functions,
 * the constants and the collector to the class table.
 */
#include "bindings/extensions/network/tolua_websocket.h"

#include <tolua++.h>

#include <string>
#include <vector>

#include "LuaWebSocket.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "tolua/tolua_conversions.h"
#include "tolua/tolua_fix.h"

using namespace engine;
using engine::extension::WebSocket;

namespace {

// Given to tolua_cclass as the class's collector, so it runs when Lua drops a socket value that
// was handed over in pushNewSocket.
int collectWebSocket(lua_State* L) {
    toluafix_collect<WebSocket>(L, "const WebSocket");
    return 0;
}

// The socket of argument 1 (null when its value holds none); every user datum of the class is one.
LuaWebSocket* socketArgument(lua_State* L) {
    // The value is stored as the base class WebSocket, so the cast down is checked at run time; a
    // null pointer passes through it as null.
    return dynamic_cast<LuaWebSocket*>(
        static_cast<WebSocket*>(toluafix_tousertype<WebSocket>(L, 1, nullptr)));
}

// The socket and its connection started; returned whatever the start says, for the collector to end.
int pushNewSocket(lua_State* L, const char* url, const std::vector<std::string>* protocols) {
    // The holder owns the new socket until handedOver is called. That happens only after the
    // collector has taken the value, so ownership passes in one step and never rests with neither
    // side.
    toluafix_MadeValue<WebSocket> socket(L, new LuaWebSocket());
    auto* made = static_cast<LuaWebSocket*>(socket.get());
    // The socket passes itself as the first argument of its own init, which is why the derived
    // pointer is needed here.
    made->init(made, url, protocols);
    if (toluafix_pushusertype(L, socket.get(), "WebSocket")) {
        toluafix_handToCollector(L);
        socket.handedOver();
    }
    return 1;
}

// Called on the class, as in WebSocket:create(url): argument 1 is the class table, so the address
// is argument 2. The null protocol list tells init that no list was given.
int WebSocket_create(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "WebSocket", 0, &err) || !tolua_isstring(L, 2, 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        toluafix_functionError(L, "create", &err);
        return 0;
    }
    return pushNewSocket(L, tolua_tostring(L, 2, nullptr), nullptr);
}

int WebSocket_createByAProtocol(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "WebSocket", 0, &err) || !tolua_isstring(L, 2, 0, &err) ||
        !tolua_isstring(L, 3, 0, &err) || !tolua_isnoobj(L, 4, &err)) {
        toluafix_functionError(L, "createByAProtocol", &err);
        return 0;
    }
    const std::vector<std::string> protocols{tolua_tostring(L, 3, nullptr)};
    return pushNewSocket(L, tolua_tostring(L, 2, nullptr), &protocols);
}

int WebSocket_createByProtocolArray(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "WebSocket", 0, &err) || !tolua_isstring(L, 2, 0, &err) ||
        !toluafix_isusertype(L, 3, "CCArray", 0, &err) || !tolua_isnoobj(L, 4, &err)) {
        toluafix_functionError(L, "createByProtocolArray", &err);
        return 0;
    }
    std::vector<std::string> protocols;
    // Without an array object the list stays empty, but its address is still passed on, unlike in
    // create, which passes null.
    if (auto* array = static_cast<CCArray*>(toluafix_tousertype<CCArray>(L, 3, nullptr))) {
        for (unsigned int i = 0; i < array->count(); ++i) {
            // The first element that is not a string ends the list: with "chat", a node and "log",
            // only "chat" is offered.
            auto* name = dynamic_cast<CCString*>(array->objectAtIndex(i));
            if (!name)
                break;
            protocols.push_back(name->getCString());
        }
    }
    return pushNewSocket(L, tolua_tostring(L, 2, nullptr), &protocols);
}

int WebSocket_getReadyState(lua_State* L) {
    tolua_Error err;
    if (!toluafix_isusertype(L, 1, "WebSocket", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        toluafix_functionError(L, "getReadyState", &err);
        return 0;
    }
    // A value without a socket answers -1 instead of raising an error, so a script can still ask
    // after the socket is gone.
    LuaWebSocket* socket = socketArgument(L);
    lua_pushinteger(L, socket ? static_cast<int>(socket->getReadyState()) : -1);
    return 1;
}

int WebSocket_sendTextMsg(lua_State* L) {
    tolua_Error err;
    if (!toluafix_isusertype(L, 1, "WebSocket", 0, &err) || !tolua_isstring(L, 2, 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        toluafix_functionError(L, "sendTextMsg", &err);
        return 0;
    }
    // The length comes from Lua and not from a search for a zero byte, so a text of "a", a zero
    // byte and "b" is sent as 3 bytes. Empty text sends nothing.
    size_t length = 0;
    const char* text = lua_tolstring(L, 2, &length);
    if (LuaWebSocket* socket = socketArgument(L); socket && text && length > 0)
        socket->sendTextMsg(std::string(text, length));
    return 0;
}

int WebSocket_close(lua_State* L) {
    tolua_Error err;
    if (!toluafix_isusertype(L, 1, "WebSocket", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        toluafix_functionError(L, "close", &err);
        return 0;
    }
    // Only closes the connection; the object stays with its Lua value until the collector runs.
    if (LuaWebSocket* socket = socketArgument(L))
        socket->close();
    return 0;
}

int WebSocket_registerScriptHandler(lua_State* L) {
    tolua_Error err;
    if (!toluafix_isusertype(L, 1, "WebSocket", 0, &err) ||
        !toluafix_checkFunction(L, 2, "LUA_FUNCTION", 0, &err) || !tolua_isnumber(L, 3, 0, &err) ||
        !tolua_isnoobj(L, 4, &err)) {
        toluafix_functionError(L, "registerScriptHandler", &err);
        return 0;
    }
    // The function is referenced only once a socket is known to exist. Referencing it earlier
    // would leave an entry in the registry that no socket could ever release.
    if (LuaWebSocket* socket = socketArgument(L)) {
        const int type = toluafix_numberTo<int>(lua_tonumber(L, 3));
        socket->registerScriptHandler(toluafix_refFunction(L, 2, 0), type);
    }
    return 0;
}

int WebSocket_unregisterScriptHandler(lua_State* L) {
    tolua_Error err;
    if (!toluafix_isusertype(L, 1, "WebSocket", 0, &err) || !tolua_isnumber(L, 2, 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        toluafix_functionError(L, "unregisterScriptHandler", &err);
        return 0;
    }
    if (LuaWebSocket* socket = socketArgument(L))
        socket->unregisterScriptHandler(toluafix_numberTo<int>(lua_tonumber(L, 2)));
    return 0;
}

// Byte i is entry i + 1 of the table as a number, its low 8 bits; a missing entry is 0.
int WebSocket_sendBinaryMsg(lua_State* L) {
    tolua_Error err;
    if (!toluafix_isusertype(L, 1, "WebSocket", 0, &err) || !tolua_istable(L, 2, 0, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isnoobj(L, 4, &err)) {
        toluafix_functionError(L, "sendBinaryMsg", &err);
        return 0;
    }
    LuaWebSocket* socket = socketArgument(L);
    // The script states the length itself; the table's own size is never consulted. Zero or a
    // negative length sends nothing.
    const int length = toluafix_numberTo<int>(lua_tonumber(L, 3));
    if (!socket || length <= 0)
        return 0;
    // The buffer has the length the script names: a larger one is refused rather than allocated.
    if (length > LuaWebSocket::kMaxScriptBinaryLength) {
        CCLog("WebSocket: sendBinaryMsg refuses %d bytes (at most %d)", length,
              LuaWebSocket::kMaxScriptBinaryLength);
        return 0;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    // Lua counts from 1 and the buffer from 0. With length 3 and the table {1, 258}, the bytes are
    // 1, 2 (258 - 256) and 0 for the missing third entry.
    for (int i = 0; i < length; ++i) {
        lua_rawgeti(L, 2, i + 1);
        bytes[static_cast<size_t>(i)] = toluafix_numberTo<unsigned char>(lua_tonumber(L, -1));
        // Without this pop the Lua stack would grow by one slot for each byte of the message.
        lua_pop(L, 1);
    }
    socket->sendBinaryMsg(bytes.data(), static_cast<unsigned int>(length));
    return 0;
}

} // namespace

int tolua_websocket_open(lua_State* L) {
    tolua_open(L);
    // The type name must be known before tolua_cclass builds the class on it.
    tolua_usertype(L, "WebSocket");
    // A null name stands for the global table, so the constants below become plain globals rather
    // than members of the class.
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_constant(L, "kStateConnecting", WebSocket::kStateConnecting);
    tolua_constant(L, "kStateOpen", WebSocket::kStateOpen);
    tolua_constant(L, "kStateClosing", WebSocket::kStateClosing);
    tolua_constant(L, "kStateClosed", WebSocket::kStateClosed);
    tolua_constant(L, "kWebSocketScriptHandlerOpen", LuaWebSocket::kOpen);
    tolua_constant(L, "kWebSocketScriptHandlerMessage", LuaWebSocket::kMessage);
    tolua_constant(L, "kWebSocketScriptHandlerClose", LuaWebSocket::kClose);
    tolua_constant(L, "kWebSocketScriptHandlerError", LuaWebSocket::kError);
    tolua_cclass(L, "WebSocket", "WebSocket", "", collectWebSocket);
    tolua_beginmodule(L, "WebSocket");
    tolua_function(L, "create", WebSocket_create);
    tolua_function(L, "createByAProtocol", WebSocket_createByAProtocol);
    tolua_function(L, "createByProtocolArray", WebSocket_createByProtocolArray);
    tolua_function(L, "getReadyState", WebSocket_getReadyState);
    tolua_function(L, "sendTextMsg", WebSocket_sendTextMsg);
    tolua_function(L, "close", WebSocket_close);
    tolua_function(L, "registerScriptHandler", WebSocket_registerScriptHandler);
    tolua_function(L, "unregisterScriptHandler", WebSocket_unregisterScriptHandler);
    tolua_function(L, "sendBinaryMsg", WebSocket_sendBinaryMsg);
    // Closes the class table; the next call closes the global one. Each tolua_beginmodule needs
    // its own end, or later registrations would land in the wrong table.
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}
