#ifndef GAME_NET_CLUANETSCRIPTHOST_H
#define GAME_NET_CLUANETSCRIPTHOST_H

#include "net/INetScriptHost.h"

// Calls global functions on the script host's state, as its native-call bridge (LuaCppData) does,
// with the network client's arguments pushed directly: no per-call argument records.
class CLuaNetScriptHost : public INetScriptHost {
public:
    static CLuaNetScriptHost* shared();

    bool CallGlobal(const char* name, const SNetScriptArg* args, int count) override;
    // Keeps the name's interned string referenced in the state, so that the call per message looks
    // the handler up without hashing and interning its name again.
    bool CallReceived(const char* name, int mainId, void* reader, int bodyLength) override;
};

#endif
