#include "support/image_support/CCImageDecoders.h"

#include <cstring>
#include <new>

#include "support/image_support/TGAlib.h"

namespace engine {
namespace image {

namespace {

// One source pixel (depth bytes) as RGBA.
void toRGBA(const unsigned char* src, int depth, bool gray, unsigned char* dst) {
    if (gray) {
        dst[0] = dst[1] = dst[2] = src[0];
        dst[3] = depth == 2 ? src[1] : 255;
        return;
    }
    switch (depth) {
    case 2: { // A1 R5 G5 B5, little-endian
        const unsigned int v = src[0] | (src[1] << 8);
        dst[0] = static_cast<unsigned char>(((v >> 10) & 0x1F) * 255 / 31);
        dst[1] = static_cast<unsigned char>(((v >> 5) & 0x1F) * 255 / 31);
        dst[2] = static_cast<unsigned char>((v & 0x1F) * 255 / 31);
        dst[3] = 255;
        break;
    }
    case 3:
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = 255;
        break;
    default:
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = src[3];
        break;
    }
}

} // namespace

bool decodeTGA(const unsigned char* data, size_t length, DecodedImage* out) {
    if (!data || length < 18)
        return false;
    const unsigned int colorMapType = data[1];
    const unsigned int imageType = data[2];
    const unsigned int width = data[12] | (data[13] << 8);
    const unsigned int height = data[14] | (data[15] << 8);
    const unsigned int bits = data[16];
    const unsigned int descriptor = data[17];

    // No signature: accept only headers that make sense for the types we read (true colour and
    // grey, plain or run-length).
    if (colorMapType > 1)
        return false;
    const bool rle = imageType == 10 || imageType == 11;
    const bool gray = imageType == 3 || imageType == 11;
    if (imageType != 2 && imageType != 3 && imageType != 10 && imageType != 11)
        return false;
    if (gray ? (bits != 8 && bits != 16) : (bits != 15 && bits != 16 && bits != 24 && bits != 32))
        return false;
    if (width == 0 || height == 0 || (descriptor & 0xC0) != 0)
        return false;
    if (!acceptableSize(width, height))
        return false;

    const int depth = static_cast<int>((bits + 7) / 8);
    const size_t pos = tgaPixelDataOffset(data);
    if (pos > length)
        return false;

    const size_t count = static_cast<size_t>(width) * height;
    unsigned char* pixels = new (std::nothrow) unsigned char[count * 4];
    if (!pixels)
        return false;

    // The stored pixels go to the front of the buffer and are widened to RGBA from the last one
    // back, so that no pixel is overwritten before it is read.
    bool overrun = false;
    const size_t read =
        tgaReadPixels(data, length, pos, count, static_cast<size_t>(depth), rle, pixels, &overrun);
    if (read < count || overrun) {
        delete[] pixels; // data ends before the picture does, or a packet runs past it
        return false;
    }
    for (size_t i = count; i-- > 0;) {
        unsigned char stored[4];
        std::memcpy(stored, pixels + i * static_cast<size_t>(depth), static_cast<size_t>(depth));
        toRGBA(stored, depth, gray, pixels + i * 4);
    }

    // Stored bottom row first unless the descriptor says top; right to left when bit 4 is set.
    const size_t stride = static_cast<size_t>(width) * 4;
    if ((descriptor & 0x20) == 0) {
        unsigned char* row = new (std::nothrow) unsigned char[stride];
        if (!row) {
            delete[] pixels;
            return false;
        }
        for (unsigned int y = 0; y < height / 2; ++y) {
            unsigned char* a = pixels + y * stride;
            unsigned char* b = pixels + (height - 1 - y) * stride;
            std::memcpy(row, a, stride);
            std::memcpy(a, b, stride);
            std::memcpy(b, row, stride);
        }
        delete[] row;
    }
    if (descriptor & 0x10) {
        for (unsigned int y = 0; y < height; ++y) {
            unsigned char* r = pixels + y * stride;
            for (unsigned int x = 0; x < width / 2; ++x) {
                unsigned char tmp[4];
                std::memcpy(tmp, r + x * 4, 4);
                std::memcpy(r + x * 4, r + (width - 1 - x) * 4, 4);
                std::memcpy(r + (width - 1 - x) * 4, tmp, 4);
            }
        }
    }

    out->pixels = pixels;
    out->width = width;
    out->height = height;
    out->hasAlpha = (!gray && bits == 32) || (gray && bits == 16);
    out->premultiplied = false;
    return true;
}

} // namespace image
} // namespace engine
