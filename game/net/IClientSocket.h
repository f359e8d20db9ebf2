#ifndef GAME_NET_ICLIENTSOCKET_H
#define GAME_NET_ICLIENTSOCKET_H

#include <cstdint>

class IClientSocketSink;

// The game connection as its users see it. Main thread only.
class IClientSocket {
public:
    // Disconnects, then destroys the socket.
    virtual void Release() = 0;
    virtual void SetSink(IClientSocketSink* sink) = 0;
    // Starts a connection attempt: 1 when it runs (the outcome comes later as an event), 0 when it
    // failed at once (an error event follows in the next drain).
    virtual int Connect(const char* host, uint16_t port) = 0;
    // Closes and posts one closed event, whether or not a connection was open.
    virtual void Disconnect() = 0;
    // Queues one message: 1 queued, 0 refused.
    virtual int Send(const void* data, int length) = 0;
    virtual int GetSlot() const = 0;
    virtual bool IsConnected() const = 0;
    // Closes without an event.
    virtual void Close() = 0;

protected:
    virtual ~IClientSocket() = default;
};

#endif
