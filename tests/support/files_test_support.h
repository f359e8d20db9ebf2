/*
 * Gives file tests a throwaway folder, helpers to write and read files, and scope objects that
 * redirect process-wide state. A test can make a TempDir, fill it with writeFile, which creates
 * parent folders through makeDirs, and then open a FileUtilsScope on its folders so that the
 * engine looks there. The working folder and the engine's directories belong to the whole process,
 * so scopes must end before the TempDir they point into.
 */
#ifndef TESTS_SUPPORT_FILES_TEST_SUPPORT_H
#define TESTS_SUPPORT_FILES_TEST_SUPPORT_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cocoa/CCAutoreleasePool.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCFileUtilsLinux.h"

namespace filestest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/wm-files-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated
        // copy. When it fails, m_path stays empty and the destructor removes nothing.
        if (mkdtemp(buf.data()))
            m_path = buf.data();
    }
    ~TempDir() {
        if (!m_path.empty()) {
            // FTW_DEPTH visits a folder's contents before the folder itself, because remove()
            // fails on a folder that is not empty. FTW_PHYS keeps the walk from following symbolic
            // links, so a link is removed and its target stays.
            nftw(
                m_path.c_str(),
                [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
                FTW_DEPTH | FTW_PHYS);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder with a trailing "/".
    std::string path() const { return m_path + "/"; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void makeDirs(const std::string& path) {
    std::string partial;
    // Runs one step past the last character so that the final folder is made without a trailing
    // "/": "/tmp/a" makes "/tmp", then "/tmp/a". Failures are ignored, since mkdir also fails for
    // folders that already exist.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!partial.empty())
                ::mkdir(partial.c_str(), 0755);
        }
        if (i < path.size())
            partial += path[i];
    }
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos)
        makeDirs(path.substr(0, slash));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// A file that cannot be opened reads as an empty string; exists() tells the two cases apart.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Runs the process from a folder (made when missing) until the end of the scope, then from where it
// ran before.
class WorkingFolderScope {
public:
    explicit WorkingFolderScope(const std::string& folder) {
        char buf[4096];
        // Must be read before chdir, or the destructor would return to the new folder.
        if (getcwd(buf, sizeof(buf)))
            m_previous = buf;
        makeDirs(folder);
        m_moved = ::chdir(folder.c_str()) == 0;
    }
    ~WorkingFolderScope() {
        if (m_moved && !m_previous.empty() && ::chdir(m_previous.c_str()) != 0)
            std::abort(); // every later test would run from the wrong folder
    }
    WorkingFolderScope(const WorkingFolderScope&) = delete;
    WorkingFolderScope& operator=(const WorkingFolderScope&) = delete;

    bool moved() const { return m_moved; }

private:
    std::string m_previous;
    bool m_moved = false;
};

// Points the file utilities at a resource folder and a writable folder and starts from a fresh
// instance; undoes it at the end of the scope.
class FileUtilsScope {
public:
    FileUtilsScope(const std::string& resources, const std::string& writable) {
        engine::CCFileUtils::purgeFileUtils();
        engine::CCFileUtilsLinux::setResourceDirectory(resources);
        engine::CCFileUtilsLinux::setWritableDirectory(writable);
        engine::CCPoolManager::sharedPoolManager()->push();
    }
    ~FileUtilsScope() {
        // Objects autoreleased during the scope are let go before the file utilities are purged.
        engine::CCPoolManager::sharedPoolManager()->pop();
        engine::CCFileUtils::purgeFileUtils();
        // The earlier folder names are not saved, so these scopes do not nest: an outer one would
        // be left without its folders.
        engine::CCFileUtilsLinux::setResourceDirectory("");
        engine::CCFileUtilsLinux::setWritableDirectory("");
    }
    FileUtilsScope(const FileUtilsScope&) = delete;
    FileUtilsScope& operator=(const FileUtilsScope&) = delete;

    engine::CCFileUtils* utils() const { return engine::CCFileUtils::sharedFileUtils(); }
};

} // namespace filestest

#endif
