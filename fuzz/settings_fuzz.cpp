// The service settings file ("name = value" lines in the writable folder).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/CPlatformSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CPlatformSettings& settings = CPlatformSettings::shared();
    settings.resetToDefaults();
    settings.applyFileText(std::string(reinterpret_cast<const char*>(data), size));
    // Whatever the file held, every setting keeps a value that could have been set.
    for (const char* name :
         {CPlatformSettings::kAnalyticsAppKey, CPlatformSettings::kSharingAppKey, CPlatformSettings::kQQAppId,
          CPlatformSettings::kQQAppKey, CPlatformSettings::kWeChatAppId, CPlatformSettings::kChannelId,
          CPlatformSettings::kAccountAppId, CPlatformSettings::kAccountAppKey, CPlatformSettings::kNetMD5Key,
          CPlatformSettings::kAccountLoginView, CPlatformSettings::kSharingResult}) {
        if (!CPlatformSettings::isUsableValue(settings.get(name))) {
            std::fprintf(stderr, "setting %s holds an unusable value\n", name);
            std::abort();
        }
    }
    return 0;
}
