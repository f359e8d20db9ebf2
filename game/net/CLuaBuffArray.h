#ifndef GAME_NET_CLUABUFFARRAY_H
#define GAME_NET_CLUABUFFARRAY_H

#include <cstdint>
#include <string>
#include <vector>

// Owned copy of a byte block handed to scripts.
class CLuaBuffArray {
public:
    CLuaBuffArray() = default;

    // Drops the current bytes. Null bytes or a negative length leave the array empty; a length
    // of 0 takes the text's own length up to its terminator; a positive length copies that many.
    void init(const void* bytes, int length);
    // The byte at index as a signed value, or -1 outside 0 .. size - 1.
    int at(int index) const;
    // The bytes as text, up to the first zero byte.
    std::string data() const;
    int size() const { return int(m_bytes.size()); }
    const uint8_t* bytes() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }

private:
    std::vector<uint8_t> m_bytes;
};

#endif
