/*
 * Measures, cuts and converts UTF-8 text and handles zero-terminated arrays of 16-bit units.
 * Counting and conversion step through the text with the same two helpers, one for the length a
 * lead byte announces and one that stops at a zero byte. They must advance alike, because
 * ccUTF8ToUTF16 sizes its array from ccUTF8Length and then writes exactly that many units. The cut
 * and prefix functions look for continuation bytes instead.
 */
#include "support/ccUTF8.h"

#include <cstddef>
#include <new>

namespace engine {

namespace {

// Bytes a lead byte announces (stray continuation bytes and 0xFE/0xFF step one byte).
int leadLength(unsigned char c) {
    if (c < 0xC0)
        return 1;
    if (c < 0xE0)
        return 2;
    if (c < 0xF0)
        return 3;
    if (c < 0xF8)
        return 4;
    if (c < 0xFC)
        return 5;
    if (c < 0xFE)
        return 6;
    return 1;
}

// Length of the sequence at p as far as it goes before a zero byte: equals leadLength when whole.
int wholeLength(const unsigned char* p, int announced) {
    // Stopping at the zero keeps callers from stepping over the terminator: E2 82 00 announces 3
    // but yields 2.
    for (int i = 1; i < announced; ++i) {
        if (p[i] == 0)
            return i;
    }
    return announced;
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

// Reading text[cut] is in range because max is below length here. For the bytes 61 C3 A9 and max
// 2, text[2] is a continuation byte, so the cut moves back to 1.
size_t ccUTF8CutPoint(const char* text, size_t length, size_t max) {
    if (!text || max >= length)
        return text ? length : 0;
    size_t cut = max;
    while (cut > 0 && isContinuationByte(text[cut]))
        --cut;
    return cut;
}

// Stops at the first byte of the character after the wanted ones, so their continuation bytes are
// included. For 61 C3 A9 62 and count 2 the result is 3.
size_t ccUTF8PrefixLength(const char* text, size_t length, size_t count) {
    if (!text)
        return 0;
    size_t seen = 0;
    for (size_t i = 0; i < length; ++i) {
        if (!isContinuationByte(text[i]) && seen++ == count)
            return i;
    }
    return length;
}

int ccUTF16Length(const unsigned short* str) {
    if (!str)
        return 0;
    int n = 0;
    while (str[n])
        ++n;
    return n;
}

long ccUTF8Length(const char* text, int max) {
    if (!text || max == 0)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    long count = 0;
    if (max < 0) {
        while (*p) {
            const int announced = leadLength(*p);
            const int got = wholeLength(p, announced);
            ++count;
            if (got < announced)
                break; // cut by the terminator
            p += announced;
        }
        return count;
    }
    long pos = 0;
    while (pos < max && p[pos]) {
        const int announced = leadLength(p[pos]);
        // Tested before wholeLength, so no byte at or past max is read.
        if (pos + announced > max)
            break; // cut off by max: not counted
        const int got = wholeLength(p + pos, announced);
        ++count;
        if (got < announced)
            break;
        pos += announced;
    }
    return count;
}

// Null text counts as 0 characters and gives an array holding just the terminator. The size is
// stored before the allocation, so it is set even when null is returned.
unsigned short* ccUTF8ToUTF16(const char* str, int length, int* rUtf16Size) {
    const long count = ccUTF8Length(str, length);
    if (rUtf16Size)
        *rUtf16Size = static_cast<int>(count);
    unsigned short* out = new (std::nothrow) unsigned short[count + 1];
    if (!out)
        return nullptr;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(str);
    for (long i = 0; i < count; ++i) {
        const unsigned char lead = *p;
        const int announced = leadLength(lead);
        unsigned int unit;
        if (lead < 0x80) {
            unit = lead;
        } else if (lead < 0xC0 || lead >= 0xFE) {
            unit = 0xFFFF;
        } else {
            static const unsigned char kPayloadMask[7] = {0, 0, 0x1F, 0x0F, 0x07, 0x03, 0x01};
            // The mask strips the length bits from the lead. E2 82 AC builds up as 0x2, 0x82,
            // 0x20AC.
            unsigned int cp = lead & kPayloadMask[announced];
            bool ok = true;
            for (int k = 1; k < announced; ++k) {
                const unsigned char c = p[k];
                if (c == 0) { // cut by the terminator: the count ends here too
                    ok = false;
                    break;
                }
                // A bad byte does not end the loop: the full announced length is consumed, as it
                // was when counting.
                if ((c & 0xC0) != 0x80)
                    ok = false;
                cp = (cp << 6) | (c & 0x3F);
            }
            // No surrogate pairs are made, so U+1F600 comes out as 0xF600.
            unit = ok ? (cp & 0xFFFF) : 0xFFFF;
        }
        out[i] = static_cast<unsigned short>(unit);
        p += wholeLength(p, announced);
    }
    out[count] = 0;
    return out;
}

// The terminating 0 is not copied, and null gives an empty vector.
std::vector<unsigned short> ccUTF16ToVector(const unsigned short* str) {
    std::vector<unsigned short> v;
    if (!str)
        return v;
    for (; *str; ++str)
        v.push_back(*str);
    return v;
}

bool ccIsUnicodeSpace(unsigned short ch) {
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 || ch == 0x1680 ||
           (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
           ch == 0x3000;
}

// The index is signed so that the countdown can pass 0; an empty vector gives -1.
int ccUTF16FindLastNotChar(const std::vector<unsigned short>& str, unsigned short c) {
    for (int i = static_cast<int>(str.size()) - 1; i >= 0; --i) {
        if (str[static_cast<size_t>(i)] != c)
            return i;
    }
    return -1;
}

// Text made up of white space alone becomes empty.
void ccUTF16TrimTrailingSpace(std::vector<unsigned short>& str) {
    size_t n = str.size();
    while (n > 0 && ccIsUnicodeSpace(str[n - 1]))
        --n;
    str.resize(n);
}

} // namespace engine
