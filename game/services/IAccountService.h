#ifndef GAME_SERVICES_IACCOUNTSERVICE_H
#define GAME_SERVICES_IACCOUNTSERVICE_H

#include <string>

// What the account service reports to its delegate, on the main thread.
class IAccountServiceDelegate {
public:
    // Kinds of page for accountPageClosed.
    enum EPageKind { kPageLogin = 1, kPageRegistration = 2, kPageOther = 3 };

    virtual void accountLoginSucceeded(const std::string& sessionToken) = 0;
    virtual void accountLoggedOff() = 0;
    virtual void accountPageClosed(int kind) = 0;
    virtual void accountWebPageClosed() = 0;
    virtual void accountUpdateCheckPassed() = 0;

protected:
    ~IAccountServiceDelegate() = default;
};

struct SAccountServiceConfig {
    std::string appId;
    std::string appKey;
    bool showLoginViewAfterLogout = false;
    bool longLivedConnection = false;
};

// The app-store account service: its log-in view and account centre, the log-in state, and the
// game-update check it runs before the first log-in. Main thread only.
class IAccountService {
public:
    virtual ~IAccountService() = default;
    virtual void configure(const SAccountServiceConfig& config) = 0;
    virtual void setLogging(bool enabled) = 0;
    // Reports accountUpdateCheckPassed later when the game is up to date.
    virtual void checkForUpdate() = 0;
    // Not owned; null detaches.
    virtual void setDelegate(IAccountServiceDelegate* delegate) = 0;
    virtual bool isLoggedIn() const = 0;
    virtual void showLoginView() = 0;
    // The player logs off there.
    virtual void showAccountCenter() = 0;
    // The service's own follow-up after a log-in.
    virtual void requestSecurityInfo() = 0;
};

#endif
