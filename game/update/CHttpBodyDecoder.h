#ifndef GAME_UPDATE_CHTTPBODYDECODER_H
#define GAME_UPDATE_CHTTPBODYDECODER_H

#include <cstddef>
#include <functional>
#include <string>

// Reads one HTTP/1.x response as it arrives: the status line and headers, then the body framed by
// Content-Length, chunked transfer coding, or the end of the connection. Body bytes go to a sink.
class CHttpBodyDecoder {
public:
    using Sink = std::function<bool(const char* bytes, size_t length)>;
    static constexpr size_t kMaxHeaderSize = 64 * 1024;

    explicit CHttpBodyDecoder(Sink sink) : m_sink(std::move(sink)) {}

    // False on malformed input, a header block over kMaxHeaderSize, or a sink failure.
    bool feed(const char* bytes, size_t length);
    // The connection ended: true when the response is complete.
    bool finish();

    int status() const { return m_status; }
    bool headersDone() const { return m_state != kHeaders; }

private:
    enum State { kHeaders, kLengthBody, kCloseBody, kChunkSize, kChunkData, kChunkDataEnd, kTrailers, kDone };

    bool parseHeaders(const std::string& block);
    bool emit(const char* bytes, size_t length) { return length == 0 || m_sink(bytes, length); }
    bool step();

    Sink m_sink;
    State m_state = kHeaders;
    std::string m_pending; // bytes not consumed yet (headers, chunk lines)
    int m_status = 0;
    unsigned long long m_left = 0;
};

#endif
