#include "net/CGameRunNet.h"

#include "net/GameNetClient.h"

// The network client may be destroyed at teardown while the connection lives on: events are then
// dropped rather than delivered to a freed object.

CGameRunNet::CGameRunNet() {
    GameNetClient::getInstance();
}

void CGameRunNet::OnReceived(const uint8_t* data, uint32_t length) {
    if (GameNetClient* client = GameNetClient::peekInstance()) {
        client->onReceived(data, length);
    }
}

void CGameRunNet::OnClosed() {
    if (GameNetClient* client = GameNetClient::peekInstance()) {
        client->onClosed();
    }
}

void CGameRunNet::OnConnectOK(intptr_t) {
    if (GameNetClient* client = GameNetClient::peekInstance()) {
        client->onConnectOK();
    }
}

void CGameRunNet::OnConnectError(int, int code, const char*) {
    if (GameNetClient* client = GameNetClient::peekInstance()) {
        client->onConnectError(code);
    }
}
