#ifndef ENGINE_SUPPORT_CCUTILS_H
#define ENGINE_SUPPORT_CCUTILS_H

namespace engine {

// Smallest power of two >= x; 0 stays 0 and a power of two maps to itself.
unsigned int ccNextPOT(unsigned int x);

} // namespace engine

#endif
