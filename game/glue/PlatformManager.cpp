/*
 * Forwards script calls to the one platform adaptor, which lives in a function-local slot, and
 * turns log-in and log-out events into Lua calls. Until init fills the slot, login and logout do
 * nothing. The getters do not need the adaptor object: they read the user defaults, the token file
 * and a static setting.
 */
#include "glue/PlatformManager.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "CCLuaEngine.h"
#include "glue/PlatformAdaptor.h"
#include "platform/CCCommon.h"
#include "services/CPlatformServices.h"
#include "services/CSessionTokenFile.h"
#include "support/user_default/CCUserDefault.h"

using namespace engine;

namespace {
PlatformManager* s_manager = nullptr;

// The adaptor unregisters from the account service when it goes. Made after the services, it goes
// before them when the process exits without PlatformManager::destroy (an exit from a library).
std::unique_ptr<PlatformAdaptor>& adaptorSlot() {
    CPlatformServices::shared();
    static std::unique_ptr<PlatformAdaptor> adaptor;
    return adaptor;
}
} // namespace

PlatformManager* PlatformManager::defaultManager() {
    if (!s_manager)
        s_manager = new PlatformManager();
    return s_manager;
}

void PlatformManager::destroy() {
    // Slot and pointer are both left null, so defaultManager and init can build new objects later.
    adaptorSlot().reset();
    delete s_manager;
    s_manager = nullptr;
}

PlatformAdaptor* PlatformManager::adaptor() {
    return adaptorSlot().get();
}

void PlatformManager::init() {
    std::unique_ptr<PlatformAdaptor>& adaptor = adaptorSlot();
    // A second init keeps the adaptor, and with it the log-in flag, but still runs initPlatform
    // again.
    if (!adaptor)
        adaptor.reset(new PlatformAdaptor());
    adaptor->initPlatform();
}

void PlatformManager::login() {
    if (PlatformAdaptor* adaptor = adaptorSlot().get())
        adaptor->login();
}

void PlatformManager::logout() {
    if (PlatformAdaptor* adaptor = adaptorSlot().get())
        adaptor->logout();
}

std::string PlatformManager::getUin() {
    return CCUserDefault::sharedUserDefault()->getStringForKey("UserUin");
}

std::string PlatformManager::getSessionId() {
    return CSessionTokenFile(PlatformAdaptor::sessionTokenPath()).read();
}

std::string PlatformManager::getChannelId() {
    return PlatformAdaptor::GetChannelId();
}

void PlatformManager::onLogin() {
    callScriptEvent("PlatformNet.lua", "PlatformNet_Login");
}

void PlatformManager::onLogout() {
    callScriptEvent("PlatformNet.lua", "PlatformNet_Logout");
}

void PlatformManager::callScriptEvent(const char* module, const char* function) {
    // A quote, backslash or line break in the name would end or alter the quoted Lua string it is
    // put into below.
    if (!module || !function || std::strpbrk(module, "\"\\\r\n")) {
        CCLog("account: script event refused (bad module name)");
        return;
    }
    char code[256] = {0};
    // snprintf returns the length the whole text needs, so 256 or more means it was cut. The
    // wrapper takes 12 characters, which leaves 243 for the name.
    const int n = std::snprintf(code, sizeof code, "require (\"%s\")", module);
    if (n < 0 || static_cast<size_t>(n) >= sizeof code) {
        CCLog("account: script event refused (module name too long)");
        return;
    }
    CCLuaEngine* luaEngine = CCLuaEngine::defaultEngine();
    if (!luaEngine)
        return;
    // The module runs first because it is expected to define the global function called next.
    luaEngine->runScriptString(code);
    luaEngine->callGlobalFunction(function);
}
