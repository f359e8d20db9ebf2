// PVR textures (versions 2 and 3, plain or in CCZ or gzip), loaded and uploaded into GL.
#include "FuzzSupport.h"
#include "support/zip_support/ZipUtils.h"
#include "textures/CCTexturePVR.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZipUtils::setMaxInflatedSize(4UL * 1024 * 1024);
    fuzz::openHeadlessGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    const std::string path = fuzz::writeScratchFile("in.pvr", data, size);
    CCTexturePVR* pvr = new CCTexturePVR();
    // A failed load releases the loader itself.
    if (pvr->initWithContentsOfFile(path.c_str()))
        pvr->release();
    return 0;
}
