#ifndef GAME_UPDATE_CPATCHPACKAGE_H
#define GAME_UPDATE_CPATCHPACKAGE_H

#include <string>

// Unpacks a patch package (kind 2: stored entries, kind 3: zlib entries) into a folder, then deletes
// the package. Every entry length is checked against the bytes left, and reading stops at the first
// entry that runs past the end. Names are confined to the target; each file is written under a
// temporary name and renamed into place.
class CPatchPackage {
public:
    // True when the package was opened and every entry was written. With an expected SHA-256 (64 hex
    // characters), a package whose digest differs writes nothing and gives false.
    static bool Unpack(const char* package, const char* target, const char* expectedSha256 = nullptr);

    // Creates the folders along a file path (the part before its last "/").
    static void MakeDirectories(const std::string& path);

    // The path an entry is written to, or "" when the entry must be skipped: kind 3 joins target and
    // name with a backslash, kind 2 puts them side by side; backslashes become slashes.
    static std::string OutputPath(const std::string& target, const std::string& name, int kind);
};

#endif
