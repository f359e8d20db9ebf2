// CCZ containers, plain ("CCZ!") and scrambled ("CCZp").
#include <cstdlib>

#include "FuzzSupport.h"
#include "support/zip_support/ZipUtils.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZipUtils::setMaxInflatedSize(4UL * 1024 * 1024);
    // Any key opens the scrambled form to the fuzzer; the words follow a fixed pattern.
    static unsigned int key[4] = {0x1234u, 0x5678u, 0x9abcu, 0xdef0u};
    static unsigned int block[1024];
    for (unsigned int i = 0; i < 1024; ++i)
        block[i] = i * 2654435761u;
    ZipUtils::setScrambleKey(key, block);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    fuzz::writeScratchFile("in.ccz", data, size);
    unsigned char* out = nullptr;
    const int length = ZipUtils::ccInflateCCZFile("in.ccz", &out);
    if (length < 0 && out)
        std::abort();
    std::free(out);
    return 0;
}
