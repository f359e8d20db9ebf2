#ifndef GAME_NET_CGAMERUNNET_H
#define GAME_NET_CGAMERUNNET_H

#include "net/IClientSocketSink.h"

// The sink of the game's socket: hands each event to the network client.
class CGameRunNet : public IClientSocketSink {
public:
    CGameRunNet();

    void OnReceived(const uint8_t* data, uint32_t length) override;
    void OnClosed() override;
    void OnConnectOK(intptr_t value) override;
    void OnConnectError(int slot, int code, const char* text) override;
};

#endif
