/*
 * Decodes PNG data in memory to RGBA rows and encodes RGB or RGBA rows to PNG, through libpng.
 * Callbacks over memory replace the library's file access: reads come from a bounded cursor,
 * writes append to a vector. Once the jump point is set, a failure raised by libpng, the read
 * callback or a check in decodePNG goes through png_error to onError, which jumps to the setjmp
 * branch of the running function; that branch frees what is held and returns false.
 */
#include "support/image_support/CCImageDecoders.h"

#include <csetjmp>
#include <cstring>
#include <new>

#include <png.h>

namespace engine {
namespace image {

namespace {

// offset never exceeds length, as it grows only after the check in readFromMemory, so the
// subtraction there cannot wrap.
struct MemoryReader {
    const unsigned char* data;
    size_t length;
    size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // With length 100 and offset 90, a request for 20 exceeds the 10 left. png_error does not
    // return, so the copy is not reached.
    if (count > reader->length - reader->offset) {
        png_error(png, "truncated");
    }
    std::memcpy(out, reader->data + reader->offset, count);
    reader->offset += count;
}

void writeToVector(png_structp png, png_bytep data, png_size_t count) {
    std::vector<unsigned char>* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

void flushNothing(png_structp) {}

// Quiet handlers: failures are reported by the result, not on stderr.
void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

} // namespace

bool decodePNG(const unsigned char* data, size_t length, DecodedImage* out) {
    if (!data || length < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }

    // Starts at 0 because libpng reads the signature again itself; png_sig_cmp above only looked
    // at it.
    MemoryReader reader{data, length, 0};
    // Both are volatile since they are set after setjmp and read after a jump. Until then they are
    // null, which delete[] accepts.
    unsigned char* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        delete[] pixels;
        delete[] rows;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    png_set_read_fn(png, &reader, readFromMemory);
    png_set_user_limits(png, 65535, 65535);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (!acceptableSize(width, height))
        png_error(png, "too large");

    // Palette or colour-key transparency lies in a tRNS chunk and not in the colour type, so both
    // are asked.
    const bool hasTRNS = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTRNS;

    // The transforms below bring the PNG layouts to four 8-bit channels. A 16-bit grey picture
    // without tRNS, for one, is cut to 8 bits, spread to RGB and given a filler byte of 255.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (hasTRNS)
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!hasAlpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    // Must follow the transforms and the interlace call: it makes png_get_rowbytes report the
    // converted row, which has to match the buffer's stride.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        png_error(png, "unexpected layout");

    pixels = new (std::nothrow) unsigned char[static_cast<size_t>(width) * height * 4];
    if (!pixels)
        png_error(png, "out of memory");
    if (passes == 1) {
        // Each row is premultiplied while it is still in the cache.
        for (png_uint_32 y = 0; y < height; ++y) {
            unsigned char* row = pixels + static_cast<size_t>(y) * width * 4;
            png_read_row(png, row, nullptr);
            if (hasAlpha)
                premultiplyAlpha(row, width);
        }
    } else {
        // Interlaced rows are complete only after the last pass.
        rows = new (std::nothrow) png_bytep[height];
        if (!rows)
            png_error(png, "out of memory");
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = pixels + static_cast<size_t>(y) * width * 4;
        png_read_image(png, rows);
        if (hasAlpha)
            premultiplyAlpha(pixels, static_cast<size_t>(width) * height);
    }

    // Null unless the picture was interlaced. pixels is kept, as out takes it over below.
    delete[] rows;
    png_destroy_read_struct(&png, &info, nullptr);
    out->pixels = pixels;
    out->width = width;
    out->height = height;
    out->hasAlpha = hasAlpha;
    out->premultiplied = hasAlpha;
    return true;
}

bool encodePNG(const unsigned char* pixels, unsigned int width, unsigned int height, int channels,
               std::vector<unsigned char>* out) {
    if (!pixels || width == 0 || height == 0 || (channels != 3 && channels != 4))
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, writeToVector, flushNothing);
    png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are tightly packed: 100 RGB pixels make a stride of 300, so row 2 starts at byte 600.
    const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(channels);
    for (unsigned int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(pixels + y * stride));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace image
} // namespace engine
