#include "audio/platform/CDUtilities.h"

#include "platform/CCFileUtils.h"

namespace engine {
namespace audio {

std::string CDUtilities::fullPathFromRelativePath(const std::string& relPath) {
    if (!relPath.empty() && relPath[0] == '/') {
        return relPath;
    }
    // The last component is the resource, the rest its folder inside the resources.
    std::string directory;
    std::string name = relPath;
    const std::string::size_type slash = relPath.find_last_of('/');
    if (slash != std::string::npos) {
        directory = relPath.substr(0, slash + 1);
        name = relPath.substr(slash + 1);
    }
    if (name.empty()) {
        return relPath;
    }
    const std::string found =
        CCFileUtils::sharedFileUtils()->getFullPathForDirectoryAndFilename(directory, name);
    return found.empty() ? relPath : found;
}

} // namespace audio
} // namespace engine
