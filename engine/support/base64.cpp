/*
 * Converts between bytes and base64 text through one alphabet string. Encoding indexes it
 * directly, while decoding uses a reverse table built from it on first use. base64Decode sizes a
 * buffer with base64DecodedCapacity and lets base64DecodeInto do the work, dropping the buffer if
 * that reports an error.
 */
#include "support/base64.h"

#include <new>

namespace engine {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// member is kept apart from value because 'A' has the value 0, the same as an unset entry.
struct DecodeTable {
    bool member[256];
    unsigned char value[256];
    DecodeTable() : member(), value() {
        for (unsigned char i = 0; i < 64; ++i) {
            const unsigned char c = static_cast<unsigned char>(kAlphabet[i]);
            member[c] = true;
            value[c] = i;
        }
    }
};

const DecodeTable& table() {
    static const DecodeTable t;
    return t;
}

} // namespace

std::string base64Encode(const unsigned char* in, size_t inLength) {
    std::string out;
    // Exact size: four digits for each started group of three bytes, so 4 bytes give 8.
    out.reserve((inLength + 2) / 3 * 4);
    for (size_t i = 0; i < inLength; i += 3) {
        const size_t left = inLength - i;
        // Missing bytes count as zero bits. The single byte 77 gives digits 19 and 16, then
        // padding: "TQ==".
        const unsigned long group = (static_cast<unsigned long>(in[i]) << 16) |
                                    (left > 1 ? static_cast<unsigned long>(in[i + 1]) << 8 : 0) |
                                    (left > 2 ? in[i + 2] : 0);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return out;
}

unsigned long base64DecodedCapacity(unsigned int inLength) {
    // Integer arithmetic: the single-precision form comes out one byte short for very long texts.
    return static_cast<unsigned long>(inLength) * 3UL / 4UL + 1UL;
}

int base64DecodeInto(const unsigned char* in, unsigned int inLength, unsigned char* out,
                     unsigned int* outLength) {
    const DecodeTable& t = table();
    unsigned int bits = 0;
    int n = 0;
    unsigned int len = 0;
    int errors = 0;
    bool sawPad = false;

    for (unsigned int i = 0; i < inLength; ++i) {
        const unsigned char c = in[i];
        if (c == '=') {
            sawPad = true;
            break;
        }
        // Skipped characters do not count toward the group of four, so line breaks may fall
        // anywhere.
        if (!t.member[c]) {
            continue;
        }
        bits += t.value[c];
        ++n;
        if (n == 4) {
            out[len++] = static_cast<unsigned char>(bits >> 16);
            out[len++] = static_cast<unsigned char>(bits >> 8);
            out[len++] = static_cast<unsigned char>(bits);
            bits = 0;
            n = 0;
        } else {
            bits <<= 6;
        }
    }

    // Each digit of an unfinished group was followed by a shift of 6, hence these offsets. "TQ=="
    // leaves 78848 in bits, and 78848 >> 10 is 77.
    if (sawPad) {
        switch (n) {
        case 1:
            errors = 1;
            break;
        case 2:
            out[len++] = static_cast<unsigned char>(bits >> 10);
            break;
        case 3:
            out[len++] = static_cast<unsigned char>(bits >> 16);
            out[len++] = static_cast<unsigned char>((bits >> 8) & 0xff);
            break;
        default:
            break;
        }
    }
    // Without "=", leftover digits are dropped silently.

    *outLength = len;
    return errors;
}

// Text without digits also returns 0 but leaves a buffer to free, so a null *out, not the count,
// marks failure.
unsigned int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    *out = new (std::nothrow) unsigned char[base64DecodedCapacity(inLength)];
    if (!*out) {
        return 0;
    }
    unsigned int outLength = 0;
    if (base64DecodeInto(in, inLength, *out, &outLength) > 0) {
        delete[] * out;
        *out = nullptr;
        return 0;
    }
    return outLength;
}

} // namespace engine
