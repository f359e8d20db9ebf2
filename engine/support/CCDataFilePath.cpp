#include "support/CCDataFilePath.h"

#include <cstdio>
#include <vector>

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

namespace engine {

namespace {

bool isControl(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

// The name for the log: control characters written as \xNN, so a name cannot forge log lines.
std::string printable(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (isControl(c)) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> segmentsOf(const std::string& path) {
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        segments.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

bool hasDotDotSegment(const std::string& name) {
    for (const std::string& segment : segmentsOf(name)) {
        if (segment == "..")
            return true;
    }
    return false;
}

bool climbs(const std::string& normalised) {
    return normalised == ".." || normalised.compare(0, 3, "../") == 0;
}

bool insideRoot(const std::string& absolute) {
    for (const std::string& entry : CCFileUtils::sharedFileUtils()->getResourceRoots()) {
        std::string root = ccNormalisePath(entry);
        if (root.empty() || root[0] != '/')
            continue;
        if (root.back() != '/')
            root += '/';
        if (absolute.compare(0, root.size(), root) == 0)
            return true;
    }
    return false;
}

// The folder part of a file's path, with its trailing "/"; "" for none.
std::string folderOf(const char* file) {
    const std::string path = file ? file : "";
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string refuse(const std::string& name, const char* referringFile) {
    CCLog("refusing the file name \"%s\" found in %s", printable(name).c_str(),
          referringFile && *referringFile ? referringFile : "a data file");
    return std::string();
}

// `placed` is the name as it is to be opened: joined to `folder` (renamed or not by the caller).
std::string checked(const std::string& requested, const std::string& placed, const std::string& folder,
                    const char* referringFile) {
    if (requested.empty() || requested[0] == '/')
        return refuse(requested, referringFile);
    for (char c : requested) {
        if (isControl(c))
            return refuse(requested, referringFile);
    }
    if (!hasDotDotSegment(requested))
        return placed;
    // Only a file may be named, and the result must stay below the naming file's folder (as every
    // name without ".." does) or inside a root. A relative result is looked up under the roots, where
    // any path that does not climb stays.
    const std::string named = placed.substr(folder.size());
    const std::string last = named.substr(named.find_last_of('/') + 1);
    const std::string path = ccNormalisePath(placed);
    const bool file = !last.empty() && last != "." && last != "..";
    const bool belowFolder = !climbs(ccNormalisePath(named));
    const bool inRoot = !path.empty() && (path[0] == '/' ? insideRoot(path) : !climbs(path));
    if (!file || path.empty() || !(belowFolder || inRoot))
        return refuse(requested, referringFile);
    return path;
}

} // namespace

std::string ccNormalisePath(const std::string& path) {
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> kept;
    for (const std::string& segment : segmentsOf(path)) {
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (!absolute)
                kept.push_back(segment);
            continue;
        }
        kept.push_back(segment);
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            out += '/';
        out += kept[i];
    }
    return out;
}

std::string ccDataFilePath(const char* name, const char* referringFile) {
    const std::string requested = name ? name : "";
    const std::string folder = folderOf(referringFile);
    std::string placed = folder;
    if (!requested.empty())
        placed += CCFileUtils::sharedFileUtils()->getNewFilename(requested.c_str());
    return checked(requested, placed, folder, referringFile);
}

std::string ccRootDataFileName(const char* name, const std::string& folder, const char* referringFile) {
    const std::string requested = name ? name : "";
    return checked(requested, folder + requested, folder, referringFile);
}

} // namespace engine
