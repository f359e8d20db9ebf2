#ifndef GAME_NET_ICLIENTSOCKETSINK_H
#define GAME_NET_ICLIENTSOCKETSINK_H

#include <cstdint>

// Receives one socket's events on the main thread, from the client manager's per-frame drain.
class IClientSocketSink {
public:
    virtual ~IClientSocketSink() = default;
    // The bytes belong to the event and are freed when this returns.
    virtual void OnReceived(const uint8_t* data, uint32_t length) = 0;
    virtual void OnClosed() = 0;
    virtual void OnConnectOK(intptr_t value) = 0;
    virtual void OnConnectError(int slot, int code, const char* text) = 0;
};

#endif
