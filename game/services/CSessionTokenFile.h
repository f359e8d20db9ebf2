#ifndef GAME_SERVICES_CSESSIONTOKENFILE_H
#define GAME_SERVICES_CSESSIONTOKENFILE_H

#include <string>

// The account session token, kept in one file that only its owner may read (mode 0600): written to a
// temporary file and renamed over the old one, so a crash leaves the old token or the new one. Never
// logged and never put in the user defaults.
class CSessionTokenFile {
public:
    static constexpr const char* kFileName = "session_token";
    // Longer tokens are refused on write and read.
    static constexpr size_t kMaxTokenLength = 1024;

    explicit CSessionTokenFile(std::string path) : m_path(std::move(path)) {}

    // False (the stored token unchanged) for an empty or unusable token or when the file cannot be
    // written.
    bool write(const std::string& token) const;
    // The stored token; "" when there is none, or the file is not a regular file of this user, is too
    // long or holds anything but printable ASCII. A file readable by others is first narrowed to 0600.
    std::string read() const;
    bool remove() const;

    // Printable ASCII only, 1 to kMaxTokenLength bytes.
    static bool isUsableToken(const std::string& token);

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

#endif
