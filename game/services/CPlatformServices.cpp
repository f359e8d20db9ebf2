/*
 * Holds the process's current services and builds the local set from the settings. The settings
 * are read once during installation, so they must be loaded before it, and later changes take
 * effect only with a new installation.
 */
#include "services/CPlatformServices.h"

#include "services/CLocalAccountService.h"
#include "services/CLocalAnalyticsService.h"
#include "services/CLocalSharingService.h"
#include "services/CPlatformSettings.h"

CPlatformServices& CPlatformServices::shared() {
    static CPlatformServices services;
    return services;
}

void CPlatformServices::installLocalServices(const std::string& writablePath) {
    const CPlatformSettings& settings = CPlatformSettings::shared();
    m_account = CLocalAccountService::create(
        CLocalAccountService::modeFromSetting(settings.get(CPlatformSettings::kAccountLoginView)));
    m_analytics = std::make_shared<CLocalAnalyticsService>(writablePath + CLocalAnalyticsService::kFileName);
    std::shared_ptr<CLocalSharingService> sharing =
        CLocalSharingService::create(writablePath + CLocalSharingService::kFileName);
    // Set through the concrete type before the object is stored behind its interface.
    sharing->setResult(
        CLocalSharingService::resultFromSetting(settings.get(CPlatformSettings::kSharingResult)));
    m_sharing = sharing;
}

// Events still queued hold weak pointers to the local services, so they do nothing once the last
// owner lets go.
void CPlatformServices::reset() {
    m_account.reset();
    m_analytics.reset();
    m_sharing.reset();
}
