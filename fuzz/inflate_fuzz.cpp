// Inflation: zlib and gzip blocks in memory, and the same bytes as a gzip file.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "support/zip_support/ZipUtils.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A small limit keeps each input quick; the limit check itself is part of what runs.
    ZipUtils::setMaxInflatedSize(4UL * 1024 * 1024);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    std::vector<unsigned char> in(data, data + size);
    unsigned char* out = nullptr;
    const int length =
        ZipUtils::ccInflateMemoryWithHint(in.data(), static_cast<unsigned int>(in.size()), &out, 64);
    // An empty stream inflates to 0 bytes in a buffer of its own; a failure leaves none.
    if (length < 0 || (length > 0 && !out))
        std::abort();
    unsigned char* fromFile = nullptr;
    const int fileLength =
        ZipUtils::ccInflateGZipFile(fuzz::writeScratchFile("in.gz", data, size).c_str(), &fromFile);
    // A gzip stream gives the same bytes either way.
    if (length > 0 && fileLength >= 0 && size > 2 && data[0] == 0x1f && data[1] == 0x8b &&
        (fileLength != length || std::memcmp(out, fromFile, static_cast<size_t>(length)) != 0)) {
        std::abort();
    }
    std::free(out);
    std::free(fromFile);
    return 0;
}
