/*
 * Makes the sink, gets a socket for it from the client global and connects through that socket.
 * This object frees the sink but not the socket. Using peekInstance makes a call without the
 * global fail instead of building one.
 */
#include "net/CBaseNet.h"

#include "net/CClientGlobal.h"
#include "net/CGameRunNet.h"
#include "net/IClientSocket.h"

CBaseNet::~CBaseNet() {
    delete m_pSink;
}

bool CBaseNet::Init() {
    CClientGlobal* global = CClientGlobal::peekInstance();
    if (!global) {
        return false;
    }
    // A repeated Init keeps the sink it already has.
    if (!m_pSink) {
        m_pSink = new CGameRunNet();
    }
    IClientSocket* socket = global->CreateSocket(m_pSink);
    if (!socket) {
        return false;
    }
    global->SetSocket(socket);
    return true;
}

void CBaseNet::Release() {
    delete this;
}

int CBaseNet::Connect(const char* host, uint16_t port) {
    CClientGlobal* global = CClientGlobal::peekInstance();
    if (!global || !global->GetSocket()) {
        return 0;
    }
    return global->GetSocket()->Connect(host, port);
}
