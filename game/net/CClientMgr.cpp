#include "net/CClientMgr.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "net/CClientSocket.h"
#include "net/IClientSocketSink.h"
#include "net/SocketApi.h"

CClientMgr::CClientMgr() : m_nextSlot(0), m_sinks{} {}

bool CClientMgr::InitSocket() {
    if (SocketStartup() != 0) {
        std::fputs("Init Socket Failed.\n", stderr);
        return false;
    }
    return true;
}

CClientSocket* CClientMgr::CreateClientSocket(IClientSocketSink* sink) {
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

void CClientMgr::PostConnectOK(int slot, intptr_t value) {
    SClientMgrCommand command;
    command.kind = SClientMgrCommand::kConnected;
    command.slot = slot;
    command.value = value;
    m_queue.Push(std::move(command));
}

void CClientMgr::PostReceived(int slot, const void* bytes, int64_t length) {
    if (!bytes || length <= 0 || length > int64_t(UINT32_MAX)) {
        return;
    }
    try {
        SClientMgrCommand command;
        command.kind = SClientMgrCommand::kData;
        command.slot = slot;
        const uint8_t* p = static_cast<const uint8_t*>(bytes);
        command.bytes.assign(p, p + length);
        command.length = uint32_t(length);
        m_queue.Push(std::move(command));
    } catch (const std::bad_alloc&) {
        // Nothing to deliver: the message cannot be held.
    }
}

void CClientMgr::PostConnectError(int slot, int code, const char* text) {
    SClientMgrCommand command;
    command.kind = SClientMgrCommand::kError;
    command.slot = slot;
    command.value = code;
    const char* t = text ? text : "";
    size_t n = std::strlen(t) + 1;
    command.bytes.assign(t, t + n);
    command.length = uint32_t(n);
    m_queue.Push(std::move(command));
}

void CClientMgr::PostClosed(int slot) {
    SClientMgrCommand command;
    command.kind = SClientMgrCommand::kClosed;
    command.slot = slot;
    m_queue.Push(std::move(command));
}

void CClientMgr::ProcessCommands() {
    m_queue.Switch();
    while (!m_queue.Empty()) {
        SClientMgrCommand& command = m_queue.Front();
        IClientSocketSink* sink = GetSink(command.slot);
        if (sink) {
            switch (command.kind) {
            case SClientMgrCommand::kConnected:
                sink->OnConnectOK(command.value);
                break;
            case SClientMgrCommand::kData:
                sink->OnReceived(command.bytes.data(), command.length);
                break;
            case SClientMgrCommand::kError:
                sink->OnConnectError(command.slot, int(command.value),
                                     reinterpret_cast<const char*>(command.bytes.data()));
                break;
            case SClientMgrCommand::kClosed:
                sink->OnClosed();
                break;
            default:
                break;
            }
        }
        m_queue.PopFront();
    }
}
