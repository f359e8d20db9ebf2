/*
 * Turns chunks of any size into whole messages. Feed first completes the frame carried over in
 * m_pending, then handles frames directly in the caller's chunk, and last copies an unfinished
 * tail to m_pending. Each whole frame goes to OnFrame, which delivers it or gathers it in m_long.
 * A failure is remembered, and Feed returns it until Reset.
 */
#include "net/CFrameSplitter.h"

#include <algorithm>
#include <cstring>

namespace {
inline uint32_t readLength(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
} // namespace

CFrameSplitter::CFrameSplitter(uint32_t maxMessage)
    : m_pending{}, m_pendingCount(0), m_inLong(false), m_maxMessage(kMaxFrameBody), m_failure(kOk) {
    SetMaxMessageSize(maxMessage);
}

void CFrameSplitter::SetMaxMessageSize(uint32_t bytes) {
    // With this floor the first 16383-byte frame always fits, so the subtraction in OnFrame cannot
    // wrap while the limit stays unchanged during a long message.
    m_maxMessage = std::max(bytes, kMaxFrameBody);
}

void CFrameSplitter::Reset() {
    m_pendingCount = 0;
    DropLong();
    m_failure = kOk;
}

void CFrameSplitter::DropLong() {
    std::vector<uint8_t>().swap(m_long);
    m_inLong = false;
}

CFrameSplitter::EResult CFrameSplitter::Fail(EResult result) {
    m_pendingCount = 0;
    DropLong();
    m_failure = result;
    return result;
}

CFrameSplitter::EResult CFrameSplitter::Feed(const uint8_t* data, size_t length, IFrameReceiver* receiver) {
    if (m_failure != kOk) {
        return m_failure;
    }
    if (!data) {
        return kOk;
    }
    size_t offset = 0;

    // Finish the frame carried over from the previous chunk.
    while (m_pendingCount > 0 && offset < length) {
        if (m_pendingCount == 1) {
            m_pending[1] = data[offset++];
            m_pendingCount = 2;
        }
        uint32_t n = readLength(m_pending);
        if (n > kMaxFrameBody) {
            return Fail(kBadLength);
        }
        // With 3 bytes held of a frame with a 10-byte body, 9 are missing. The result may be 0
        // when the chunk ended with the length byte.
        size_t take = std::min<size_t>(2 + n - m_pendingCount, length - offset);
        std::memcpy(m_pending + m_pendingCount, data + offset, take);
        m_pendingCount += take;
        offset += take;
        if (m_pendingCount < 2 + n) {
            return kOk;
        }
        m_pendingCount = 0;
        EResult result = OnFrame(m_pending + 2, n, receiver);
        if (result != kOk) {
            return Fail(result);
        }
    }

    // Whole frames in place.
    while (length - offset >= 2) {
        uint32_t n = readLength(data + offset);
        if (n > kMaxFrameBody) {
            return Fail(kBadLength);
        }
        if (length - offset - 2 < n) {
            break;
        }
        EResult result = OnFrame(data + offset + 2, n, receiver);
        if (result != kOk) {
            return Fail(result);
        }
        offset += 2 + n;
    }

    // Keep the unfinished rest (a length byte, or a frame without all its body).
    if (offset < length) {
        // At least one byte of the frame is missing, so the tail is at most 16385 bytes and fits
        // m_pending.
        m_pendingCount = length - offset;
        std::memcpy(m_pending, data + offset, m_pendingCount);
    }
    return kOk;
}

CFrameSplitter::EResult CFrameSplitter::OnFrame(const uint8_t* body, uint32_t length,
                                                IFrameReceiver* receiver) {
    if (length == 0) {
        return kOk;
    }
    if (!m_inLong) {
        if (length == kLongFrameBody) {
            m_long.assign(body, body + length);
            m_inLong = true;
        } else if (receiver) {
            receiver->OnMessage(body, length);
        }
        return kOk;
    }
    bool endMarker = length == 2 && body[0] == kEndMarker0 && body[1] == kEndMarker1;
    if (!endMarker) {
        // At the default limit of 1048576, 64 full frames hold 1048512 bytes: a last frame of 64
        // bytes fits, one of 65 fails.
        if (length > m_maxMessage - m_long.size()) {
            return kTooLong;
        }
        m_long.insert(m_long.end(), body, body + length);
        if (length == kLongFrameBody) {
            return kOk;
        }
    }
    // The long state is closed before the receiver is called; the bytes live until it returns.
    std::vector<uint8_t> message;
    message.swap(m_long);
    m_inLong = false;
    if (receiver) {
        receiver->OnMessage(message.data(), uint32_t(message.size()));
    }
    return kOk;
}
