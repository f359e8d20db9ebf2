/*
 * Carries socket events from the posting side to the caller of ProcessCommands through two
 * buffers. Posts append an event and its bytes to m_write under m_mutex; ProcessCommands swaps
 * that with the finished m_read and calls the sinks without holding the lock. Events store offsets
 * rather than pointers, so they stay right when the byte buffer moves. m_queued spares an idle
 * frame the lock.
 */
#include "net/CClientMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "net/CClientSocket.h"
#include "net/IClientSocketSink.h"
#include "net/SocketApi.h"

namespace {
// Byte buffers larger than this are let go once drained rather than kept for reuse.
const size_t kKeptBytes = size_t(4) << 20;
} // namespace

CClientMgr::CClientMgr() : m_nextSlot(0), m_sinks{}, m_queued(false), m_readAt(0), m_draining(false) {}

bool CClientMgr::InitSocket() {
    if (SocketStartup() != 0) {
        std::fputs("Init Socket Failed.\n", stderr);
        return false;
    }
    return true;
}

CClientSocket* CClientMgr::CreateClientSocket(IClientSocketSink* sink) {
    // Slots are handed out by counting up, so RemoveSink does not make one free for a later
    // socket.
    if (!sink || m_nextSlot >= kMaxSlots) {
        return nullptr;
    }
    CClientSocket* socket = new CClientSocket();
    int slot = m_nextSlot++;
    socket->SetManager(slot, this);
    m_sinks[slot] = sink;
    return socket;
}

void CClientMgr::SetSink(int slot, IClientSocketSink* sink) {
    if (slot >= 0 && slot < kMaxSlots) {
        m_sinks[slot] = sink;
    }
}

void CClientMgr::RemoveSink(int slot) {
    SetSink(slot, nullptr);
}

void CClientMgr::ClearSinks() {
    for (IClientSocketSink*& sink : m_sinks) {
        sink = nullptr;
    }
}

IClientSocketSink* CClientMgr::GetSink(int slot) const {
    return slot >= 0 && slot < kMaxSlots ? m_sinks[slot] : nullptr;
}

// Keeps bytes and lengths in step: frames of 3 and 5 bytes give 8 bytes and the lengths 3 and 5.
// If the length cannot be stored, its bytes are cut off again.
bool SReceivedFrames::Add(const uint8_t* data, uint32_t length) {
    const size_t size = bytes.size();
    try {
        bytes.insert(bytes.end(), data, data + length);
        lengths.push_back(length);
    } catch (const std::bad_alloc&) {
        bytes.resize(size);
        return false;
    }
    return true;
}

// The caller must hold m_mutex. An event without bytes passes null and 0, which adds nothing to
// the byte buffer.
bool CClientMgr::Queue(int kind, int slot, intptr_t value, const void* bytes, size_t length) {
    const size_t offset = m_write.bytes.size();
    try {
        const uint8_t* p = static_cast<const uint8_t*>(bytes);
        m_write.bytes.insert(m_write.bytes.end(), p, p + length);
        m_write.events.push_back(SEvent{kind, slot, value, offset, uint32_t(length)});
        // Set once the event is in place. It is a hint to take the lock; the queue itself is
        // guarded by the mutex.
        m_queued.store(true, std::memory_order_release);
    } catch (const std::bad_alloc&) {
        // Drops bytes that may have gone in before the event failed, so later offsets still match.
        m_write.bytes.resize(offset);
        return false;
    }
    return true;
}

void CClientMgr::PostConnectOK(int slot, intptr_t value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Queue(SClientMgrCommand::kConnected, slot, value, nullptr, 0);
}

void CClientMgr::PostReceived(int slot, const void* bytes, int64_t length) {
    // An event holds a 32-bit length, in which 4294967296 would become 0.
    if (!bytes || length <= 0 || length > int64_t(UINT32_MAX)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // When the message cannot be held there is nothing to deliver.
    Queue(SClientMgrCommand::kData, slot, 0, bytes, size_t(length));
}

// The caller holds m_mutex and has already put the frames' bytes at base. Either each frame gets
// its event or the bytes from base on are cut away.
void CClientMgr::QueueFrames(int slot, const SReceivedFrames& frames, size_t base) {
    const size_t count = m_write.events.size();
    const size_t needed = count + frames.lengths.size();
    try {
        // Grown by doubling: reserving just what one read needs would copy the whole queue again
        // on every read while the frame loop is behind.
        if (needed > m_write.events.capacity()) {
            // With room for 64 events and 70 needed, this reserves 128.
            m_write.events.reserve(std::max(needed, 2 * m_write.events.capacity()));
        }
    } catch (const std::bad_alloc&) {
        // None of them can be held: nothing to deliver.
        m_write.bytes.resize(base);
        return;
    }
    size_t offset = base;
    for (uint32_t length : frames.lengths) {
        // Room was reserved above, so this cannot fail halfway. With base 100 and lengths 3 and 5,
        // the events start at 100 and 103.
        m_write.events.push_back(SEvent{SClientMgrCommand::kData, slot, 0, offset, length});
        offset += length;
    }
    m_queued.store(true, std::memory_order_release);
}

void CClientMgr::PostReceived(int slot, const SReceivedFrames& frames) {
    if (frames.lengths.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t base = m_write.bytes.size();
    try {
        m_write.bytes.insert(m_write.bytes.end(), frames.bytes.begin(), frames.bytes.end());
    } catch (const std::bad_alloc&) {
        m_write.bytes.resize(base);
        return;
    }
    QueueFrames(slot, frames, base);
}

// Unlike PostReceived, this empties the caller's frames, even when memory runs out and they are
// lost. It trades buffers where it can, which avoids copying under the lock.
void CClientMgr::TakeReceived(int slot, SReceivedFrames& frames) {
    if (frames.lengths.empty()) {
        frames.Clear();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Connect and close events carry no bytes, so events may be waiting even here. Offset 0 is
        // still right for the first new frame.
        if (m_write.bytes.empty()) {
            m_write.bytes.swap(frames.bytes);
            QueueFrames(slot, frames, 0);
        } else {
            const size_t base = m_write.bytes.size();
            try {
                m_write.bytes.insert(m_write.bytes.end(), frames.bytes.begin(), frames.bytes.end());
                QueueFrames(slot, frames, base);
            } catch (const std::bad_alloc&) {
                m_write.bytes.resize(base);
            }
        }
    }
    frames.Clear();
    // The buffer traded in may be a large one a burst left behind.
    if (frames.bytes.capacity() > kKeptBytes) {
        std::vector<uint8_t>().swap(frames.bytes);
    }
}

void CClientMgr::PostConnectError(int slot, int code, const char* text) {
    const char* t = text ? text : "";
    std::lock_guard<std::mutex> lock(m_mutex);
    // The terminating zero is copied too, because the sink gets these bytes as a C string.
    Queue(SClientMgrCommand::kError, slot, code, t, std::strlen(t) + 1);
}

void CClientMgr::PostClosed(int slot) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Queue(SClientMgrCommand::kClosed, slot, 0, nullptr, 0);
}

void CClientMgr::ProcessCommands() {
    // A drain started from inside a sink goes on with the same batch: the bytes the outer call is
    // handing out must stay where they are.
    if (!m_draining && m_readAt == m_read.events.size() && m_queued.load(std::memory_order_acquire)) {
        m_read.events.clear();
        m_read.bytes.clear();
        // A burst of long messages leaves a large buffer behind; let it go rather than keep it.
        if (m_read.bytes.capacity() > kKeptBytes) {
            std::vector<uint8_t>().swap(m_read.bytes);
        }
        m_readAt = 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        // The swap trades buffers without copying events, so posters wait briefly, and they go on
        // with the emptied buffer and its capacity.
        std::swap(m_read, m_write);
        // Cleared under the lock that posters hold while setting it, so an event added after the
        // swap sets it again.
        m_queued.store(false, std::memory_order_relaxed);
    }
    // Only the outermost call resets the flag, and it does so even if a sink throws; the next call
    // then continues after the event that failed.
    struct DrainScope {
        bool& draining;
        const bool outer = !draining;
        explicit DrainScope(bool& flag) : draining(flag) { draining = true; }
        ~DrainScope() {
            if (outer) {
                draining = false;
            }
        }
    } scope(m_draining);
    while (m_readAt < m_read.events.size()) {
        // The index moves on before the sink runs, so a nested drain starts at the next event. If
        // the first of 5 events causes one, it delivers the other 4 and the outer loop ends.
        const SEvent event = m_read.events[m_readAt++];
        IClientSocketSink* sink = GetSink(event.slot);
        // The sink is looked up for each event, so one removed by an earlier event gets no more
        // and its remaining events are dropped.
        if (!sink) {
            continue;
        }
        // Points into the batch buffer, which a later drain clears, so a sink must copy what it
        // wants to keep.
        const uint8_t* bytes = m_read.bytes.data() + event.offset;
        switch (event.kind) {
        case SClientMgrCommand::kConnected:
            sink->OnConnectOK(event.value);
            break;
        case SClientMgrCommand::kData:
            sink->OnReceived(bytes, event.length);
            break;
        case SClientMgrCommand::kError:
            sink->OnConnectError(event.slot, int(event.value), reinterpret_cast<const char*>(bytes));
            break;
        case SClientMgrCommand::kClosed:
            sink->OnClosed();
            break;
        default:
            break;
        }
    }
}
