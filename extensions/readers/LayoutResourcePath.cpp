#include "readers/LayoutResourcePath.h"

#include <cctype>
#include <cstring>

#include "platform/CCCommon.h"
#include "support/CCDataFilePath.h"

namespace engine {
namespace extension {

bool isSafeLayoutName(const char* name) {
    if (!name || !*name) {
        return false;
    }
    const bool url = std::strstr(name, "://") != nullptr;
    const bool drive = std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
    if (url || drive || name[0] == '\\') {
        CCLog("refusing the file name \"%s\" found in a layout file", name);
        return false;
    }
    // Absolute names and ".." segments are the shared resolver's to refuse (and log).
    return !ccDataFilePath(name, nullptr).empty();
}

std::string layoutResourcePath(const std::string& directory, const char* name) {
    if (!isSafeLayoutName(name)) {
        return std::string();
    }
    return ccDataFilePath(name, directory.c_str());
}

} // namespace extension
} // namespace engine
