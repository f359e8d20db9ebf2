// Patch packages (stored and zlib entries) unpacked into a folder; nothing may land outside it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <ftw.h>

#include "FuzzSupport.h"
#include "support/zip_support/ZipUtils.h"
#include "update/CPatchPackage.h"

using namespace engine;

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return std::remove(path);
}

// The scratch folder must hold nothing but the target folder once the package is gone.
void checkNothingOutside() {
    DIR* dir = opendir(fuzz::scratchDir().c_str());
    if (!dir)
        std::abort();
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != "out") {
            std::fprintf(stderr, "the package wrote %s outside its target\n", name.c_str());
            std::abort();
        }
    }
    closedir(dir);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZipUtils::setMaxInflatedSize(1024UL * 1024);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    const std::string package = fuzz::writeScratchFile("in.pak", data, size);
    const std::string target = fuzz::scratchDir() + "out/";
    CPatchPackage::MakeDirectories(target);
    CPatchPackage::Unpack(package.c_str(), target.c_str());
    checkNothingOutside();
    nftw(target.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    return 0;
}
