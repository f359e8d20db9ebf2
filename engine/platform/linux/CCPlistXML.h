#ifndef ENGINE_PLATFORM_LINUX_CCPLISTXML_H
#define ENGINE_PLATFORM_LINUX_CCPLISTXML_H

#include <cstddef>
#include <string>

namespace engine {

class CCDictionary;
class CCArray;

// XML property lists. Values map to CCDictionary, CCArray and CCString; numbers become their decimal
// text, booleans "1" and "0"; data and dates are dropped. Results carry one reference for the caller;
// null when the bytes are not a property list whose root is of the asked kind.
CCDictionary* ccPlistReadDictionary(const char* bytes, size_t length);
CCArray* ccPlistReadArray(const char* bytes, size_t length);

// The dictionary as an XML property list (CCDictionary, CCArray and CCString values; others skipped,
// arrays end at their first null element). False when the nesting is too deep to read back.
bool ccPlistWriteDictionary(CCDictionary* dict, std::string* out);

} // namespace engine

#endif
