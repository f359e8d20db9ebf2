/*
 * Decodes a WebP picture to straight, not premultiplied, RGBA. The header is read first, so that
 * the size can be checked and a buffer allocated before libwebp decodes straight into that buffer.
 * On success the caller owns the new[] array; on failure the output record is left untouched.
 */
#include "support/image_support/CCImageDecoders.h"

#include <new>

#include <webp/decode.h>

namespace engine {
namespace image {

bool decodeWebP(const unsigned char* data, size_t length, DecodedImage* out) {
    if (!data || length == 0)
        return false;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return false;
    if (WebPGetFeatures(data, length, &config.input) != VP8_STATUS_OK)
        return false;
    const int width = config.input.width;
    const int height = config.input.height;
    if (width <= 0 || height <= 0 ||
        !acceptableSize(static_cast<unsigned long>(width), static_cast<unsigned long>(height))) {
        return false;
    }
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    unsigned char* pixels = new (std::nothrow) unsigned char[size];
    if (!pixels)
        return false;

    config.output.colorspace = MODE_RGBA;
    // Makes libwebp write to our array; WebPFreeDecBuffer then leaves the array alone, which is
    // why the failure path deletes it separately.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = size;
    if (WebPDecode(data, length, &config) != VP8_STATUS_OK) {
        WebPFreeDecBuffer(&config.output);
        delete[] pixels;
        return false;
    }
    WebPFreeDecBuffer(&config.output);
    out->pixels = pixels;
    out->width = static_cast<unsigned int>(width);
    out->height = static_cast<unsigned int>(height);
    out->hasAlpha = config.input.has_alpha != 0;
    out->premultiplied = false;
    return true;
}

} // namespace image
} // namespace engine
