#ifndef GAME_NET_CLUAOBUFF_H
#define GAME_NET_CLUAOBUFF_H

#include <cstdint>
#include <string>

// Packet writer that scripts fill field by field (little-endian, unaligned). Up to 256 bytes live
// inline; beyond that the storage grows by half its capacity (256, 384, 576, ...).
//
// Status: 0 nothing noteworthy; 1 the last write filled the capacity exactly; 2 a write was not
// made. Every output method returns the writer so calls chain.
class CLuaOBuff {
public:
    static constexpr int kInlineSize = 256;

    CLuaOBuff();
    ~CLuaOBuff();
    CLuaOBuff(const CLuaOBuff&) = delete;
    CLuaOBuff& operator=(const CLuaOBuff&) = delete;

    CLuaOBuff* outputChar(double value);
    CLuaOBuff* outputByte(double value);
    CLuaOBuff* outputShort(double value);
    CLuaOBuff* outputUShort(double value);
    CLuaOBuff* outputInt(double value);
    CLuaOBuff* outputUInt(double value);
    CLuaOBuff* outputInt64(double value);
    CLuaOBuff* outputUInt64(double value);
    // u16 (length + 1), the text up to its terminator, one zero byte. No text: a zero length and
    // status 2. A text of 65535 bytes or more does not fit the length: nothing, status 2.
    CLuaOBuff* outputString(const char* text);
    // u32 main << 16 | sub.
    CLuaOBuff* outputMsgHead(double mainId, double subId = 0);
    // A string field with the hex MD5 of "b_text_a_salt"; nothing for a null text.
    CLuaOBuff* outputMD5(double a, double b, const char* text);

    // The written bytes as text, up to the first zero byte.
    std::string data() const;
    int size() const { return m_position; }

    const uint8_t* bytes() const { return m_pData; }
    int getStatus() const { return m_status; }
    int getCapacity() const { return m_capacity; }
    bool isInline() const { return m_pData == m_inline; }

    // The constant shared with the game server that ends the text digested by outputMD5. The client
    // sets it from its settings at launch; this is the value until then. Never logged.
    static constexpr const char* kDefaultMD5Salt = "Wildmarch_net_key1";
    static void setMD5Salt(const std::string& salt);
    static const std::string& getMD5Salt();

private:
    bool reserve(int count);
    void write(const void* bytes, int count);
    void writeUInt(uint64_t value, int width);

    uint8_t* m_pData;
    int m_position;
    int m_capacity;
    int m_status;
    uint8_t m_inline[kInlineSize];
};

#endif
