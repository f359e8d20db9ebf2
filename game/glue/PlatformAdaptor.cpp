/*
 * Connects the platform's account service with the game. InitEnvironment configures the service
 * and starts its update check; initPlatform makes this object the delegate that receives the
 * callbacks. A passed check opens the log-in view, a successful log-in stores the session token
 * and tells PlatformManager, and a log-off is passed on the same way. Where there is no account
 * service, the requests to it are skipped.
 */
#include "glue/PlatformAdaptor.h"

#include "glue/PlatformManager.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "services/CPlatformServices.h"
#include "services/CPlatformSettings.h"
#include "services/CSessionTokenFile.h"
#include "support/user_default/CCUserDefault.h"

using namespace engine;

void PlatformAdaptor::InitEnvironment() {
    IAccountService* service = CPlatformServices::shared().account();
    if (!service)
        return;
    const CPlatformSettings& settings = CPlatformSettings::shared();
    SAccountServiceConfig config;
    config.appId = settings.get(CPlatformSettings::kAccountAppId);
    config.appKey = settings.get(CPlatformSettings::kAccountAppKey);
    config.showLoginViewAfterLogout = true;
    config.longLivedConnection = true;
    // The configuration goes in before the update check, so the check runs with the app id and key
    // already set.
    service->configure(config);
    service->checkForUpdate();
    service->setLogging(false);
}

std::string PlatformAdaptor::GetChannelId() {
    return CPlatformSettings::shared().get(CPlatformSettings::kChannelId);
}

// Takes this object out of the service, which would otherwise keep a pointer to a destroyed
// delegate.
PlatformAdaptor::~PlatformAdaptor() {
    IAccountService* service = CPlatformServices::shared().account();
    if (service)
        service->setDelegate(nullptr);
}

void PlatformAdaptor::initPlatform() {
    regesterCallback();
}

void PlatformAdaptor::regesterCallback() {
    if (IAccountService* service = CPlatformServices::shared().account())
        service->setDelegate(this);
}

void PlatformAdaptor::login() {
    IAccountService* service = CPlatformServices::shared().account();
    // Asks the service itself and not m_isLogin. Returning early when logged in lets the callbacks
    // call login freely.
    if (!service || service->isLoggedIn())
        return;
    service->showLoginView();
}

// Only opens the account centre. m_isLogin stays true until the service reports the log-off
// through accountLoggedOff.
void PlatformAdaptor::logout() {
    if (IAccountService* service = CPlatformServices::shared().account())
        service->showAccountCenter();
}

void PlatformAdaptor::setUserLoginUin(const std::string& uin) {
    CCUserDefault::sharedUserDefault()->setStringForKey("UserUin", uin);
}

void PlatformAdaptor::setUserLoginSessionId(const std::string& token) {
    // A failed write is only logged, so a log-in still goes through without a stored token.
    if (!CSessionTokenFile(sessionTokenPath()).write(token)) {
        CCLog("account: the session token could not be stored");
    }
}

void PlatformAdaptor::showAlertView(const char* title) {
    // The text is given as the box's title; there is no message body.
    CCMessageBox(nullptr, title);
}

std::string PlatformAdaptor::sessionTokenPath() {
    // Joined without a separator, so the writable path has to end with one.
    return CCFileUtils::sharedFileUtils()->getWritablePath() + CSessionTokenFile::kFileName;
}

void PlatformAdaptor::accountLoginSucceeded(const std::string& sessionToken) {
    CCLog("account: log-in succeeded");
    m_isLogin = true;
    if (IAccountService* service = CPlatformServices::shared().account())
        service->requestSecurityInfo();
    // Stored before onLogin, so that whatever the notice sets off can already read the new token.
    setUserLoginSessionId(sessionToken);
    PlatformManager::onLogin();
}

void PlatformAdaptor::accountLoggedOff() {
    CCLog("account: logged off");
    m_isLogin = false;
    PlatformManager::onLogout();
}

void PlatformAdaptor::accountPageClosed(int kind) {
    // The log-in view comes back while nobody is logged in.
    login();
    switch (kind) {
    case kPageLogin:
        CCLog("关闭接口为登录页面");
        break;
    case kPageRegistration:
        CCLog("关闭接口为注册页面");
        break;
    case kPageOther:
        CCLog("关闭接口为其它页面");
        break;
    // A kind without a case of its own is logged by number; the log-in view has been handled above
    // for every kind.
    default:
        CCLog("account: page of kind %d closed", kind);
        break;
    }
}

void PlatformAdaptor::accountWebPageClosed() {
    CCLog("account: web page closed");
}

void PlatformAdaptor::accountUpdateCheckPassed() {
    CCLog("account: update check passed");
    login();
}
