// Images: every decoder the engine has (PNG, JPEG, TIFF, WebP, TGA), picked by the content.
#include <cstdlib>

#include "platform/CCImage.h"
#include "FuzzSupport.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Keeps one input's memory far below the fuzzer's limit; the check itself is part of what runs.
    CCImage::setMaxImageBytes(16UL * 1024 * 1024);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    CCImage* image = new CCImage();
    if (image->initWithImageData(const_cast<uint8_t*>(data), static_cast<int>(size))) {
        const unsigned char* pixels = image->getData();
        const size_t bytes = static_cast<size_t>(image->getWidth()) * image->getHeight() * 4;
        if (!pixels || bytes == 0)
            std::abort();
        // Touches the last pixel so a short buffer shows.
        volatile unsigned char last = pixels[bytes - 1];
        (void)last;
    }
    image->release();
    return 0;
}
