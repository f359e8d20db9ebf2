#include "net/CLuaNetScriptHost.h"

#include "LuaCppData.h"

CLuaNetScriptHost* CLuaNetScriptHost::shared() {
    static CLuaNetScriptHost host;
    return &host;
}

bool CLuaNetScriptHost::CallGlobal(const char* name, const SNetScriptArg* args, int count) {
    static const int kMaxArgs = 8;
    if (!name || count < 0 || count > kMaxArgs || (count > 0 && !args)) {
        return false;
    }
    engine::LuaCppArg values[kMaxArgs];
    for (int i = 0; i < count; ++i) {
        if (args[i].kind == SNetScriptArg::kPointer) {
            values[i].SetPointer(args[i].pointer);
        } else {
            values[i].SetInt64(args[i].integer);
        }
    }
    return engine::LuaCppData::getInstance()->CallLuaFunction(name, count ? values : nullptr, count, nullptr,
                                                              0);
}
