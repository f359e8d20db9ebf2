#ifndef GAME_SERVICES_CPLATFORMSERVICES_H
#define GAME_SERVICES_CPLATFORMSERVICES_H

#include <memory>
#include <string>

class IAccountService;
class IAnalyticsService;
class ISharingService;

// The account, analytics and sharing services the game talks to. The client installs the local
// stand-ins, which keep their files in the writable folder; a test may install its own.
class CPlatformServices {
public:
    static CPlatformServices& shared();

    // The local stand-ins over the folder (ending in "/"), replacing what was installed.
    void installLocalServices(const std::string& writablePath);
    void setAccount(std::shared_ptr<IAccountService> service) { m_account = std::move(service); }
    void setAnalytics(std::shared_ptr<IAnalyticsService> service) { m_analytics = std::move(service); }
    void setSharing(std::shared_ptr<ISharingService> service) { m_sharing = std::move(service); }
    // Drops every service (the process is ending, or a test is done).
    void reset();

    // Null until installed.
    IAccountService* account() const { return m_account.get(); }
    IAnalyticsService* analytics() const { return m_analytics.get(); }
    ISharingService* sharing() const { return m_sharing.get(); }

private:
    CPlatformServices() = default;
    std::shared_ptr<IAccountService> m_account;
    std::shared_ptr<IAnalyticsService> m_analytics;
    std::shared_ptr<ISharingService> m_sharing;
};

#endif
