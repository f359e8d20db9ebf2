#ifndef GAME_GLUE_PLATFORMADAPTOR_H
#define GAME_GLUE_PLATFORMADAPTOR_H

#include <string>

#include "services/IAccountService.h"

// Configures the account service at launch, shows its log-in view and account centre, is its
// delegate, and keeps the log-in state and the session token. Main thread only.
class PlatformAdaptor : public IAccountServiceDelegate {
public:
    // Configures the installed account service (application id and key, log-in view again after a
    // log-out, long-lived connection), starts its update check and turns its own logging off.
    static void InitEnvironment();
    static void ShowPause() {}
    // The channel id setting.
    static std::string GetChannelId();

    PlatformAdaptor() = default;
    virtual ~PlatformAdaptor();

    void initPlatform();
    void regesterCallback();
    // Shows the log-in view unless someone is logged in.
    void login();
    // Shows the account centre (the player logs off there).
    void logout();

    // The user id, in the user defaults under "UserUin".
    void setUserLoginUin(const std::string& uin);
    // The session token, in the token file of the writable folder.
    void setUserLoginSessionId(const std::string& token);
    void showAlertView(const char* title);

    bool isLogin() const { return m_isLogin; }
    void setIsLogin(bool value) { m_isLogin = value; }

    // The account service's reports.
    void accountLoginSucceeded(const std::string& sessionToken) override;
    void accountLoggedOff() override;
    void accountPageClosed(int kind) override;
    void accountWebPageClosed() override;
    void accountUpdateCheckPassed() override;

    // The token file in the current writable folder.
    static std::string sessionTokenPath();

private:
    bool m_isLogin = false;
};

#endif
