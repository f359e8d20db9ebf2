#ifndef GAME_NET_NUMBERCONVERT_H
#define GAME_NET_NUMBERCONVERT_H

#include <cstdint>
#include <limits>

// Script numbers (doubles) to integers: truncated toward zero, saturated at the type's limits,
// NaN gives 0. A plain cast is undefined for values out of range.
namespace netnum {

inline int32_t ToInt32(double v) {
    if (v != v) {
        return 0;
    }
    if (v >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(v);
}

inline uint32_t ToUInt32(double v) {
    if (v != v || v <= 0.0) {
        return 0;
    }
    if (v >= 4294967295.0) {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(v);
}

inline int64_t ToInt64(double v) {
    if (v != v) {
        return 0;
    }
    if (v >= 9223372036854775807.0) { // 2^63 as a double
        return std::numeric_limits<int64_t>::max();
    }
    if (v <= -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(v);
}

inline uint64_t ToUInt64(double v) {
    if (v != v || v <= 0.0) {
        return 0;
    }
    if (v >= 18446744073709551615.0) { // 2^64 as a double
        return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(v);
}

} // namespace netnum

#endif
