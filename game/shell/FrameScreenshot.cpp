/*
 * Checks a frame's dimensions against its byte count, reverses the row order in a copy, and has a
 * CCImage write that copy as PNG.
 */
#include "shell/FrameScreenshot.h"

#include <cstring>

#include "platform/CCImage.h"

bool saveFrameAsPNG(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return false;
    }
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> flipped(rgba.size());
    for (int y = 0; y < height; ++y) {
        // With a height of 3, output rows 0, 1 and 2 come from input rows 2, 1 and 0.
        std::memcpy(flipped.data() + static_cast<size_t>(y) * row,
                    rgba.data() + static_cast<size_t>(height - 1 - y) * row, row);
    }
    engine::CCImage* image = new engine::CCImage();
    bool ok = image->initWithImageData(flipped.data(), static_cast<int>(flipped.size()),
                                       engine::CCImage::kFmtRawData, width, height, 8) &&
              image->saveToFile(path.c_str(), false);
    // Gives up the reference from new, whether or not saving worked.
    image->release();
    return ok;
}
