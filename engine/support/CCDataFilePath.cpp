#include "support/CCDataFilePath.h"

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "support/CCAtomicFile.h"

namespace engine {

std::string ccDataFilePath(const char* name, const char* referringFile) {
    const std::string requested = name ? name : "";
    if (!ccIsSafeRelativeName(requested)) {
        CCLog("refusing the file name \"%s\" found in %s", requested.c_str(),
              referringFile && *referringFile ? referringFile : "a data file");
        return std::string();
    }
    std::string folder = referringFile ? referringFile : "";
    const size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    return folder + CCFileUtils::sharedFileUtils()->getNewFilename(requested.c_str());
}

} // namespace engine
