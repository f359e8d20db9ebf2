#ifndef GAME_GLUE_PLATFORMMANAGER_H
#define GAME_GLUE_PLATFORMMANAGER_H

#include <string>

class PlatformAdaptor;

// What scripts see as the class "PlatformManager": forwards their calls to the account adaptor and
// raises the log-in and log-out events in the scripts ("PlatformNet_Login", "PlatformNet_Logout" of
// the module "PlatformNet.lua"). Main thread only.
class PlatformManager {
public:
    static PlatformManager* defaultManager();
    // Frees the manager and the adaptor (process exit, tests).
    static void destroy();

    // Creates the adaptor (once) and makes it the delegate of the installed account service.
    void init();
    void login();
    void logout();
    // "" when none is stored.
    std::string getUin();
    std::string getSessionId();
    std::string getChannelId();

    static void onLogin();
    static void onLogout();
    // require ("<module>"), then the global function without arguments. Module names with a quote,
    // a backslash or a line break, or too long for the 256-byte script text, are refused.
    static void callScriptEvent(const char* module, const char* function);

    // Null before init.
    static PlatformAdaptor* adaptor();

private:
    PlatformManager() = default;
};

#endif
