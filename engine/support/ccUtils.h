#ifndef ENGINE_SUPPORT_CCUTILS_H
#define ENGINE_SUPPORT_CCUTILS_H

namespace engine {

// Smallest power of two >= x; 0 stays 0 and a power of two maps to itself.
unsigned int ccNextPOT(unsigned int x);

// v truncated toward zero to an int, defined for every float: NaN gives 0, values beyond the int
// range give its limits (a plain cast would be undefined there).
int ccTruncateToInt(float v);
int ccTruncateToInt(double v);

} // namespace engine

#endif
