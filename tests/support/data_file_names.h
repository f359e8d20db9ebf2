#ifndef TESTS_SUPPORT_DATA_FILE_NAMES_H
#define TESTS_SUPPORT_DATA_FILE_NAMES_H

// The file names every reader of data files is tried with, and how to write them into its format.

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/linux/CCFileUtilsLinux.h"
#include "support/CCDataFilePath.h"
#include "support/files_test_support.h"

namespace datafilenames {

// Names as a data file in the folder "d/" of the resource folder writes them, and whether a reader
// may follow them. Each one's file is present wherever the name leads, inside the folder or not.
struct NameCase {
    const char* name;
    bool accepted;
};
// "x/../../a.png" leaves its file's folder but not the resource folder.
const NameCase kNames[] = {
    {"a.png", true},
    {"../t/a.png", true},
    {"./a.png", true},
    {"a/./b/../c.png", true},
    {"x//y/../a.png", true},
    {"x/../../a.png", true},
    {"x/../../../a.png", false},
    {"../../a.png", false},
    {"../d/../../a.png", false},
    {"a\t.png", false},
    {"a\r.png", false},
    {"a\x7f.png", false},
};

// How the process is given its folders: as absolute paths, or relative to the working folder, run from
// the folder that holds them or from a sibling of it.
struct FolderLayout {
    const char* label;
    const char* workingFolder; // under the folder holding "res/" and "writable/"; null to stay put
    const char* prefix;        // what the relative folder names start with
};
const FolderLayout kFolderLayouts[] = {
    {"Absolute", nullptr, nullptr},
    {"Relative", "", ""},
    {"FromSibling", "sibling", "../"},
};

inline void PrintTo(const FolderLayout& layout, std::ostream* out) {
    *out << layout.label;
}

inline std::string layoutName(const testing::TestParamInfo<FolderLayout>& info) {
    return info.param.label;
}

// Runs from the layout's working folder with the resource and writable folders named relative to it,
// for the scope; then from where the process ran, with the folders named by their absolute paths.
class FolderLayoutScope {
public:
    FolderLayoutScope(const FolderLayout& layout, const std::string& base) : m_base(base) {
        if (!layout.workingFolder)
            return;
        m_working.reset(new filestest::WorkingFolderScope(base + layout.workingFolder));
        engine::CCFileUtilsLinux::setResourceDirectory(std::string(layout.prefix) + "res");
        engine::CCFileUtilsLinux::setWritableDirectory(std::string(layout.prefix) + "writable");
    }
    ~FolderLayoutScope() {
        if (!m_working)
            return;
        m_working.reset();
        engine::CCFileUtilsLinux::setResourceDirectory(m_base + "res/");
        engine::CCFileUtilsLinux::setWritableDirectory(m_base + "writable/");
    }
    FolderLayoutScope(const FolderLayoutScope&) = delete;
    FolderLayoutScope& operator=(const FolderLayoutScope&) = delete;

    bool ready() const { return !m_working || m_working->moved(); }

private:
    std::string m_base;
    std::unique_ptr<filestest::WorkingFolderScope> m_working;
};

// The place under the resource folder a name written in `folder` leads to ("../" when it leaves it).
inline std::string target(const std::string& name, const std::string& folder = "d/") {
    return engine::ccNormalisePath(folder + name);
}

inline bool climbs(const std::string& place) {
    return place == ".." || place.compare(0, 3, "../") == 0;
}

inline std::string withExtension(const std::string& name, const std::string& extension) {
    return name.substr(0, name.size() - 4) + extension;
}

// XML text of a name: control characters as character references, kept as they are by the parser.
inline std::string xmlText(const std::string& name) {
    std::string out;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        out += u < 0x20 || u == 0x7f ? "&#" + std::to_string(u) + ";" : std::string(1, c);
    }
    return out;
}

// A JSON string of a name.
inline std::string jsonText(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace datafilenames

#endif
