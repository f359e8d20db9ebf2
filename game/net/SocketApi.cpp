/*
 * Wraps POSIX socket calls on plain descriptors, leaving the reason for a failure in errno.
 */
#include "net/SocketApi.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int SocketStartup() {
    return 0;
}

int SocketCreate() {
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

void SocketClose(int fd) {
    // Lets the -1 of a failed SocketCreate be passed in without effect.
    if (fd >= 0) {
        ::close(fd);
    }
}

long SocketSend(int fd, const void* data, size_t length) {
    return ::send(fd, data, length, MSG_NOSIGNAL);
}

long SocketSendNow(int fd, const void* data, size_t length) {
    return ::send(fd, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
}

int SocketConnect(int fd, const char* host, uint16_t port) {
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (!host || ::inet_pton(AF_INET, host, &addr.sin_addr) != 1) {
        // inet_pton leaves errno alone for malformed text, so it is set here to keep callers from
        // reading a stale value.
        errno = EINVAL;
        return -1;
    }
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
}

bool SocketSetNonBlocking(int fd, bool nonBlocking) {
    int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0) {
        return false;
    }
    // Starts from the current flags so that the descriptor's other status flags survive the
    // switch.
    flags = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, flags) == 0;
}
