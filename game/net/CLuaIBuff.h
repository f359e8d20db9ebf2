#ifndef GAME_NET_CLUAIBUFF_H
#define GAME_NET_CLUAIBUFF_H

#include <cstdint>
#include <string>

class CLuaBitSet;
class CLuaBuffArray;

// What a reader reads: borrowed bytes (never owned or freed), a position, a length, a status.
struct SLuaIBuffState {
    const uint8_t* data = nullptr;
    int position = 0;
    int length = 0;
    int status = 0;
};

// Packet reader for scripts. A handle over a reader state, or over nothing.
//
// Status: 0 nothing noteworthy; 1 the last read consumed the last byte; 2 a read found too few
// bytes and consumed nothing; 3 a string or block read failed. Numeric reads past the end return
// 0, text and object reads nil (null).
class CLuaIBuff {
public:
    CLuaIBuff() = default;
    CLuaIBuff(const void* data, int length) { init(data, length); }
    ~CLuaIBuff() = default;
    CLuaIBuff(const CLuaIBuff&) = delete;
    CLuaIBuff& operator=(const CLuaIBuff&) = delete;

    // Drops the current state; attaches a new one over data unless it is null or length <= 0.
    void init(const void* data, int length);

    int inputChar();
    int inputByte();
    int inputShort();
    int inputUShort();
    int32_t inputInt();
    uint32_t inputUInt();
    int64_t inputInt64();
    uint64_t inputUInt64();
    // u16 n (terminator included), then n bytes ending in 0: the text, read in place.
    const char* inputString();
    // u16 n, then n bytes: the text, copied into one buffer shared by every reader and valid
    // until the next inputPop.
    const char* inputPop();
    // u32 n, then n bytes: a new bit set of 8n bits owned by the caller; null when the count or
    // its bytes are not all there (status 2, nothing consumed).
    CLuaBitSet* inputLuaBitSet();
    // u16 n, then n bytes: a new array owned by the caller; null for n = 0 or a short block.
    CLuaBuffArray* inputLuaBuffArray();
    // n bytes: a new array owned by the caller; null for n <= 0 or a short block.
    CLuaBuffArray* inputLuaBuffArrayEx(int count);

    // The length, or 0 once everything was read (status 1).
    int size() const;
    // The bytes from the start as text, up to the first zero byte.
    std::string data() const;

    // Copies count bytes: status 2 for count 0, status 3 when fewer remain (nothing consumed).
    bool readBytes(void* destination, int count);

    bool hasState() const { return m_pState != nullptr; }
    // All the bytes from the start, whatever has been read.
    const uint8_t* allBytes() const { return m_pState ? m_pState->data : nullptr; }
    int allLength() const { return m_pState ? m_pState->length : 0; }
    int getStatus() const { return m_pState ? m_pState->status : 0; }
    int getPosition() const { return m_pState ? m_pState->position : 0; }

private:
    bool readFixed(void* out, int width);
    uint64_t readUInt(int width, bool* ok);
    int remaining() const { return m_pState->length - m_pState->position; }
    void advance(int count);

    // The state lives in the reader itself (one per received message, so no allocation); the
    // pointer says whether there is one.
    SLuaIBuffState m_state;
    SLuaIBuffState* m_pState = nullptr;
};

#endif
