#ifndef ENGINE_PLATFORM_LINUX_CCFILEUTILSLINUX_H
#define ENGINE_PLATFORM_LINUX_CCFILEUTILSLINUX_H

#include <string>
#include <vector>

#include "platform/CCFileUtils.h"

namespace engine {

// The Linux file utilities: the resource folder stands for the application bundle (relative search
// paths resolve inside it), the writable folder is configurable, property lists are XML files.
class CCFileUtilsLinux : public CCFileUtils {
public:
    CCFileUtilsLinux();

    // Process-wide settings, kept across purgeFileUtils; setting one empties the current instance's
    // full-path cache. The folder is stored absolute (a relative one taken from the working folder of
    // the time) and normalised as ccNormalisePath does, with a trailing "/", so a later change of the
    // working folder moves nothing. An empty text restores the default (the current directory for
    // resources; $XDG_DATA_HOME/wildmarch/ or ~/.local/share/wildmarch/ for the writable folder,
    // created with mode 0700 on first use).
    static void setResourceDirectory(const std::string& directory);
    static std::string getResourceDirectory();
    static void setWritableDirectory(const std::string& directory);

    std::string getWritablePath() override;
    // The resource folder, every search path in it or elsewhere, and the writable folder (not created
    // here), all absolute and in normal form.
    std::vector<std::string> getResourceRoots() override;
    bool isFileExist(const std::string& strFilePath) override;
    std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                   const std::string& strFilename) override;

    CCDictionary* createCCDictionaryWithContentsOfFile(const std::string& filename) override;
    bool writeToFile(CCDictionary* dict, const std::string& fullPath) override;
    CCArray* createCCArrayWithContentsOfFile(const std::string& filename) override;
};

} // namespace engine

#endif
