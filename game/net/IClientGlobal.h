#ifndef GAME_NET_ICLIENTGLOBAL_H
#define GAME_NET_ICLIENTGLOBAL_H

class CBaseNet;
class IClientSocket;
class IClientSocketSink;

// What holds the game connection together: the manager, the one socket and the base net.
class IClientGlobal {
public:
    virtual void Release() = 0;
    virtual IClientSocket* CreateSocket(IClientSocketSink* sink) = 0;
    virtual void SetSocket(IClientSocket* socket) = 0;
    virtual IClientSocket* GetSocket() = 0;
    virtual int Send(const void* data, int length) = 0;
    virtual CBaseNet* GetBaseNet() = 0;
    virtual void OnLogicLoop() = 0;

protected:
    virtual ~IClientGlobal() = default;
};

#endif
