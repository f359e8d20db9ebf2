#ifndef ENGINE_PLATFORM_CCFILEUTILS_H
#define ENGINE_PLATFORM_CCFILEUTILS_H

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/CCTypeInfo.h"

namespace engine {

class CCDictionary;
class CCArray;

// Turns resource names into paths through the search paths and resolution directories, and reads
// files. One process-wide instance (sharedFileUtils); the platform part supplies the writable folder,
// existence tests and property lists. The lists, the lookup dictionary and the cache are guarded by
// one mutex, so names may be resolved from worker threads.
class CCFileUtils : public TypeInfo {
public:
    // A new instance of the platform's file utilities, not yet initialised. Defined by the platform
    // backend.
    static CCFileUtils* createPlatformFileUtils();

    unsigned int getClassTypeInfo() override;

    static CCFileUtils* sharedFileUtils();
    // Puts the shared instance back to the default settings: one search path (the default root), one
    // resolution folder (""), no lookup dictionary, an empty cache. The instance itself stays, so
    // every pointer to it remains valid.
    static void purgeFileUtils();

    ~CCFileUtils() override;

    virtual void purgeCachedEntries();

    // Whole file in a new buffer (delete[] by the caller) of exactly the file's size; null and size 0
    // when the resolved name cannot be read as a regular file.
    virtual unsigned char* getFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize);

    // One entry of a zip archive in a new buffer (delete[]); null and size 0 when the entry cannot be
    // read whole with a matching checksum, or is larger than ZipUtils::getMaxInflatedSize().
    virtual unsigned char* getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                              unsigned long* pSize);

    // Absolute names unchanged; found names from the cache or the search; missing names unchanged.
    virtual std::string fullPathForFilename(const char* pszFileName);

    virtual void loadFilenameLookupDictionaryFromFile(const char* filename);
    virtual void setFilenameLookupDictionary(CCDictionary* pFilenameLookupDict);

    // Directory of the relative file + the (renamed) name; valid until the autorelease pool drains.
    virtual const char* fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile);

    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const char* order);
    // Copies, so that a worker thread never sees a list while it changes.
    virtual std::vector<std::string> getSearchResolutionsOrder();

    // Entries are listed as given, the default root put before a relative one and a "/" after one that
    // lacks it; "" is the resource folder itself. Names are looked up through the same entries in normal
    // form (ccNormalisePath), which is also what data file names are checked against.
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual void addSearchPath(const char* path);
    virtual void removeSearchPath(const char* path);
    virtual std::vector<std::string> getSearchPaths();

    // The writable folder, ending in "/".
    virtual std::string getWritablePath() = 0;
    // The folders a name found in a data file may lead into: each search path in normal form, and the
    // writable folder; absolute where the platform knows where relative ones lie, each ending in "/".
    virtual std::vector<std::string> getResourceRoots();
    // Whether a regular file exists at the path (relative paths address the resource folder).
    virtual bool isFileExist(const std::string& strFilePath) = 0;
    virtual bool isAbsolutePath(const std::string& strPath);

    virtual void setPopupNotify(bool bNotify);
    virtual bool isPopupNotify();

    virtual bool init();
    virtual std::string getNewFilename(const char* pszFileName);
    virtual std::string getPathForFilename(const std::string& filename,
                                           const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                           const std::string& strFilename);

    // Property lists. The dictionary and array come back with one reference owned by the caller.
    virtual CCDictionary* createCCDictionaryWithContentsOfFile(const std::string& filename);
    // Writes atomically to the path as given; true only when the file was written.
    virtual bool writeToFile(CCDictionary* dict, const std::string& fullPath);
    virtual CCArray* createCCArrayWithContentsOfFile(const std::string& filename);

    // The writable folder + name, for functions that save under a name; "" when the name is empty,
    // absolute or has a ".." segment.
    std::string fullPathForWritableName(const std::string& name);

protected:
    CCFileUtils();

    // The shared instance when one exists, without creating it.
    static CCFileUtils* existingSharedFileUtils();

    // Serialises the lists, the lookup dictionary and the cache.
    std::recursive_mutex m_mutex;
    CCDictionary* m_pFilenameLookupDict;
    std::vector<std::string> m_searchResolutionsOrderArray;
    std::vector<std::string> m_searchPathArray;
    // m_searchPathArray entry by entry in normal form, each ending in "/" but the resource folder's "".
    std::vector<std::string> m_normalSearchPaths;
    std::string m_strDefaultResRootPath;
    std::map<std::string, std::string> m_fullPathCache;

    // A copy of m_normalSearchPaths.
    std::vector<std::string> normalSearchPaths();

private:
    std::string builtSearchPath(const char* path);
    void appendSearchPath(const std::string& built);
    void resetToDefaults();
};

} // namespace engine

#endif
