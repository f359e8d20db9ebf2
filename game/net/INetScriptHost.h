#ifndef GAME_NET_INETSCRIPTHOST_H
#define GAME_NET_INETSCRIPTHOST_H

#include <cstdint>

// One argument of a network event raised in scripts: a number, or an address the script gets as
// light user data.
struct SNetScriptArg {
    enum EKind { kInteger, kPointer };
    EKind kind = kInteger;
    int64_t integer = 0;
    void* pointer = nullptr;

    static SNetScriptArg Integer(int64_t value) {
        SNetScriptArg a;
        a.integer = value;
        return a;
    }
    static SNetScriptArg Pointer(void* value) {
        SNetScriptArg a;
        a.kind = kPointer;
        a.pointer = value;
        return a;
    }
};

// Where the network client raises its events: calls of global script functions by name, with no
// results. Main thread only.
class INetScriptHost {
public:
    virtual ~INetScriptHost() = default;
    // False when the global is not a function or the call failed; never throws.
    virtual bool CallGlobal(const char* name, const SNetScriptArg* args, int count) = 0;
    // A received message for its handler: (main id, the reader as light user data, body length).
    // The name is a string constant (static storage, never changing), so a host may keep what it
    // derives from it by address.
    virtual bool CallReceived(const char* name, int mainId, void* reader, int bodyLength) {
        const SNetScriptArg args[3] = {SNetScriptArg::Integer(mainId), SNetScriptArg::Pointer(reader),
                                       SNetScriptArg::Integer(bodyLength)};
        return CallGlobal(name, args, 3);
    }
};

#endif
