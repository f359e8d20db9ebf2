#include "support/ccUtils.h"

#include <cctype>
#include <cstdint>

namespace engine {

unsigned int ccNextPOT(unsigned int x) {
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1;
}

int ccTruncateToInt(float v) {
    return ccTruncateToInt(static_cast<double>(v));
}

int ccTruncateToInt(double v) {
    return ccTruncateTo<int>(v, 0);
}

namespace {

int digitValue(char c) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
        return c - '0';
    }
    const int lower = std::tolower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'z' ? lower - 'a' + 10 : 99;
}

// Spaces, a sign, an optional "0x" in base 16 and the digits after, summed held to Int's limits; false
// when there are no digits.
template <class Int> bool parseHeld(const char* text, int base, Int* out) {
    if (!text) {
        return false;
    }
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // "0x" with no digit after it is the number 0 followed by other text, as strtol reads it.
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digitValue(p[2]) < 16) {
        p += 2;
    }
    if (digitValue(*p) >= base) {
        return false;
    }
    // Digits are summed toward the sign's end, so the signed minimum is reached without overflow.
    constexpr Int lo = std::numeric_limits<Int>::min();
    constexpr Int hi = std::numeric_limits<Int>::max();
    Int v = 0;
    for (; digitValue(*p) < base; ++p) {
        const Int digit = static_cast<Int>(digitValue(*p));
        if (negative) {
            if (!std::numeric_limits<Int>::is_signed) {
                v = 0; // every negative value holds at 0
            } else {
                v = ccHeldSub<Int>(ccHeldMul<Int>(v, static_cast<Int>(base)), digit);
            }
        } else {
            v = ccHeldAdd<Int>(ccHeldMul<Int>(v, static_cast<Int>(base)), digit);
        }
        if (v != 0 && (v == lo || v == hi)) {
            break; // held at a limit: further digits cannot bring it back
        }
    }
    *out = v;
    return true;
}

} // namespace

template <class Int> Int ccParseHeld(const char* text, Int ifBad) {
    Int v = 0;
    return parseHeld<Int>(text, 10, &v) ? v : ifBad;
}

template <class Int> Int ccParseWord32(const char* text, Int ifBad, int base) {
    static_assert(sizeof(Int) == 4, "a 32-bit field");
    long long v = 0;
    if (!parseHeld<long long>(text, base, &v)) {
        return ifBad;
    }
    if (v > static_cast<long long>(std::numeric_limits<std::uint32_t>::max())) {
        return std::numeric_limits<Int>::max();
    }
    if (v < static_cast<long long>(std::numeric_limits<std::int32_t>::min())) {
        return static_cast<Int>(std::numeric_limits<std::int32_t>::min());
    }
    // The low 32 bits, then their reading as Int: the unsigned-to-int step is two's complement.
    return static_cast<Int>(static_cast<std::uint32_t>(v));
}

template int ccParseHeld<int>(const char*, int);
template unsigned int ccParseHeld<unsigned int>(const char*, unsigned int);
template long long ccParseHeld<long long>(const char*, long long);
template int ccParseWord32<int>(const char*, int, int);
template unsigned int ccParseWord32<unsigned int>(const char*, unsigned int, int);

} // namespace engine
