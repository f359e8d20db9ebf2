#ifndef GAME_NET_CFRAMESPLITTER_H
#define GAME_NET_CFRAMESPLITTER_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Receives the messages that CFrameSplitter cuts out of the byte stream.
class IFrameReceiver {
public:
    virtual void OnMessage(const uint8_t* data, uint32_t length) = 0;

protected:
    ~IFrameReceiver() = default;
};

// Cuts the server's byte stream into messages. Frames are a u16 little-endian body length and the
// body. A 16383-byte body starts or continues a long message; the next frame of another length
// (or a 2-byte end marker, not appended) completes it. Zero-length frames are skipped.
class CFrameSplitter {
public:
    static constexpr uint32_t kMaxFrameBody = 16384;
    static constexpr uint32_t kLongFrameBody = 16383;
    static constexpr uint32_t kDefaultMaxMessage = 1024 * 1024;
    // The end marker's first two bytes (of the little-endian 0xBADDBADD): all a 2-byte frame holds.
    static constexpr uint8_t kEndMarker0 = 0xDD;
    static constexpr uint8_t kEndMarker1 = 0xBA;

    enum EResult {
        kOk = 0,
        kBadLength, // a frame length above 16384
        kTooLong,   // a long message beyond the size limit
    };

    explicit CFrameSplitter(uint32_t maxMessage = kDefaultMaxMessage);

    // Cuts one chunk and hands complete messages to the receiver in order. After a failure the
    // rest of the chunk and any long message are dropped and later chunks are ignored until
    // Reset: the connection must close.
    EResult Feed(const uint8_t* data, size_t length, IFrameReceiver* receiver);
    // Forgets the pending frame, the long message and a failure (a new connection).
    void Reset();

    // Largest long message gathered (at least one frame's worth).
    void SetMaxMessageSize(uint32_t bytes);
    uint32_t GetMaxMessageSize() const { return m_maxMessage; }

    size_t PendingBytes() const { return m_pendingCount; }
    bool InLongMessage() const { return m_inLong; }

private:
    EResult OnFrame(const uint8_t* body, uint32_t length, IFrameReceiver* receiver);
    EResult Fail(EResult result);
    void DropLong();

    uint8_t m_pending[2 + kMaxFrameBody];
    size_t m_pendingCount;
    std::vector<uint8_t> m_long;
    bool m_inLong;
    uint32_t m_maxMessage;
    EResult m_failure;
};

#endif
