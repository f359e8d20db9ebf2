#include "support/ccUtils.h"

#include <cmath>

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
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= 2147483648.0) {
        return 2147483647;
    }
    if (v <= -2147483648.0) {
        return -2147483647 - 1;
    }
    return static_cast<int>(v);
}

} // namespace engine
