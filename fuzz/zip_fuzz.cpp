// Zip archives: one entry read through the file utilities.
#include "platform/CCFileUtils.h"
#include "FuzzSupport.h"
#include "support/zip_support/ZipUtils.h"

using namespace engine;

// Saves the input as an archive and asks it for two fixed names, one at the top level and one in a
// folder, with inflation capped at 4 MiB.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZipUtils::setMaxInflatedSize(4UL * 1024 * 1024);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    const std::string path = fuzz::writeScratchFile("in.zip", data, size);
    for (const char* entry : {"a.txt", "dir/b.bin"}) {
        unsigned long length = 0;
        unsigned char* bytes =
            CCFileUtils::sharedFileUtils()->getFileDataFromZip(path.c_str(), entry, &length);
        // The caller owns the bytes; delete[] accepts null when no data came back.
        delete[] bytes;
    }
    return 0;
}
