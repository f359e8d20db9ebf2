/*
 * Writes a whole buffer to disk by way of a temporary file, and prepares the paths such writes
 * need. The write runs strictly in order: create, set permissions, write, flush, close, rename.
 * The first failure skips the remaining steps except the close and then deletes the temporary
 * file. The two other functions check a relative name segment by segment and create a folder chain
 * from the top down.
 */
#include "support/CCAtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

bool ccWriteFileAtomically(const std::string& path, const void* data, size_t size, unsigned int mode) {
    if (path.empty() || path.back() == '/' || (size > 0 && !data)) {
        return false;
    }
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    // mkstemp replaces the six X characters in place, hence the writable, NUL-terminated copy.
    std::string tmpl = path + ".tmpXXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        return false;
    }
    // mkstemp creates the file for its owner only, so the requested bits are set before any data
    // goes in.
    bool ok = fchmod(fd, static_cast<mode_t>(mode)) == 0;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    size_t left = ok ? size : 0;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (ok && fsync(fd) != 0)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    if (ok && std::rename(name.data(), path.c_str()) != 0)
        ok = false;
    if (!ok) {
        ::unlink(name.data());
    }
    return ok;
}

// Compares whole segments, so "a/../b" is refused while "a..b" passes.
bool ccIsSafeRelativeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool ccMakeDirectories(const std::string& path, unsigned int mode) {
    if (path.empty())
        return false;
    std::string partial;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        // For "/a/b" the prefixes are "", "/a" and "/a/b"; the empty one before the leading slash
        // is skipped.
        partial = path.substr(0, next);
        if (!partial.empty()) {
            if (::mkdir(partial.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
                return false;
            }
        }
        pos = next + 1;
    }
    // EEXIST is also reported for a plain file of that name, so only this check tells that the
    // path is a folder.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace engine
