#ifndef GAME_NET_CCLIENTMGR_H
#define GAME_NET_CCLIENTMGR_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "net/SClientMgrCommand.h"

class CClientSocket;
class IClientSocketSink;

// The messages cut from one read, gathered so that they are queued together: their bytes end to end
// and each one's length.
struct SReceivedFrames {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> lengths;

    // False (nothing added) when the message cannot be held.
    bool Add(const uint8_t* data, uint32_t length);
    void Clear() {
        bytes.clear();
        lengths.clear();
    }
};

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
    // Every gathered message under one lock, in order.
    void PostReceived(int slot, const SReceivedFrames& frames);
    // The same, leaving frames empty: when nothing is queued its bytes trade places with the queue's
    // (spare) buffer rather than being copied.
    void TakeReceived(int slot, SReceivedFrames& frames);
    void PostConnectError(int slot, int code, const char* text);
    void PostClosed(int slot);

    // The drain: every queued event to its slot's sink, in posting order. Main thread only.
    // Events posted while it runs wait for the next call.
    virtual void ProcessCommands();

private:
    // One queued event; a message's or an error text's bytes are in its batch's byte buffer.
    struct SEvent {
        int kind;
        int slot;
        intptr_t value;
        size_t offset;
        uint32_t length;
    };
    // Events with their bytes. The producers fill one batch while the drain works through the other;
    // whole batches trade places, so the buffers are reused rather than allocated per message.
    struct SBatch {
        std::vector<SEvent> events;
        std::vector<uint8_t> bytes;
    };

    // Under m_mutex: one data event per frame, the frames' bytes from base on in m_write.bytes.
    void QueueFrames(int slot, const SReceivedFrames& frames, size_t base);
    // Under m_mutex. False (nothing queued) when the event cannot be held.
    bool Queue(int kind, int slot, intptr_t value, const void* bytes, size_t length);

    int m_nextSlot;
    IClientSocketSink* m_sinks[kMaxSlots];
    // The producers' and the drain's fields on cache lines of their own: the receive thread writes
    // m_write for every message while the drain reads m_read for every message.
    alignas(64) std::mutex m_mutex; // guards m_write
    SBatch m_write;
    alignas(64) std::atomic<bool> m_queued; // m_write holds events: a drain with nothing to do takes no lock
    alignas(64) SBatch m_read;              // the drain's, without the lock
    size_t m_readAt;
    bool m_draining;
};

#endif
