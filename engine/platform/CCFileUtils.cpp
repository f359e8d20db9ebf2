/*
 * Turns resource names into full paths and loads file or zip contents into memory. A lookup passes
 * a name through the optional rename dictionary, then tries search paths combined with resolution
 * directories, and caches the hit under the requested name. Search paths are kept twice, as built
 * and normalised, in two lists that must stay in step. One mutex guards the shared instance
 * pointer and a recursive one guards each instance's tables. Where both are needed, the shared one
 * is taken first; the opposite order could deadlock.
 */
#include "platform/CCFileUtils.h"

#include <cstdio>
#include <cstring>
#include <new>

#include <sys/stat.h>
#include <unzip.h>

#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "support/CCAtomicFile.h"
#include "support/CCDataFilePath.h"
#include "support/zip_support/ZipUtils.h"

namespace engine {

namespace {

CCFileUtils* s_sharedFileUtils = nullptr;
bool s_popupNotify = true;

std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}

} // namespace

unsigned int CCFileUtils::getClassTypeInfo() {
    static const unsigned int id = ccTypeIdHash("N6engine11CCFileUtilsE");
    return id;
}

// Creates the instance on first use. The lock covers init as well, so no other thread gets an
// instance whose search lists are still empty. The mutex is not recursive: init must not call back
// here.
CCFileUtils* CCFileUtils::sharedFileUtils() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    if (!s_sharedFileUtils) {
        s_sharedFileUtils = createPlatformFileUtils();
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

// Does not create the instance, so the result is null before the first sharedFileUtils call.
CCFileUtils* CCFileUtils::existingSharedFileUtils() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    return s_sharedFileUtils;
}

void CCFileUtils::purgeFileUtils() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    // Reset in place rather than deleted: scripts and loader threads may still hold the instance.
    if (s_sharedFileUtils)
        s_sharedFileUtils->resetToDefaults();
}

// Holds the lock across clearing and refilling, so other threads do not see empty search lists.
// init locks again, which the recursive mutex allows.
void CCFileUtils::resetToDefaults() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    CC_SAFE_RELEASE_NULL(m_pFilenameLookupDict);
    m_searchResolutionsOrderArray.clear();
    m_searchPathArray.clear();
    m_normalSearchPaths.clear();
    m_fullPathCache.clear();
    init();
}

CCFileUtils::CCFileUtils() : m_pFilenameLookupDict(nullptr) {}

CCFileUtils::~CCFileUtils() {
    CC_SAFE_RELEASE(m_pFilenameLookupDict);
}

// Reads m_strDefaultResRootPath, which must be set by now. The empty resolution stands for the
// search path itself; without an entry in both lists a lookup would try nothing.
bool CCFileUtils::init() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    appendSearchPath(m_strDefaultResRootPath);
    m_searchResolutionsOrderArray.push_back("");
    return true;
}

void CCFileUtils::purgeCachedEntries() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
}

// Returns a new[] buffer that the caller frees with delete[], or null on failure with the size
// left at 0. An empty file gives a non-null buffer and size 0, so test the pointer, not the size,
// for failure.
unsigned char* CCFileUtils::getFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize) {
    if (pSize)
        *pSize = 0;
    if (!pszFileName || !pszMode || !pSize)
        return nullptr;
    const std::string fullPath = fullPathForFilename(pszFileName);
    FILE* fp = std::fopen(fullPath.c_str(), pszMode);
    if (!fp)
        return nullptr;

    // Directories and devices open too; only regular files have a size worth reading.
    struct stat st;
    if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(fp);
        return nullptr;
    }
    if (std::fseek(fp, 0, SEEK_END) != 0) {
        std::fclose(fp);
        return nullptr;
    }
    const long end = std::ftell(fp);
    if (end < 0 || std::fseek(fp, 0, SEEK_SET) != 0) {
        std::fclose(fp);
        return nullptr;
    }
    unsigned char* buffer = new (std::nothrow) unsigned char[static_cast<size_t>(end)];
    if (!buffer) {
        std::fclose(fp);
        return nullptr;
    }
    *pSize = std::fread(buffer, 1, static_cast<size_t>(end), fp);
    std::fclose(fp);
    return buffer;
}

// Same ownership and failure rules as getFileData. The entry name is matched with case.
unsigned char* CCFileUtils::getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                               unsigned long* pSize) {
    if (pSize)
        *pSize = 0;
    if (!pszZipFilePath || !pszFileName || !pSize || !*pszZipFilePath)
        return nullptr;

    unzFile file = unzOpen(pszZipFilePath);
    if (!file)
        return nullptr;

    unsigned char* buffer = nullptr;
    // Runs once; the loop exists so that break reaches the unzClose below from every failure.
    do {
        if (unzLocateFile(file, pszFileName, 1) != UNZ_OK)
            break;
        char fileName[260];
        unz_file_info info;
        if (unzGetCurrentFileInfo(file, &info, fileName, sizeof(fileName), nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // The size comes from the archive, so it is checked against the limit before any memory is
        // allocated for it.
        if (info.uncompressed_size > ZipUtils::getMaxInflatedSize())
            break;
        if (unzOpenCurrentFile(file) != UNZ_OK)
            break;

        const unsigned long size = info.uncompressed_size;
        // At least one byte is allocated, and an empty entry succeeds with a non-null buffer and
        // size 0.
        buffer = new (std::nothrow) unsigned char[size == 0 ? 1 : size];
        if (!buffer) {
            unzCloseCurrentFile(file);
            break;
        }
        const int got = unzReadCurrentFile(file, buffer, static_cast<unsigned>(size));
        // Closing checks the CRC once the whole entry was read.
        const int closed = unzCloseCurrentFile(file);
        // A short read or a failed close discards the buffer; callers get the whole entry or
        // nothing.
        if (got < 0 || static_cast<unsigned long>(got) != size || closed != UNZ_OK) {
            delete[] buffer;
            buffer = nullptr;
            break;
        }
        *pSize = size;
    } while (false);

    unzClose(file);
    return buffer;
}

// A name with no entry, a non-string entry or an empty replacement comes back unchanged.
std::string CCFileUtils::getNewFilename(const char* pszFileName) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_pFilenameLookupDict) {
        CCString* renamed = dynamic_cast<CCString*>(m_pFilenameLookupDict->objectForKey(pszFileName));
        if (renamed && renamed->length() > 0) {
            return renamed->getCString();
        }
    }
    return pszFileName;
}

// The resolution directory goes between the name's own directory and the file: "ui/a.png" with
// resolution "hd/" and search path "/res/" gives "/res/ui/hd/a.png".
std::string CCFileUtils::getPathForFilename(const std::string& filename,
                                            const std::string& resolutionDirectory,
                                            const std::string& searchPath) {
    std::string file = filename;
    std::string filePath;
    const size_t pos = filename.find_last_of('/');
    if (pos != std::string::npos) {
        filePath = filename.substr(0, pos + 1);
        file = filename.substr(pos + 1);
    }
    const std::string directory = searchPath + filePath + resolutionDirectory;
    return getFullPathForDirectoryAndFilename(directory, file);
}

// An empty result means the file does not exist; fullPathForFilename relies on that to try the
// next combination.
std::string CCFileUtils::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                            const std::string& strFilename) {
    const std::string ret = strDirectory + strFilename;
    return isFileExist(ret) ? ret : std::string();
}

std::string CCFileUtils::fullPathForFilename(const char* pszFileName) {
    if (!pszFileName)
        return std::string();
    const std::string requested(pszFileName);
    // Absolute paths skip renaming, search and the existence check.
    if (isAbsolutePath(requested))
        return requested;

    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto cached = m_fullPathCache.find(requested);
    if (cached != m_fullPathCache.end())
        return cached->second;

    const std::string newName = getNewFilename(pszFileName);
    // Search paths are the outer loop, so an earlier path wins with any of its resolutions over a
    // later path with a preferred one.
    for (const std::string& searchPath : m_normalSearchPaths) {
        for (const std::string& resolution : m_searchResolutionsOrderArray) {
            const std::string fullPath = getPathForFilename(newName, resolution, searchPath);
            if (!fullPath.empty()) {
                // Keyed by the requested name, so a renamed file is found under the name asked for.
                m_fullPathCache[requested] = fullPath;
                return fullPath;
            }
        }
    }
    // A miss returns the name as requested, not the renamed one or an empty string. It is not
    // cached, so a file that appears later can still be found.
    return requested;
}

// Swaps the file part of pszRelativeFile for the renamed pszFilename: "a/b.plist" and "c.png" give
// "a/c.png". Existence is not checked. The text belongs to the CCString made here, so copy it to
// keep it.
const char* CCFileUtils::fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile) {
    std::string relative = pszRelativeFile ? pszRelativeFile : "";
    const size_t pos = relative.find_last_of('/');
    relative = pos == std::string::npos ? std::string() : relative.substr(0, pos + 1);
    CCString* result = CCString::create(relative + getNewFilename(pszFilename ? pszFilename : ""));
    return result->getCString();
}

// Adds missing trailing slashes and makes sure the empty resolution is present: {"hd"} becomes
// {"hd/", ""}. An empty entry given by the caller keeps its place in the order.
void CCFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    bool existDefault = false;
    m_fullPathCache.clear();
    m_searchResolutionsOrderArray.clear();
    for (std::string resolution : searchResolutionsOrder) {
        if (!existDefault && resolution.empty())
            existDefault = true;
        if (!resolution.empty() && resolution.back() != '/')
            resolution += "/";
        m_searchResolutionsOrderArray.push_back(resolution);
    }
    if (!existDefault)
        m_searchResolutionsOrderArray.push_back("");
}

void CCFileUtils::addSearchResolutionsOrder(const char* order) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_searchResolutionsOrderArray.push_back(order ? order : "");
}

std::vector<std::string> CCFileUtils::getSearchResolutionsOrder() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_searchResolutionsOrderArray;
}

// With root "/res/", "img" becomes "/res/img/", "/data" becomes "/data/", and null or "" gives the
// root itself.
std::string CCFileUtils::builtSearchPath(const char* path) {
    std::string prefix;
    const std::string entry = path ? path : "";
    if (!isAbsolutePath(entry))
        prefix = m_strDefaultResRootPath;
    std::string result = prefix + entry;
    if (!result.empty() && result.back() != '/')
        result += "/";
    return result;
}

// Adds to both lists together, so one index names the same path in each; removeSearchPath depends
// on that.
void CCFileUtils::appendSearchPath(const std::string& built) {
    m_searchPathArray.push_back(built);
    // Looked up in the form data file names are checked in, so that the check and the open agree.
    std::string normal = ccNormalisePath(built);
    if (!normal.empty() && normal.back() != '/')
        normal += "/";
    m_normalSearchPaths.push_back(normal);
}

void CCFileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    bool existDefaultRootPath = false;
    m_fullPathCache.clear();
    m_searchPathArray.clear();
    m_normalSearchPaths.clear();
    // The default root keeps the caller's position if listed; otherwise it is appended and
    // searched last.
    for (const std::string& entry : searchPaths) {
        const std::string path = builtSearchPath(entry.c_str());
        if (path == m_strDefaultResRootPath)
            existDefaultRootPath = true;
        appendSearchPath(path);
    }
    if (!existDefaultRootPath)
        appendSearchPath(m_strDefaultResRootPath);
}

void CCFileUtils::addSearchPath(const char* path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    appendSearchPath(builtSearchPath(path));
}

void CCFileUtils::removeSearchPath(const char* path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Built the same way as on adding, so the caller passes the same text as then. Only the first
    // match is removed; a path added twice stays once.
    const std::string built = builtSearchPath(path);
    for (size_t i = 0; i < m_searchPathArray.size(); ++i) {
        if (m_searchPathArray[i] == built) {
            m_searchPathArray.erase(m_searchPathArray.begin() + i);
            m_normalSearchPaths.erase(m_normalSearchPaths.begin() + i);
            return;
        }
    }
}

// Returns a copy, which the caller can walk without the lock while others change the list.
std::vector<std::string> CCFileUtils::getSearchPaths() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_searchPathArray;
}

std::vector<std::string> CCFileUtils::normalSearchPaths() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_normalSearchPaths;
}

void CCFileUtils::setFilenameLookupDictionary(CCDictionary* pFilenameLookupDict) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
    // Retained before the old one is released, so setting the current dictionary again cannot
    // destroy it. Null removes the renaming.
    CC_SAFE_RETAIN(pFilenameLookupDict);
    CC_SAFE_RELEASE(m_pFilenameLookupDict);
    m_pFilenameLookupDict = pFilenameLookupDict;
}

// Expects a "metadata" dictionary with version 1 and a "filenames" dictionary of replacements. An
// unreadable file or another version leaves the current table in place.
void CCFileUtils::loadFilenameLookupDictionaryFromFile(const char* filename) {
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty())
        return;
    CCDictionary* dict = CCDictionary::createWithContentsOfFile(fullPath.c_str());
    if (!dict)
        return;
    CCDictionary* metadata = dynamic_cast<CCDictionary*>(dict->objectForKey("metadata"));
    if (!metadata)
        return;
    CCString* version = dynamic_cast<CCString*>(metadata->objectForKey("version"));
    if (!version || version->intValue() != 1)
        return;
    setFilenameLookupDictionary(dynamic_cast<CCDictionary*>(dict->objectForKey("filenames")));
}

bool CCFileUtils::isAbsolutePath(const std::string& strPath) {
    return !strPath.empty() && strPath[0] == '/';
}

void CCFileUtils::setPopupNotify(bool bNotify) {
    s_popupNotify = bNotify;
}

bool CCFileUtils::isPopupNotify() {
    return s_popupNotify;
}

// This implementation reads nothing and returns null, as does the array counterpart; writeToFile
// likewise reports failure.
CCDictionary* CCFileUtils::createCCDictionaryWithContentsOfFile(const std::string& filename) {
    CC_UNUSED_PARAM(filename);
    return nullptr;
}

bool CCFileUtils::writeToFile(CCDictionary* dict, const std::string& fullPath) {
    CC_UNUSED_PARAM(dict);
    CC_UNUSED_PARAM(fullPath);
    return false;
}

CCArray* CCFileUtils::createCCArrayWithContentsOfFile(const std::string& filename) {
    CC_UNUSED_PARAM(filename);
    return nullptr;
}

// The normalised search paths in search order, followed by the writable directory.
std::vector<std::string> CCFileUtils::getResourceRoots() {
    std::vector<std::string> roots = normalSearchPaths();
    roots.push_back(getWritablePath());
    return roots;
}

// A name that ccIsSafeRelativeName refuses gives an empty string, which callers must check before
// opening anything.
std::string CCFileUtils::fullPathForWritableName(const std::string& name) {
    if (!ccIsSafeRelativeName(name))
        return std::string();
    return getWritablePath() + name;
}

} // namespace engine
