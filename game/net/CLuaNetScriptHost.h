#ifndef GAME_NET_CLUANETSCRIPTHOST_H
#define GAME_NET_CLUANETSCRIPTHOST_H

#include "net/INetScriptHost.h"

// The script host's native-call bridge (LuaCppData) as the network client's event target.
class CLuaNetScriptHost : public INetScriptHost {
public:
    static CLuaNetScriptHost* shared();

    bool CallGlobal(const char* name, const SNetScriptArg* args, int count) override;
};

#endif
