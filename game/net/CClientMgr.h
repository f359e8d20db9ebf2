#ifndef GAME_NET_CCLIENTMGR_H
#define GAME_NET_CCLIENTMGR_H

#include <cstdint>

#include "net/SClientMgrCommand.h"
#include "net/TSwitchList.h"

class CClientSocket;
class IClientSocketSink;

// Carries socket events from the socket's threads to the main thread: up to 16 sinks (one per
// socket slot) and the queue that ProcessCommands drains once per frame.
class CClientMgr {
public:
    static constexpr int kMaxSlots = 16;

    CClientMgr();
    virtual ~CClientMgr() = default;
    CClientMgr(const CClientMgr&) = delete;
    CClientMgr& operator=(const CClientMgr&) = delete;

    // Socket-layer start-up; "Init Socket Failed." on standard error when it fails.
    bool InitSocket();
    // A new socket in the next free slot (slots are never reused), owned by the caller, who
    // releases it with Release. Null for a null sink or when all slots are taken.
    CClientSocket* CreateClientSocket(IClientSocketSink* sink);

    // Main thread only.
    void SetSink(int slot, IClientSocketSink* sink);
    void RemoveSink(int slot);
    void ClearSinks();
    IClientSocketSink* GetSink(int slot) const;

    // Any thread.
    void PostConnectOK(int slot, intptr_t value);
    void PostReceived(int slot, const void* bytes, int64_t length);
    void PostConnectError(int slot, int code, const char* text);
    void PostClosed(int slot);

    // The drain: every queued event to its slot's sink, in posting order. Main thread only.
    // Events posted while it runs wait for the next call.
    virtual void ProcessCommands();

private:
    int m_nextSlot;
    IClientSocketSink* m_sinks[kMaxSlots];
    TSwitchList<SClientMgrCommand> m_queue;
};

#endif
