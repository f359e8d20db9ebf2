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

} // namespace engine
