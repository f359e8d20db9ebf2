#ifndef AUDIO_PLATFORM_CDUTILITIES_H
#define AUDIO_PLATFORM_CDUTILITIES_H

#include <string>

namespace engine {
namespace audio {

class CDUtilities {
public:
    // An absolute path unchanged; a relative one as the path of that file inside the resource
    // folder when it is there, else unchanged.
    static std::string fullPathFromRelativePath(const std::string& relPath);
};

} // namespace audio
} // namespace engine

#endif
