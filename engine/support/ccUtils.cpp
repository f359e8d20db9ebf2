#include "support/ccUtils.h"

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

} // namespace engine
