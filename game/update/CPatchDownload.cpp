/*
 * Downloads one file with a blocking socket. Download checks its arguments, connects, sends a GET,
 * and feeds each received block to a CHttpBodyDecoder, whose sink both hashes the body and writes
 * it to disk. The result is settled only after the connection and the file are closed, and a
 * failure after the file was opened removes it. Port and time-out are process-wide atomics, read
 * when a download connects.
 */
#include "update/CPatchDownload.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/CCCommon.h"
#include "update/CHttpBodyDecoder.h"
#include "update/CSha256Worker.h"

namespace {

constexpr size_t kReceiveBufferSize = 256 * 1024;

std::atomic<int> s_port{80};
std::atomic<int> s_receiveTimeout{30};

// Printable, no spaces, not too long: nothing the request line or headers could be split by.
bool isRequestSafe(const char* text, size_t maxLength) {
    const size_t length = std::strlen(text);
    if (length == 0 || length > maxLength)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

// Returns a connected IPv4 descriptor that the caller must close, or -1. Only the first address
// found is tried.
int connectTo(const char* host, int port, int timeoutSeconds) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return -1;
    sockaddr_in address;
    std::memcpy(&address, found->ai_addr, sizeof address);
    freeaddrinfo(found);
    address.sin_port = htons(uint16_t(port));

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Set before connect because on Linux the send time-out also limits how long connecting may
    // take.
    timeval timeout{timeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return instead of a
        // SIGPIPE that would end the process. A short send continues from done.
        const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

void CPatchDownload::setPort(int port) {
    s_port = port;
}
int CPatchDownload::getPort() {
    return s_port;
}
void CPatchDownload::setReceiveTimeout(int seconds) {
    // A socket time-out of zero means waiting without limit, so zero and negative values become
    // one second.
    s_receiveTimeout = seconds > 0 ? seconds : 1;
}
int CPatchDownload::getReceiveTimeout() {
    return s_receiveTimeout;
}

bool CPatchDownload::Download(const char* host, const char* path, const char* localFile,
                              const char* expectedSha256) {
    if (!host || !*host || !path || !*path || !localFile || !*localFile)
        return false;
    if (!isRequestSafe(host, kMaxHostLength) || !isRequestSafe(path, kMaxPathLength)) {
        engine::CCLog("httpDownloadPatchfile: refused a host or path with spaces, control characters or "
                      "too many characters");
        return false;
    }
    const int fd = connectTo(host, s_port, s_receiveTimeout);
    if (fd < 0)
        return false;
    // Asking the server to close makes the end of the response visible as recv returning 0, which
    // is the loop's only normal way out.
    const std::string request = std::string("GET ") + path + " HTTP/1.1\r\nAccept: */*\r\nHost: " + host +
                                "\r\nConnection: close\r\n\r\n";
    if (!sendAll(fd, request)) {
        close(fd);
        return false;
    }
    // Opening truncates an existing file, so it waits until the request is sent; a failed
    // connection leaves the old file alone.
    FILE* out = std::fopen(localFile, "wb+");
    if (!out) {
        close(fd);
        return false;
    }
    // Hashed beside the reads and writes.
    CSha256Worker digest;
    bool written = true;
    CHttpBodyDecoder decoder([&](const char* bytes, size_t length) {
        digest.update(bytes, length);
        written = std::fwrite(bytes, 1, length, out) == length;
        return written;
    });
    bool ok = true;
    // Large reads: each costs a system call, a decoder pass, a digest update and a file write.
    std::vector<char> buffer(kReceiveBufferSize);
    for (;;) {
        const ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
        if (n == 0)
            break;
        if (n < 0) {
            ok = false; // read error or time-out
            break;
        }
        if (!decoder.feed(buffer.data(), size_t(n))) {
            ok = false;
            break;
        }
        // The status is known only after feed, so part of an error page may already be in the
        // file; the removal at the end discards it.
        if (decoder.headersDone() && decoder.status() != 200) {
            ok = false;
            break;
        }
    }
    close(fd);
    ok = ok && decoder.finish() && decoder.status() == 200 && written;
    // fclose flushes buffered bytes and can fail when the disk is full. It stands first so that it
    // runs even when ok is already false.
    ok = std::fclose(out) == 0 && ok;
    if (ok && expectedSha256 && *expectedSha256 && !digest.matches(expectedSha256)) {
        engine::CCLog("httpDownloadPatchfile: %s does not match its expected SHA-256", localFile);
        ok = false;
    }
    if (!ok)
        std::remove(localFile);
    return ok;
}
