// The user defaults: the store ("UserDefaults.plist") and the legacy file ("UserDefault.xml") as found
// in the writable folder, read, changed, saved and read back.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "support/user_default/CCUserDefault.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    if (size == 0)
        return 0;
    // The first byte picks the file the rest becomes; the other file is absent.
    const bool legacy = data[0] & 1;
    std::remove((fuzz::scratchDir() + "UserDefaults.plist").c_str());
    std::remove((fuzz::scratchDir() + "UserDefault.xml").c_str());
    fuzz::writeScratchFile(legacy ? "UserDefault.xml" : "UserDefaults.plist", data + 1, size - 1);

    CCUserDefault::purgeSharedUserDefault();
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    for (const char* key : {"level", "music", "name", "volume", "visits"}) {
        ud->getIntegerForKey(key);
        ud->getBoolForKey(key);
        ud->getDoubleForKey(key);
        ud->getStringForKey(key);
    }
    const std::string value = "a\tb <&> \r\n";
    ud->setStringForKey("fuzz", value);
    ud->setIntegerForKey("level", 3);
    ud->flush();

    CCUserDefault::purgeSharedUserDefault();
    ud = CCUserDefault::sharedUserDefault();
    if (ud->getIntegerForKey("level") != 3) {
        std::fprintf(stderr, "a stored value did not read back\n");
        std::abort();
    }
    // Markup characters must come back as text.
    if (ud->getStringForKey("fuzz").find("<&>") == std::string::npos) {
        std::fprintf(stderr, "a stored string did not read back\n");
        std::abort();
    }
    CCUserDefault::purgeSharedUserDefault();
    return 0;
}
