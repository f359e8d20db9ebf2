#ifndef TESTS_SUPPORT_DATA_FILE_NAMES_H
#define TESTS_SUPPORT_DATA_FILE_NAMES_H

// The file names every reader of data files is tried with, and how to write them into its format.

#include <cstdio>
#include <string>

#include "support/CCDataFilePath.h"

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
