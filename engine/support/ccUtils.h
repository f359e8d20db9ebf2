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

} // namespace engine

#endif
