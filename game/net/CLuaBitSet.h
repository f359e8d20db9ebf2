#ifndef GAME_NET_CLUABITSET_H
#define GAME_NET_CLUABITSET_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Bit set read from bytes: bit i is bit (i mod 8), least significant first, of byte (i div 8).
class CLuaBitSet {
public:
    CLuaBitSet() = default;
    CLuaBitSet(const void* bytes, int count) { init(bytes, count); }

    // Replaces the content with the bits of count bytes; null bytes or count <= 0 change nothing.
    void init(const void* bytes, int count);
    // 1 when 0 <= index < bit count and the bit is set, else 0.
    int at(int index) const;

    int bitCount() const { return m_bitCount; }
    int wordCount() const { return m_wordCount; }

private:
    int m_bitCount = 0;
    int m_wordCount = 0;
    std::vector<uint32_t> m_words;
};

#endif
