/*
 * Links scripts to the game connection: script requests go down through CClientGlobal to the
 * socket, and connection events come back as calls of global script functions. The mode set by
 * setFlag picks the function for a connect, an error or a close, and decides what sendData does
 * while disconnected. An error or a close arms m_closeNoticePending; a successful connect, or the
 * first send in mode 2 and above that meets it, clears it.
 */
#include "net/GameNetClient.h"

#include <climits>

#include "net/CBaseNet.h"
#include "net/CClientGlobal.h"
#include "net/CHandedPointers.h"
#include "net/CLuaIBuff.h"
#include "net/CLuaNetScriptHost.h"
#include "net/CLuaOBuff.h"
#include "net/IClientSocket.h"

namespace {
GameNetClient* s_instance = nullptr;
} // namespace

GameNetClient* GameNetClient::getInstance() {
    if (!s_instance) {
        s_instance = new GameNetClient();
    }
    return s_instance;
}

GameNetClient* GameNetClient::peekInstance() {
    return s_instance;
}

void GameNetClient::destroy() {
    delete s_instance;
    s_instance = nullptr;
}

GameNetClient::GameNetClient()
    : m_closeNoticePending(false), m_mode(0), m_port(0), m_connected(false),
      m_pScriptHost(CLuaNetScriptHost::shared()) {}

void GameNetClient::setScriptHost(INetScriptHost* host) {
    m_pScriptHost = host ? host : CLuaNetScriptHost::shared();
}

void GameNetClient::call(const char* name) {
    m_pScriptHost->CallGlobal(name, nullptr, 0);
}

void GameNetClient::call(const char* name, int64_t number) {
    // The argument sits on this stack frame, so the pointer given to the host is good only during
    // the call.
    SNetScriptArg arg = SNetScriptArg::Integer(number);
    m_pScriptHost->CallGlobal(name, &arg, 1);
}

void GameNetClient::setFlag(int mode) {
    m_mode = mode;
}

void GameNetClient::connectServer(const char* host, int port) {
    m_host = host ? host : "";
    // Keeps the low 16 bits: 65616 would be stored as 80. Host and port are recorded even when
    // there is no base net to connect with.
    m_port = uint16_t(port);
    CClientGlobal* global = CClientGlobal::getInstance();
    if (!global || !global->GetBaseNet()) {
        return;
    }
    global->GetBaseNet()->Connect(host, m_port);
}

int GameNetClient::handOver(const CLuaOBuff* buffer) {
    CClientGlobal* global = CClientGlobal::getInstance();
    return global ? global->Send(buffer->bytes(), buffer->size()) : 0;
}

bool GameNetClient::sendData(const CLuaOBuff* buffer) {
    if (!buffer) {
        return false;
    }
    if (m_connected || m_mode < 2) {
        // While disconnected the message waits in the sender's queue for the next connection.
        return handOver(buffer) != 0;
    }
    // In mode 2 and above, the first send after a loss drops its message and raises the notice
    // instead; the next one goes on to handOver. The flag is cleared before the call, so a script
    // that sends again from the handler doesn't raise the notice a second time.
    if (m_closeNoticePending) {
        m_closeNoticePending = false;
        call("Update_NetCloseConnect4SendData");
        return false;
    }
    handOver(buffer);
    return false;
}

void GameNetClient::closesocket() {
    CClientGlobal* global = CClientGlobal::getInstance();
    if (global && global->GetSocket()) {
        global->GetSocket()->Disconnect();
    }
}

void GameNetClient::onConnectOK() {
    // State changes before the script call, so a handler that asks didConnected gets the new
    // answer.
    m_connected = true;
    m_closeNoticePending = false;
    call(m_mode == 0 ? "NetUpdate_NetConnectOK" : "Update_NetConnectOK");
}

void GameNetClient::onConnectError(int code) {
    m_connected = false;
    m_closeNoticePending = true;
    switch (m_mode) {
    case 0:
        call("NetUpdate_NetConnectError", code);
        break;
    case 1:
        call("Update_NetConnectError", code);
        break;
    case 2:
        call("Update_NetConnectError4PlayStatus", code);
        break;
    default:
        break;
    }
}

void GameNetClient::onClosed() {
    m_connected = false;
    m_closeNoticePending = true;
    // The other modes get no event here, but the notice stays armed: switching to mode 2 before
    // reconnecting makes the next sendData raise it.
    if (m_mode == 2) {
        call("Update_NetCloseConnect");
    }
}

void GameNetClient::onReceived(const uint8_t* data, uint32_t length) {
    // The test for 4 comes first because length - 4 is unsigned and would wrap; the upper bound
    // keeps the body length within int.
    if (!data || length < 4 || length - 4 > uint32_t(INT_MAX)) {
        return;
    }
    // Little-endian: bytes 0x10 0x27 give 0x2710, or 10000, the first id that goes to the extended
    // function.
    const int mainId = int(data[2]) | int(data[3]) << 8;
    const int bodyLength = int(length - 4);
    // The reader, its state and the bytes live only for this call.
    CLuaIBuff reader(bodyLength > 0 ? data + 4 : nullptr, bodyLength);
    // Declared after the reader, so it is destroyed before the reader is.
    CHandedPointerScope handed(&reader, "CLuaIBuff");
    m_pScriptHost->CallReceived(mainId >= kExtendedMainId ? "NetUpdate_OnReceivedEx"
                                                          : "EntityClient_OnReceived",
                                mainId, &reader, bodyLength);
}
