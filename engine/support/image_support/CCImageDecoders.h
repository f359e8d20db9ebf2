#ifndef ENGINE_SUPPORT_IMAGE_SUPPORT_CCIMAGEDECODERS_H
#define ENGINE_SUPPORT_IMAGE_SUPPORT_CCIMAGEDECODERS_H

#include <cstddef>
#include <vector>

namespace engine {
namespace image {

// A decoded picture: RGBA8888 rows, top row first.
struct DecodedImage {
    unsigned char* pixels = nullptr; // new[]
    unsigned int width = 0;
    unsigned int height = 0;
    bool hasAlpha = false;      // the picture carries transparency
    bool premultiplied = false; // colour already multiplied by alpha

    DecodedImage() = default;
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;
    ~DecodedImage() { delete[] pixels; }

    unsigned char* release() {
        unsigned char* p = pixels;
        pixels = nullptr;
        return p;
    }
};

enum class Format { Png, Jpeg, Tiff, Webp, Unknown };

// The format told by the first bytes (TGA has no signature and reads as Unknown).
Format sniff(const unsigned char* data, size_t length);

// Sides of at most 65535 pixels and at most CCImage::getMaxImageBytes() bytes of pixels.
bool acceptableSize(unsigned long width, unsigned long height);

// Multiplies the colour of count RGBA pixels by their alpha, (c * a + 127) / 255.
void premultiplyAlpha(unsigned char* pixels, size_t count);

// Each returns false, leaving out empty, on malformed, truncated or oversized input. PNG pictures
// with transparency arrive premultiplied (each row as it is decoded, while it is in the cache).
bool decodePNG(const unsigned char* data, size_t length, DecodedImage* out);
bool decodeJPEG(const unsigned char* data, size_t length, DecodedImage* out);
bool decodeTIFF(const unsigned char* data, size_t length, DecodedImage* out);
bool decodeWebP(const unsigned char* data, size_t length, DecodedImage* out);
bool decodeTGA(const unsigned char* data, size_t length, DecodedImage* out);

// channels 3 (RGB) or 4 (RGBA, straight alpha). Appends the encoded file to out.
bool encodePNG(const unsigned char* pixels, unsigned int width, unsigned int height, int channels,
               std::vector<unsigned char>* out);
// RGB pixels at the given quality (0-100).
bool encodeJPEG(const unsigned char* rgb, unsigned int width, unsigned int height, int quality,
                std::vector<unsigned char>* out);

} // namespace image
} // namespace engine

#endif
