#ifndef GAME_NET_SCLIENTMGRCOMMAND_H
#define GAME_NET_SCLIENTMGRCOMMAND_H

#include <cstdint>
#include <new>
#include <vector>

// One socket event queued for the main thread.
struct SClientMgrCommand {
    enum EKind {
        kConnected = 0,
        kData = 1,
        kError = 2,
        kClosed = 3,
        kInvalid = 4, // a copy that could not hold its bytes; ignored by the drain
    };

    int kind = kInvalid;
    int slot = -1;
    intptr_t value = 0;         // kConnected: the socket; kError: the code
    uint32_t length = 0;        // byte count of bytes
    std::vector<uint8_t> bytes; // kData: the message; kError: the text and its terminator

    SClientMgrCommand() = default;
    SClientMgrCommand(SClientMgrCommand&&) = default;
    SClientMgrCommand& operator=(SClientMgrCommand&&) = default;
    SClientMgrCommand(const SClientMgrCommand& other)
        : kind(other.kind), slot(other.slot), value(other.value), length(other.length) {
        try {
            bytes = other.bytes;
        } catch (const std::bad_alloc&) {
            kind = kInvalid;
            length = 0;
        }
    }
    SClientMgrCommand& operator=(const SClientMgrCommand& other) {
        if (this != &other) {
            SClientMgrCommand copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
};

#endif
