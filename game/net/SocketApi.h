#ifndef GAME_NET_SOCKETAPI_H
#define GAME_NET_SOCKETAPI_H

#include <cstddef>
#include <cstdint>

// Thin wrappers over BSD sockets for the game connection.

// Socket-layer start-up: nothing to do here; 0 on success.
int SocketStartup();
// A TCP socket over IPv4 (close-on-exec); -1 on failure.
int SocketCreate();
void SocketClose(int fd);
// Sends bytes; a peer that went away is an error, never a signal. The count, or -1.
long SocketSend(int fd, const void* data, size_t length);
// The same without waiting: what the socket takes at once (-1 with EAGAIN when nothing).
long SocketSendNow(int fd, const void* data, size_t length);
// Connects to dotted IPv4 text and a port; host names are not resolved. 0, or -1 with errno set
// (EINVAL for text that is not an IPv4 address).
int SocketConnect(int fd, const char* host, uint16_t port);
// Switches a descriptor between blocking and non-blocking mode; false on failure.
bool SocketSetNonBlocking(int fd, bool nonBlocking);

#endif
