#ifndef ENGINE_SUPPORT_CCPLISTVALUES_H
#define ENGINE_SUPPORT_CCPLISTVALUES_H

// Typed reads of property-list values for readers of outside data: a missing value or one of the wrong kind
// reads as absent (null, "", 0 or false), never as a crash.

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"

namespace engine {
namespace plist {

inline CCDictionary* dictAt(CCDictionary* dict, const char* key) {
    return dict ? dynamic_cast<CCDictionary*>(dict->objectForKey(key)) : nullptr;
}

inline CCArray* arrayAt(CCDictionary* dict, const char* key) {
    return dict ? dynamic_cast<CCArray*>(dict->objectForKey(key)) : nullptr;
}

inline CCString* stringAt(CCDictionary* dict, const char* key) {
    return dict ? dynamic_cast<CCString*>(dict->objectForKey(key)) : nullptr;
}

inline const char* textAt(CCDictionary* dict, const char* key) {
    CCString* value = stringAt(dict, key);
    return value ? value->getCString() : "";
}

inline float floatAt(CCDictionary* dict, const char* key) {
    CCString* value = stringAt(dict, key);
    return value ? value->floatValue() : 0.0f;
}

inline int intAt(CCDictionary* dict, const char* key) {
    CCString* value = stringAt(dict, key);
    return value ? value->intValue() : 0;
}

inline bool boolAt(CCDictionary* dict, const char* key) {
    CCString* value = stringAt(dict, key);
    return value && value->boolValue();
}

} // namespace plist
} // namespace engine

#endif
