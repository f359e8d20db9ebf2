// Property lists: the reader behind every dictionary and array file, and its writer on what it read.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "platform/linux/CCPlistXML.h"
#include "FuzzSupport.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    const char* bytes = reinterpret_cast<const char*>(data);
    if (CCArray* array = ccPlistReadArray(bytes, size))
        array->release();
    CCDictionary* dict = ccPlistReadDictionary(bytes, size);
    if (!dict)
        return 0;
    // What was read must write out and read back with the same number of keys.
    std::string written;
    if (ccPlistWriteDictionary(dict, &written)) {
        CCDictionary* again = ccPlistReadDictionary(written.data(), written.size());
        if (!again || again->count() != dict->count()) {
            std::fprintf(stderr, "a dictionary read back differs from what was written\n");
            std::abort();
        }
        again->release();
    }
    dict->release();
    return 0;
}
