/*
 * Stores, loads and deletes one token in the file at m_path. Writing and reading both pass the
 * text through isUsableToken, so what one refuses the other refuses too. Nothing is cached and no
 * descriptor stays open between calls.
 */
#include "services/CSessionTokenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool CSessionTokenFile::isUsableToken(const std::string& token) {
    if (token.empty() || token.size() > kMaxTokenLength)
        return false;
    for (unsigned char c : token) {
        if (c < 0x21 || c > 0x7E)
            return false;
    }
    return true;
}

bool CSessionTokenFile::write(const std::string& token) const {
    if (!isUsableToken(token) || m_path.empty())
        return false;
    const std::string tmp = m_path + ".tmp";
    ::unlink(tmp.c_str()); // a leftover of an interrupted write
    // O_EXCL makes the open fail if the name exists again after the unlink, so the token goes only
    // into a file this call created.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // The process umask may only narrow the mode; make sure it is exactly 0600.
    bool ok = ::fchmod(fd, 0600) == 0;
    size_t done = 0;
    while (ok && done < token.size()) {
        ssize_t n = ::write(fd, token.data() + done, token.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The content is flushed before the rename, so the final name is not given to data still
    // waiting to be written.
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmp.c_str(), m_path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::string CSessionTokenFile::read() const {
    int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return "";
    struct stat st;
    // fstat examines the open descriptor, so the checks and the reading concern the same file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_size > static_cast<off_t>(kMaxTokenLength)) {
        ::close(fd);
        return "";
    }
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return "";
    }
    // The spare byte exposes a file that grew after fstat: 1025 bytes fill the buffer, and
    // isUsableToken then refuses them.
    char buf[kMaxTokenLength + 1];
    size_t got = 0;
    for (;;) {
        ssize_t n = ::read(fd, buf + got, sizeof buf - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
        if (got == sizeof buf)
            break;
    }
    ::close(fd);
    const std::string token(buf, got);
    return isUsableToken(token) ? token : "";
}

bool CSessionTokenFile::remove() const {
    // A file that is already gone counts as removed.
    return ::unlink(m_path.c_str()) == 0 || errno == ENOENT;
}
