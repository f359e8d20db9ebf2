#include "support/ccUtils.h"

#include <cctype>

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

template <class Int> Int ccParseHeld(const char* text, Int ifBad) {
    if (!text) {
        return ifBad;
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
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        return ifBad;
    }
    // Digits are summed toward the sign's end, so the signed minimum is reached without overflow.
    constexpr Int lo = std::numeric_limits<Int>::min();
    constexpr Int hi = std::numeric_limits<Int>::max();
    Int v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        const Int digit = static_cast<Int>(*p - '0');
        if (negative) {
            if (!std::numeric_limits<Int>::is_signed) {
                v = 0; // every negative value holds at 0
            } else {
                v = ccHeldSub<Int>(ccHeldMul<Int>(v, 10), digit);
            }
        } else {
            v = ccHeldAdd<Int>(ccHeldMul<Int>(v, 10), digit);
        }
        if (v != 0 && (v == lo || v == hi)) {
            break; // held at a limit: further digits cannot bring it back
        }
    }
    return v;
}

template int ccParseHeld<int>(const char*, int);
template unsigned int ccParseHeld<unsigned int>(const char*, unsigned int);
template long long ccParseHeld<long long>(const char*, long long);

} // namespace engine
