#ifndef TESTS_GAME_NET_RECORDING_SCRIPT_HOST_H
#define TESTS_GAME_NET_RECORDING_SCRIPT_HOST_H

#include <cstdint>
#include <string>
#include <vector>

#include "net/CHandedPointers.h"
#include "net/CLuaIBuff.h"
#include "net/INetScriptHost.h"

namespace nettest {

// One call of a global script function as the network client made it.
struct ScriptCall {
    std::string name;
    std::vector<int64_t> numbers; // the number arguments in order
    // Receive calls: what the reader held, read during the call; whether the reader's address was
    // handed out (tracked) during the call.
    bool hasReader = false;
    bool readerTracked = false;
    const void* reader = nullptr;
    std::vector<uint8_t> body;
};

class RecordingScriptHost : public INetScriptHost {
public:
    bool CallGlobal(const char* name, const SNetScriptArg* args, int count) override {
        ScriptCall call;
        call.name = name;
        for (int i = 0; i < count; ++i) {
            if (args[i].kind == SNetScriptArg::kInteger) {
                call.numbers.push_back(args[i].integer);
                continue;
            }
            call.hasReader = true;
            call.reader = args[i].pointer;
            call.readerTracked = CHandedPointers::Contains(args[i].pointer, "CLuaIBuff");
            CLuaIBuff* reader = static_cast<CLuaIBuff*>(args[i].pointer);
            while (reader->hasState() && reader->getStatus() != 1) {
                call.body.push_back(uint8_t(reader->inputChar()));
            }
        }
        calls.push_back(call);
        return true;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const ScriptCall& c : calls) {
            out.push_back(c.name);
        }
        return out;
    }

    std::vector<ScriptCall> calls;
};

} // namespace nettest

#endif
