#ifndef GAME_SERVICES_CLOCALACCOUNTSERVICE_H
#define GAME_SERVICES_CLOCALACCOUNTSERVICE_H

#include <memory>
#include <string>

#include "services/IAccountService.h"

// The account stand-in: one local account, no network. Its "views" are states: in automatic mode the
// log-in view logs the local account in and the account centre logs it off; in manual mode they stay
// open until the player's actions below are called (by a test, or a future user interface). Every
// report reaches the delegate in a later frame through the service event queue.
class CLocalAccountService : public IAccountService,
                             public std::enable_shared_from_this<CLocalAccountService> {
public:
    enum EMode { kAutomatic, kManual };

    static std::shared_ptr<CLocalAccountService> create(EMode mode);
    // "manual" gives kManual, anything else kAutomatic.
    static EMode modeFromSetting(const std::string& value);

    void configure(const SAccountServiceConfig& config) override;
    void setLogging(bool enabled) override { m_logging = enabled; }
    void checkForUpdate() override;
    void setDelegate(IAccountServiceDelegate* delegate) override { m_delegate = delegate; }
    bool isLoggedIn() const override { return m_loggedIn; }
    void showLoginView() override;
    void showAccountCenter() override;
    void requestSecurityInfo() override {}

    // The player's actions on the open views.
    // Logs in from the log-in view with a new session token; false when the view is not open.
    bool completeLogin();
    // Closes the log-in view (kind 1 or 2) or another page (3) without logging in.
    bool closePage(int kind);
    // Logs off from the account centre; false when it is not open or nobody is logged in.
    bool logOff();
    void closeWebPage();

    EMode mode() const { return m_mode; }
    bool isLoginViewShown() const { return m_loginViewShown; }
    bool isAccountCenterShown() const { return m_accountCenterShown; }
    const SAccountServiceConfig& config() const { return m_config; }
    int loginViewShownCount() const { return m_loginViewShownCount; }

    // 32 lowercase hexadecimal digits from the system's random source.
    static std::string newSessionToken();

private:
    explicit CLocalAccountService(EMode mode) : m_mode(mode) {}
    // Runs fn on this service in a later frame, unless the service is gone by then.
    template <class F> void later(F fn);

    EMode m_mode;
    SAccountServiceConfig m_config;
    IAccountServiceDelegate* m_delegate = nullptr;
    bool m_logging = true;
    bool m_loggedIn = false;
    bool m_loginViewShown = false;
    bool m_accountCenterShown = false;
    int m_loginViewShownCount = 0;
};

#endif
