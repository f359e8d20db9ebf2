/*
 * Packs bytes into 32-bit words and reads single bits back; 5 bytes make 40 bits in 2 words.
 */
#include "net/CLuaBitSet.h"

void CLuaBitSet::init(const void* bytes, int count) {
    if (!bytes || count <= 0) {
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    int64_t bits = int64_t(count) * 8;
    int words = int((bits + 31) / 32);
    std::vector<uint32_t> data(size_t(words), 0);
    for (int i = 0; i < count; ++i) {
        // Byte 4 lands in the low byte of word 1, whatever the machine's byte order.
        data[size_t(i / 4)] |= uint32_t(in[i]) << (8 * (i % 4));
    }
    m_words.swap(data);
    m_wordCount = words;
    m_bitCount = bits > INT32_MAX ? INT32_MAX : int(bits);
}

int CLuaBitSet::at(int index) const {
    if (index < 0 || index >= m_bitCount) {
        return 0;
    }
    return (m_words[size_t(index / 32)] >> (index % 32)) & 1u;
}
