/*
 * Decodes little-endian fields one after another from bytes the caller keeps alive. Numeric reads
 * go through readUInt, while block reads check remaining() themselves; both move on through
 * advance, which marks the end of the data. Variable-length fields first read a count and then
 * check it against what is left before touching the bytes. Fields must be read in the order they
 * were written, since nothing in the data tells their types. The status is kept between calls: a
 * successful read changes it only on reaching the end.
 */
#include "net/CLuaIBuff.h"

#include <cstring>
#include <vector>

#include "net/CLuaBitSet.h"
#include "net/CLuaBuffArray.h"

namespace {
// The one buffer behind inputPop: the returned text lives here until the next call.
std::vector<char>& popBuffer() {
    static std::vector<char> buffer(1, '\0');
    return buffer;
}
} // namespace

void CLuaIBuff::init(const void* data, int length) {
    // Detaching first means a rejected init leaves the reader empty instead of still on the old
    // bytes.
    m_pState = nullptr;
    if (!data || length <= 0) {
        return;
    }
    m_state = SLuaIBuffState();
    m_state.data = static_cast<const uint8_t*>(data);
    m_state.length = length;
    m_pState = &m_state;
}

void CLuaIBuff::advance(int count) {
    // Callers have already checked count against remaining(), so the position can reach the length
    // but not pass it.
    m_pState->position += count;
    if (m_pState->position == m_pState->length) {
        m_pState->status = 1;
    }
}

uint64_t CLuaIBuff::readUInt(int width, bool* ok) {
    *ok = false;
    if (!m_pState) {
        return 0;
    }
    if (remaining() < width) {
        m_pState->status = 2;
        return 0;
    }
    const uint8_t* p = m_pState->data + m_pState->position;
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        // The bytes 34 12 give 0x1234; widening before the shift lets width 8 fill the upper half
        // too.
        value |= uint64_t(p[i]) << (8 * i);
    }
    advance(width);
    *ok = true;
    return value;
}

int CLuaIBuff::inputChar() {
    bool ok;
    // No sign extension here: a byte 0xFF reads as 255.
    return int(readUInt(1, &ok));
}

int CLuaIBuff::inputByte() {
    return inputChar();
}

int CLuaIBuff::inputShort() {
    bool ok;
    // Narrowing to 16 bits first restores the sign: FE FF reads as -2, where inputUShort gives
    // 65534.
    return int(int16_t(uint16_t(readUInt(2, &ok))));
}

int CLuaIBuff::inputUShort() {
    bool ok;
    return int(readUInt(2, &ok));
}

int32_t CLuaIBuff::inputInt() {
    bool ok;
    return int32_t(uint32_t(readUInt(4, &ok)));
}

uint32_t CLuaIBuff::inputUInt() {
    bool ok;
    return uint32_t(readUInt(4, &ok));
}

int64_t CLuaIBuff::inputInt64() {
    bool ok;
    return int64_t(readUInt(8, &ok));
}

uint64_t CLuaIBuff::inputUInt64() {
    bool ok;
    return readUInt(8, &ok);
}

bool CLuaIBuff::readBytes(void* destination, int count) {
    if (!m_pState) {
        return false;
    }
    if (count <= 0) {
        m_pState->status = 2;
        return false;
    }
    if (remaining() < count) {
        m_pState->status = 3;
        return false;
    }
    std::memcpy(destination, m_pState->data + m_pState->position, size_t(count));
    advance(count);
    return true;
}

const char* CLuaIBuff::inputString() {
    if (!m_pState) {
        return nullptr;
    }
    if (remaining() < 2) {
        m_pState->status = 3;
        return nullptr;
    }
    bool ok;
    // The checks above guarantee this read succeeds, so ok is not looked at.
    int n = int(readUInt(2, &ok));
    // The length stays consumed when the text behind it is missing or unterminated.
    if (n == 0 || remaining() < n || m_pState->data[m_pState->position + n - 1] != 0) {
        m_pState->status = 3;
        return nullptr;
    }
    // The pointer aims into the borrowed bytes, so the text lasts only as long as they do.
    const char* text = reinterpret_cast<const char*>(m_pState->data + m_pState->position);
    advance(n);
    return text;
}

const char* CLuaIBuff::inputPop() {
    bool ok;
    int n = int(readUInt(2, &ok));
    if (!ok || n == 0) {
        return nullptr;
    }
    if (remaining() < n) {
        m_pState->status = 3;
        return nullptr;
    }
    std::vector<char>& buffer = popBuffer();
    // The buffer only grows, and growing may move it, which is why an earlier result cannot be
    // kept.
    if (buffer.size() < size_t(n) + 1) {
        buffer.assign(size_t(n) + 1, '\0');
    }
    readBytes(buffer.data(), n);
    // Here n need not include a terminator, and a longer earlier text may have left bytes behind
    // this one.
    buffer[size_t(n)] = '\0';
    return buffer.data();
}

CLuaBitSet* CLuaIBuff::inputLuaBitSet() {
    if (!m_pState) {
        return nullptr;
    }
    int start = m_pState->position;
    bool ok;
    uint32_t n = uint32_t(readUInt(4, &ok));
    if (!ok) {
        return nullptr;
    }
    if (uint64_t(n) > uint64_t(remaining())) {
        // The count comes from the server: never read past the end.
        m_pState->position = start;
        // Set after the rewind because a count that ended the data has already made the status 1.
        m_pState->status = 2;
        return nullptr;
    }
    CLuaBitSet* set = new CLuaBitSet;
    // A count of 0 gives an empty set, not null. The check above also keeps n within int.
    if (n > 0) {
        set->init(m_pState->data + m_pState->position, int(n));
        advance(int(n));
    }
    return set;
}

CLuaBuffArray* CLuaIBuff::inputLuaBuffArray() {
    bool ok;
    int n = int(readUInt(2, &ok));
    if (!ok || n == 0) {
        return nullptr;
    }
    return inputLuaBuffArrayEx(n);
}

CLuaBuffArray* CLuaIBuff::inputLuaBuffArrayEx(int count) {
    // A count of 0 must stop here, because CLuaBuffArray::init would take it as a request to
    // measure the text.
    if (!m_pState || count <= 0) {
        return nullptr;
    }
    if (remaining() < count) {
        m_pState->status = 3;
        return nullptr;
    }
    CLuaBuffArray* array = new CLuaBuffArray;
    array->init(m_pState->data + m_pState->position, count);
    advance(count);
    return array;
}

int CLuaIBuff::size() const {
    if (!m_pState || m_pState->status == 1) {
        return 0;
    }
    return m_pState->length;
}

std::string CLuaIBuff::data() const {
    if (!m_pState) {
        return std::string();
    }
    const char* p = reinterpret_cast<const char*>(m_pState->data);
    size_t n = 0;
    // Starts at the first byte, not at the read position, and stops at the length if no zero byte
    // comes.
    while (n < size_t(m_pState->length) && p[n] != '\0') {
        ++n;
    }
    return std::string(p, n);
}
