#ifndef GAME_UPDATE_CPATCHDOWNLOAD_H
#define GAME_UPDATE_CPATCHDOWNLOAD_H

// Fetches one file over plain HTTP into a local file. Only a 200 answer with a complete body (its
// Content-Length met, its chunks decoded, or ended by the server's close) counts; otherwise the
// partial file is deleted.
class CPatchDownload {
public:
    static constexpr int kMaxHostLength = 255;
    static constexpr int kMaxPathLength = 2048;

    // True when the file was stored whole. Host and path with control characters or spaces, or
    // longer than the limits above, are refused. With an expected SHA-256 (64 hex characters), a
    // body with another digest is deleted and gives false.
    static bool Download(const char* host, const char* path, const char* localFile,
                         const char* expectedSha256 = nullptr);

    // The server port (80) and the receive time-out in seconds (30); settings for the process.
    static void setPort(int port);
    static int getPort();
    static void setReceiveTimeout(int seconds);
    static int getReceiveTimeout();
};

#endif
