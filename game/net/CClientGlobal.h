#ifndef GAME_NET_CCLIENTGLOBAL_H
#define GAME_NET_CCLIENTGLOBAL_H

#include "ILogicLoop.h"
#include "net/CClientMgr.h"
#include "net/IClientGlobal.h"

// The singleton that owns the client manager, the game's one socket and the base net, and drains
// the manager's queue once per frame as a director logic loop, before the scene is drawn.
class CClientGlobal : public IClientGlobal, public engine::ILogicLoop {
public:
    // Built and initialised on first use; null when that fails (no network: nothing is sent or
    // connected), for example before the application object exists.
    static CClientGlobal* getInstance();
    // The singleton when it exists; never builds it.
    static CClientGlobal* peekInstance();

    // Socket layer, application check, director registration, base net.
    bool Init();

    // Leaves the director, releases the base net and the socket (which disconnects), then frees
    // the object and clears the singleton.
    void Release() override;
    IClientSocket* CreateSocket(IClientSocketSink* sink) override;
    void SetSocket(IClientSocket* socket) override { m_pSocket = socket; }
    IClientSocket* GetSocket() override { return m_pSocket; }
    // The socket's Send; 0 without a socket.
    int Send(const void* data, int length) override;
    CBaseNet* GetBaseNet() override { return m_pBaseNet; }
    void OnLogicLoop() override;

    void runLogicLoop() override { OnLogicLoop(); }

    CClientMgr* GetManager() { return &m_manager; }

private:
    CClientGlobal();
    ~CClientGlobal() override = default;

    CClientMgr m_manager;
    IClientSocket* m_pSocket;
    CBaseNet* m_pBaseNet;
    bool m_registered;
};

#endif
