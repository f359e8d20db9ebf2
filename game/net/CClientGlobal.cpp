/*
 * Builds and tears down the network side of the client and drains its event queue from the
 * director's loop. Init may stop halfway, so Release checks each part and can undo any stage.
 */
#include "net/CClientGlobal.h"

#include "CCDirector.h"
#include "net/CBaseNet.h"
#include "net/CClientSocket.h"
#include "platform/CCApplication.h"

namespace {

CClientGlobal* s_instance = nullptr;

// Whether the application object exists, asked without the fatal assertion of sharedApplication.
struct ApplicationProbe : engine::CCApplication {
    // The struct derives from CCApplication just to reach this static pointer; no object of it is
    // made.
    static bool exists() { return sm_pSharedApplication != nullptr; }
};

} // namespace

CClientGlobal* CClientGlobal::getInstance() {
    if (!s_instance) {
        CClientGlobal* global = new CClientGlobal();
        s_instance = global; // published first: the base net asks for it while it initialises
        if (!global->Init()) {
            // Undoes whatever Init finished and clears s_instance, so the next getInstance tries
            // again from the start.
            global->Release();
            return nullptr;
        }
    }
    return s_instance;
}

CClientGlobal* CClientGlobal::peekInstance() {
    return s_instance;
}

CClientGlobal::CClientGlobal() : m_pSocket(nullptr), m_pBaseNet(nullptr), m_registered(false) {}

bool CClientGlobal::Init() {
    if (!m_manager.InitSocket() || !ApplicationProbe::exists()) {
        return false;
    }
    engine::CCDirector::sharedDirector()->addLogicLoop(this);
    m_registered = true;
    m_pBaseNet = new CBaseNet();
    return m_pBaseNet->Init();
}

void CClientGlobal::Release() {
    // The director may already be gone at shutdown, so its existence is checked before it is used.
    if (m_registered && engine::CCDirector::hasSharedDirector()) {
        engine::CCDirector::sharedDirector()->removeLogicLoop(this);
    }
    m_registered = false;
    // The sink dies with the base net while the manager's table still points to it, so no queued
    // event may be delivered between here and ClearSinks.
    if (m_pBaseNet) {
        m_pBaseNet->Release();
        m_pBaseNet = nullptr;
    }
    if (m_pSocket) {
        m_pSocket->Release();
        m_pSocket = nullptr;
    }
    m_manager.ClearSinks();
    if (s_instance == this) {
        s_instance = nullptr;
    }
    delete this;
}

IClientSocket* CClientGlobal::CreateSocket(IClientSocketSink* sink) {
    return m_manager.CreateClientSocket(sink);
}

int CClientGlobal::Send(const void* data, int length) {
    return m_pSocket ? m_pSocket->Send(data, length) : 0;
}

void CClientGlobal::OnLogicLoop() {
    m_manager.ProcessCommands();
}
