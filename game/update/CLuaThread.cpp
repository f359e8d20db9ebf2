/*
 * Calls a script function by name on a fresh thread and joins that thread, so 1 is returned only
 * after the call has ended.
 */
#include "update/CLuaThread.h"

#include <string>
#include <system_error>
#include <thread>

#include "LuaCppData.h"

int RunLuaThread(const char* name) {
    if (!name || !*name)
        return 0;
    const std::string function = std::string(name).substr(0, 255);
    try {
        std::thread worker([function] {
            engine::LuaCppData::getInstance()->CallLuaFunction(function.c_str(), nullptr, 0, nullptr, 0);
        });
        worker.join();
    } catch (const std::system_error&) {
        return 0;
    }
    return 1;
}
