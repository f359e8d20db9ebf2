/*
 * Decodes a response that may be cut at any byte. feed passes body bytes directly to the sink when
 * it can; otherwise it appends them to m_pending, where step consumes whatever the current state
 * has enough bytes for. parseHeaders picks the body framing, and m_left then counts the bytes
 * still due in the body or the current chunk. After feed returns false the decoder should not be
 * fed again; finish is asked once the connection has ended.
 */
#include "update/CHttpBodyDecoder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::string lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t\r");
    return begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
}

} // namespace

// Takes the header block without its closing blank line. In "HTTP/1.1 200 OK" the space is at
// index 8 and the status digits are at 9 to 11, hence the minimum of 12 characters.
bool CHttpBodyDecoder::parseHeaders(const std::string& block) {
    // "HTTP/1.x NNN reason"
    if (block.compare(0, 7, "HTTP/1.") != 0 || block.size() < 12 || block[8] != ' ')
        return false;
    for (int i = 9; i < 12; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(block[size_t(i)])))
            return false;
    }
    m_status = std::atoi(block.substr(9, 3).c_str());
    bool chunked = false;
    bool haveLength = false;
    size_t lineStart = block.find("\r\n");
    // lineStart rests on the line break before the next header, so the first pass skips the status
    // line. The last header has no break after it; lineEnd is then npos and ends the loop.
    while (lineStart != std::string::npos && lineStart + 2 < block.size()) {
        lineStart += 2;
        size_t lineEnd = block.find("\r\n", lineStart);
        const std::string line =
            block.substr(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            const std::string name = lower(trim(line.substr(0, colon)));
            const std::string value = trim(line.substr(colon + 1));
            if (name == "transfer-encoding" && lower(value).find("chunked") != std::string::npos) {
                chunked = true;
            } else if (name == "content-length") {
                // strtoull would accept a sign or leading spaces, so anything but digits is
                // refused first; errno then reports a number too large for 64 bits.
                if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
                    return false;
                errno = 0;
                m_left = std::strtoull(value.c_str(), nullptr, 10);
                if (errno != 0)
                    return false;
                haveLength = true;
            }
        }
        lineStart = lineEnd;
    }
    // Chunked coding wins over a Content-Length; m_left is then overwritten by the first chunk
    // size. With neither, the body runs until the connection closes.
    m_state = chunked ? kChunkSize : haveLength ? kLengthBody : kCloseBody;
    // No body byte will arrive to trigger the change to kDone, so an empty body is completed here.
    if (m_state == kLengthBody && m_left == 0)
        m_state = kDone;
    return true;
}

// Returns true both for progress and for needing more input, false only for bad data or a failing
// sink. States that may find more work in m_pending call step again.
bool CHttpBodyDecoder::step() {
    switch (m_state) {
    case kHeaders: {
        const size_t end = m_pending.find("\r\n\r\n");
        // The blank line has not arrived yet; waiting is allowed only up to the size limit.
        if (end == std::string::npos)
            return m_pending.size() <= kMaxHeaderSize;
        const std::string block = m_pending.substr(0, end);
        m_pending.erase(0, end + 4);
        return parseHeaders(block) && step();
    }
    case kLengthBody: {
        const size_t n = size_t(std::min<unsigned long long>(m_left, m_pending.size()));
        if (!emit(m_pending.data(), n))
            return false;
        m_pending.erase(0, n);
        m_left -= n;
        if (m_left == 0)
            m_state = kDone;
        return true;
    }
    case kCloseBody: {
        const bool ok = emit(m_pending.data(), m_pending.size());
        m_pending.clear();
        return ok;
    }
    case kChunkSize: {
        const size_t end = m_pending.find("\r\n");
        if (end == std::string::npos)
            return m_pending.size() <= 1024;
        const std::string line = m_pending.substr(0, end);
        m_pending.erase(0, end + 2);
        char* stop = nullptr;
        errno = 0;
        // Chunk sizes are hexadecimal: "1a;x=y" gives 26, and the text from the semicolon on is
        // ignored. A size of 0 marks the last chunk and leads to the trailers.
        m_left = std::strtoull(line.c_str(), &stop, 16);
        if (stop == line.c_str() || errno != 0 || (*stop && *stop != ';' && *stop != ' '))
            return false;
        m_state = m_left == 0 ? kTrailers : kChunkData;
        return step();
    }
    case kChunkData: {
        const size_t n = size_t(std::min<unsigned long long>(m_left, m_pending.size()));
        if (!emit(m_pending.data(), n))
            return false;
        m_pending.erase(0, n);
        m_left -= n;
        if (m_left > 0)
            return true;
        m_state = kChunkDataEnd;
        return step();
    }
    case kChunkDataEnd:
        // The line break after a chunk may itself be split between two calls.
        if (m_pending.size() < 2)
            return true;
        if (m_pending.compare(0, 2, "\r\n") != 0)
            return false;
        m_pending.erase(0, 2);
        m_state = kChunkSize;
        return step();
    case kTrailers: {
        const size_t end = m_pending.find("\r\n");
        if (end == std::string::npos)
            return m_pending.size() <= kMaxHeaderSize;
        m_pending.erase(0, end + 2);
        // An empty line ends the trailers. For "0\r\n\r\n" the size line is removed first, and the
        // remaining break is found at 0.
        if (end == 0)
            m_state = kDone;
        return m_state == kDone || step();
    }
    case kDone:
        m_pending.clear(); // anything after the response is ignored
        return true;
    }
    return false;
}

bool CHttpBodyDecoder::feed(const char* bytes, size_t length) {
    // Body bytes go straight from the caller's buffer to the sink while nothing waits before them.
    while (length && m_pending.empty() &&
           (m_state == kLengthBody || m_state == kCloseBody || m_state == kChunkData)) {
        const size_t n =
            m_state == kCloseBody ? length : size_t(std::min<unsigned long long>(m_left, length));
        // A chunk or length body never gets here with m_left at 0, so each pass consumes
        // something.
        if (!emit(bytes, n))
            return false;
        bytes += n;
        length -= n;
        if (m_state == kCloseBody)
            continue;
        m_left -= n;
        if (m_left == 0)
            m_state = m_state == kLengthBody ? kDone : kChunkDataEnd;
    }
    if (!length)
        return true;
    m_pending.append(bytes, length);
    return step();
}

bool CHttpBodyDecoder::finish() {
    // A body without a stated length is complete when the connection closes; in the other
    // unfinished states the response was cut short.
    return m_state == kDone || m_state == kCloseBody;
}
