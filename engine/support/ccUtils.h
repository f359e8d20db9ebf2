#ifndef ENGINE_SUPPORT_CCUTILS_H
#define ENGINE_SUPPORT_CCUTILS_H

#include <limits>

namespace engine {

// Smallest power of two >= x; 0 stays 0 and a power of two maps to itself.
unsigned int ccNextPOT(unsigned int x);

// v truncated toward zero to the integer type Int, defined for every float (a plain cast is undefined
// beyond the type's range): values beyond it give its limits, so a byte clamps to 0-255. NaN has no
// place in any range: it gives ifNaN, which each caller picks for its field.
template <class Int> Int ccTruncateTo(double v, Int ifNaN) {
    static_assert(std::numeric_limits<Int>::is_integer, "an integer type");
    constexpr Int lo = std::numeric_limits<Int>::min();
    constexpr Int hi = std::numeric_limits<Int>::max();
    if (v != v) {
        return ifNaN;
    }
    // Bounds one past each end: everything strictly between truncates into the range. At 64 bits the
    // double of hi is already 2^63 (or 2^64), one past it.
    if (!(v > static_cast<double>(lo) - 1.0)) {
        return lo;
    }
    if (!(v < static_cast<double>(hi) + 1.0)) {
        return hi;
    }
    return static_cast<Int>(v);
}

// The same to an int with NaN as 0.
int ccTruncateToInt(float v);
int ccTruncateToInt(double v);

// Integer arithmetic on values a file gave: the exact result held to Int's limits, where the plain
// operation would overflow (undefined for signed types, a wrap for unsigned ones).
template <class Int> Int ccHeldAdd(Int a, Int b) {
    static_assert(std::numeric_limits<Int>::is_integer, "an integer type");
    Int r;
    if (!__builtin_add_overflow(a, b, &r)) {
        return r;
    }
    return (std::numeric_limits<Int>::is_signed && b < 0) ? std::numeric_limits<Int>::min()
                                                          : std::numeric_limits<Int>::max();
}

template <class Int> Int ccHeldSub(Int a, Int b) {
    static_assert(std::numeric_limits<Int>::is_integer, "an integer type");
    Int r;
    if (!__builtin_sub_overflow(a, b, &r)) {
        return r;
    }
    // Signed: past max when b is negative, past min otherwise; unsigned: only below 0.
    return (std::numeric_limits<Int>::is_signed && b < 0) ? std::numeric_limits<Int>::max()
                                                          : std::numeric_limits<Int>::min();
}

template <class Int> Int ccHeldMul(Int a, Int b) {
    static_assert(std::numeric_limits<Int>::is_integer, "an integer type");
    Int r;
    if (!__builtin_mul_overflow(a, b, &r)) {
        return r;
    }
    return ((a < 0) != (b < 0)) ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
}

// The span from..to of two indices a file gave (to - from), exact in 64 bits whatever the ints hold.
inline long long ccSpan(int from, int to) {
    return static_cast<long long>(to) - static_cast<long long>(from);
}

// The leading integer of text (spaces, a sign, digits, as atoi reads it) held to Int's limits; text with
// no digits gives ifBad. atoi is undefined past int's range.
template <class Int> Int ccParseHeld(const char* text, Int ifBad);
extern template int ccParseHeld<int>(const char*, int);
extern template unsigned int ccParseHeld<unsigned int>(const char*, unsigned int);
extern template long long ccParseHeld<long long>(const char*, long long);

// The leading integer of text as a 32-bit field kept it when C's conversions filled one: whole numbers
// from -2^31 to 2^32-1 give their low 32 bits (through an int 4294967295 is -1, through an unsigned int
// -1 is 4294967295), so masks, flagged ids and "-1 for ever" read as their files meant. Past those ends the
// text holds at the end that keeps it large, so that no count wraps onto a small one: above, Int's
// maximum; below, -2^31 (as an unsigned int, 2^31). Base 16 reads as strtol does, a "0x" before the
// digits optional. Text with no digits gives ifBad.
template <class Int> Int ccParseWord32(const char* text, Int ifBad, int base = 10);
extern template int ccParseWord32<int>(const char*, int, int);
extern template unsigned int ccParseWord32<unsigned int>(const char*, unsigned int, int);

} // namespace engine

#endif
