/*
 * Finds the game's resource and writable folders, resolves file names against them, and reads and
 * writes property lists. Both folders live in one process-wide record behind a mutex, are worked
 * out on first use and can be replaced by the setters. Relative names are looked up under the
 * resource folder, while absolute ones are taken as they are. The mutex is not recursive, so a
 * method must not call another that locks it while holding it.
 */
#include "platform/linux/CCFileUtilsLinux.h"

#include <cstdlib>
#include <mutex>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "platform/linux/CCPlistXML.h"
#include "support/CCAtomicFile.h"
#include "support/CCDataFilePath.h"

namespace engine {

namespace {

struct Folders {
    std::mutex mutex;
    std::string resources; // with a trailing "/"; empty until first use
    std::string writable;  // with a trailing "/"; empty until first use
    // Set once getWritablePath has made the folder, and cleared when another folder is chosen.
    bool writableMade = false;
};

Folders& folders() {
    static Folders f;
    return f;
}

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += "/";
    return path;
}

std::string currentDirectory() {
    char buf[4096];
    if (getcwd(buf, sizeof(buf)))
        return withSlash(buf);
    return "./";
}

// The folder as an absolute path in normal form with a trailing "/": fixed when it is set, so that
// what data file names are checked against is what is opened, whatever the working folder later is.
std::string absoluteFolder(const std::string& path) {
    const std::string normal = ccNormalisePath(path[0] == '/' ? path : currentDirectory() + path);
    return normal.empty() ? "./" : withSlash(normal);
}

// The first absolute path wins: XDG_DATA_HOME, then HOME, then the home folder in the password
// database. A relative value in either variable is ignored.
std::string defaultWritableDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return absoluteFolder(withSlash(xdg) + "wildmarch/");
    const char* home = std::getenv("HOME");
    std::string homeDir = home && home[0] == '/' ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = getpwuid(getuid())) {
            if (pw->pw_dir && pw->pw_dir[0] == '/')
                homeDir = pw->pw_dir;
        }
    }
    if (homeDir.empty())
        return "/tmp/wildmarch-" + std::to_string(getuid()) + "/";
    return absoluteFolder(withSlash(homeDir) + ".local/share/wildmarch/");
}

// stat follows symbolic links, so a link to a regular file counts; a folder does not.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads a whole regular file by its full path.
unsigned char* readWhole(CCFileUtils* utils, const std::string& fullPath, unsigned long* size) {
    return utils->getFileData(fullPath.c_str(), "rb", size);
}

} // namespace

CCFileUtilsLinux::CCFileUtilsLinux() = default;

void CCFileUtilsLinux::setResourceDirectory(const std::string& directory) {
    {
        // The inner block releases the lock before the purge below, which would deadlock if it
        // came to ask for the resource folder.
        Folders& f = folders();
        std::lock_guard<std::mutex> lock(f.mutex);
        // An empty name resets the choice, and the next getResourceDirectory takes the working
        // folder of that moment.
        f.resources = directory.empty() ? std::string() : absoluteFolder(directory);
    }
    // Paths found in the old folder no longer hold.
    if (CCFileUtils* utils = existingSharedFileUtils())
        utils->purgeCachedEntries();
}

std::string CCFileUtilsLinux::getResourceDirectory() {
    Folders& f = folders();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (f.resources.empty())
        f.resources = currentDirectory();
    return f.resources;
}

void CCFileUtilsLinux::setWritableDirectory(const std::string& directory) {
    Folders& f = folders();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.writable = directory.empty() ? std::string() : absoluteFolder(directory);
    f.writableMade = false;
}

std::string CCFileUtilsLinux::getWritablePath() {
    Folders& f = folders();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (f.writable.empty())
        f.writable = defaultWritableDirectory();
    if (!f.writableMade) {
        // Mode 0700 keeps the folder to its owner. If making it fails, the flag stays false and
        // the next call tries again; the path is returned either way.
        f.writableMade = ccMakeDirectories(f.writable, 0700);
    }
    return f.writable;
}

std::vector<std::string> CCFileUtilsLinux::getResourceRoots() {
    // Fetched before the lock below is taken, because getResourceDirectory locks the same mutex.
    const std::string resources = getResourceDirectory();
    std::string writable;
    {
        Folders& f = folders();
        std::lock_guard<std::mutex> lock(f.mutex);
        // Reads the record instead of calling getWritablePath, so that listing the roots does not
        // create the folder.
        writable = f.writable.empty() ? defaultWritableDirectory() : f.writable;
    }
    std::vector<std::string> roots{resources, writable};
    // Relative search paths lie under the resource folder: with "/opt/game/", "hd" becomes
    // "/opt/game/hd/".
    for (const std::string& path : normalSearchPaths())
        roots.push_back(path.empty() || path[0] != '/' ? absoluteFolder(resources + path) : path);
    return roots;
}

bool CCFileUtilsLinux::isFileExist(const std::string& strFilePath) {
    if (strFilePath.empty())
        return false;
    if (strFilePath[0] == '/')
        return isRegularFile(strFilePath);
    return isRegularFile(getResourceDirectory() + strFilePath);
}

std::string CCFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                                 const std::string& strFilename) {
    // Plain joining, so the directory must bring its own "/": "/a/" and "b.png" give "/a/b.png",
    // but "/a" gives "/ab.png". An empty result means the file was not found.
    std::string path = strDirectory + strFilename;
    if (strDirectory.empty() || strDirectory[0] != '/')
        path = getResourceDirectory() + path;
    return isRegularFile(path) ? path : std::string();
}

CCDictionary* CCFileUtilsLinux::createCCDictionaryWithContentsOfFile(const std::string& filename) {
    const std::string fullPath = fullPathForFilename(filename.c_str());
    unsigned long size = 0;
    unsigned char* bytes = readWhole(this, fullPath, &size);
    if (!bytes)
        return nullptr;
    CCDictionary* dict = ccPlistReadDictionary(reinterpret_cast<const char*>(bytes), size);
    // The bytes are needed only while parsing and are freed even when no dictionary came out.
    delete[] bytes;
    return dict;
}

CCArray* CCFileUtilsLinux::createCCArrayWithContentsOfFile(const std::string& filename) {
    const std::string fullPath = fullPathForFilename(filename.c_str());
    unsigned long size = 0;
    unsigned char* bytes = readWhole(this, fullPath, &size);
    CCArray* array = bytes ? ccPlistReadArray(reinterpret_cast<const char*>(bytes), size) : nullptr;
    delete[] bytes;
    // An unreadable file gives an empty array, not null.
    return array ? array : new CCArray();
}

bool CCFileUtilsLinux::writeToFile(CCDictionary* dict, const std::string& fullPath) {
    std::string xml;
    // The XML is built in memory first, so a dictionary that cannot be written leaves an existing
    // file untouched.
    if (!ccPlistWriteDictionary(dict, &xml))
        return false;
    return ccWriteFileAtomically(fullPath, xml.data(), xml.size(), 0644);
}

CCFileUtils* CCFileUtils::createPlatformFileUtils() {
    return new CCFileUtilsLinux();
}

} // namespace engine
