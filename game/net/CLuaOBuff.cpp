/*
 * Builds a packet by appending little-endian fields to storage that begins inside the object and
 * moves to the heap when it outgrows that. Each field first gets its room from reserve; write then
 * copies without checking, so no path may call it before reserve has succeeded. A field that finds
 * no room is left out whole and only the status shows it, as the chained calls return the writer
 * either way. The status is not cleared by later writes, though one that fills the capacity
 * exactly sets it to 1.
 */
#include "net/CLuaOBuff.h"

#include <climits>
#include <cstring>
#include <new>

#include "net/MD5.h"
#include "net/NumberConvert.h"

namespace {
std::string& md5Salt() {
    static std::string salt = CLuaOBuff::kDefaultMD5Salt;
    return salt;
}
} // namespace

CLuaOBuff::CLuaOBuff() : m_pData(m_inline), m_position(0), m_capacity(kInlineSize), m_status(0), m_inline{} {}

CLuaOBuff::~CLuaOBuff() {
    // m_inline is part of the object, so only a grown block is freed.
    if (m_pData != m_inline) {
        delete[] m_pData;
    }
}

void CLuaOBuff::setMD5Salt(const std::string& salt) {
    md5Salt() = salt;
}

const std::string& CLuaOBuff::getMD5Salt() {
    return md5Salt();
}

bool CLuaOBuff::reserve(int count) {
    if (count <= m_capacity - m_position) {
        return true;
    }
    // Keeps the sum below from overflowing int.
    if (count > INT_MAX - m_position) {
        return false;
    }
    int needed = m_position + count;
    int n = m_capacity == 0 ? needed : m_capacity;
    while (n < needed) {
        // With 256 bytes full, one more gives 384; needing 600 from 384 passes 576 and ends at
        // 864. The step of 1 keeps tiny capacities growing.
        int step = n < 2 ? 1 : n / 2;
        n = n > INT_MAX - step ? INT_MAX : n + step;
    }
    if (n <= kInlineSize) {
        m_capacity = n;
        return true;
    }
    uint8_t* block = new (std::nothrow) uint8_t[size_t(n)];
    if (!block) {
        return false;
    }
    // The old block is the source, so it is freed only after the copy; a failed allocation above
    // leaves it in use.
    std::memcpy(block, m_pData, size_t(m_position));
    if (m_pData != m_inline) {
        delete[] m_pData;
    }
    m_pData = block;
    m_capacity = n;
    return true;
}

void CLuaOBuff::write(const void* bytes, int count) {
    std::memcpy(m_pData + m_position, bytes, size_t(count));
    m_position += count;
    if (m_position == m_capacity) {
        m_status = 1;
    }
}

void CLuaOBuff::writeUInt(uint64_t value, int width) {
    if (!reserve(width)) {
        m_status = 2;
        return;
    }
    uint8_t bytes[8];
    for (int i = 0; i < width; ++i) {
        bytes[i] = uint8_t(value >> (8 * i));
    }
    write(bytes, width);
}

CLuaOBuff* CLuaOBuff::outputChar(double value) {
    // Only the low byte is kept, so signed and unsigned values share one encoding: -1 and 255 both
    // become FF.
    writeUInt(uint32_t(netnum::ToInt32(value)), 1);
    return this;
}

CLuaOBuff* CLuaOBuff::outputByte(double value) {
    return outputChar(value);
}

CLuaOBuff* CLuaOBuff::outputShort(double value) {
    writeUInt(uint32_t(netnum::ToInt32(value)), 2);
    return this;
}

CLuaOBuff* CLuaOBuff::outputUShort(double value) {
    return outputShort(value);
}

CLuaOBuff* CLuaOBuff::outputInt(double value) {
    writeUInt(uint32_t(netnum::ToInt32(value)), 4);
    return this;
}

CLuaOBuff* CLuaOBuff::outputUInt(double value) {
    writeUInt(netnum::ToUInt32(value), 4);
    return this;
}

CLuaOBuff* CLuaOBuff::outputInt64(double value) {
    writeUInt(uint64_t(netnum::ToInt64(value)), 8);
    return this;
}

CLuaOBuff* CLuaOBuff::outputUInt64(double value) {
    writeUInt(netnum::ToUInt64(value), 8);
    return this;
}

CLuaOBuff* CLuaOBuff::outputString(const char* text) {
    if (!text) {
        writeUInt(0, 2);
        // Set after the zero length, whose own write may have set status 1.
        m_status = 2;
        return this;
    }
    size_t n = std::strlen(text);
    // Room for length, text and terminator is taken at once, so the three writes below cannot stop
    // halfway. The longest text, 65534 bytes, gives a length of 65535, the most a u16 holds.
    if (n >= 65535 || !reserve(int(n) + 3)) {
        m_status = 2;
        return this;
    }
    // "ab" goes out as 03 00 61 62 00, the form inputString expects.
    uint8_t head[2] = {uint8_t((n + 1) & 0xFF), uint8_t((n + 1) >> 8)};
    const uint8_t zero = 0;
    write(head, 2);
    write(text, int(n));
    write(&zero, 1);
    return this;
}

CLuaOBuff* CLuaOBuff::outputMsgHead(double mainId, double subId) {
    // Main 3 and sub 5 give 0x00030005, sent as 05 00 03 00. Bits of sub above the low 16 would
    // mix into main.
    uint32_t head = uint32_t(netnum::ToInt32(mainId)) << 16 | uint32_t(netnum::ToInt32(subId));
    writeUInt(head, 4);
    return this;
}

CLuaOBuff* CLuaOBuff::outputMD5(double a, double b, const char* text) {
    if (!text) {
        return this;
    }
    // b comes first: a = 7, b = 9 and text "x" give "9_x_7_" followed by the salt.
    std::string source = std::to_string(netnum::ToInt32(b));
    source += '_';
    source += text;
    source += '_';
    source += std::to_string(netnum::ToInt32(a));
    source += '_';
    source += md5Salt();
    std::string digest = MD5::hex(source);
    return outputString(digest.c_str());
}

std::string CLuaOBuff::data() const {
    const char* p = reinterpret_cast<const char*>(m_pData);
    size_t n = 0;
    while (n < size_t(m_position) && p[n] != '\0') {
        ++n;
    }
    return std::string(p, n);
}
