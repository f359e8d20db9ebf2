/*
 * Decodes JPEG data in memory to RGBA rows and encodes RGB rows to JPEG, through libjpeg. The
 * library reports a fatal error through a handler that must not return, so onError jumps back to
 * the setjmp point of the running function, which destroys the libjpeg object and returns false.
 * Both directions install the same three handlers. Decoding fills its output only at the very end,
 * and encoding appends to its vector only once the whole file has been produced.
 */
#include "support/image_support/CCImageDecoders.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace engine {
namespace image {

namespace {

// pub must stay the first member: libjpeg hands back only a pointer to it, which the handlers cast
// to the whole struct.
struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    bool truncated;
};

void onError(j_common_ptr cinfo) {
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Warnings are not printed; running out of data is remembered, since libjpeg fills the rest with grey.
void onMessage(j_common_ptr cinfo, int level) {
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    // Negative levels are warnings about damaged data, the others trace messages. Only running out
    // of data is recorded; other warnings do not fail the picture.
    if (level < 0 && err->pub.msg_code == JWRN_JPEG_EOF)
        err->truncated = true;
}

void printNothing(j_common_ptr) {}

} // namespace

bool decodeJPEG(const unsigned char* data, size_t length, DecodedImage* out) {
    if (!data || length < 3 || data[0] != 0xFF || data[1] != 0xD8)
        return false;

    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    err.pub.output_message = printNothing;
    err.truncated = false;
    // volatile because it changes after setjmp: otherwise its value would be indeterminate after a
    // jump, and the branch below could not rely on it.
    unsigned char* volatile pixels = nullptr;
    if (setjmp(err.jump)) {
        delete[] pixels;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(length));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (!acceptableSize(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // libjpeg does not convert CMYK to RGB, so these pictures come out as four ink bytes and are
    // converted below. The others come out as RGBA with alpha 255; either way a pixel takes four
    // bytes.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);

    const unsigned int width = cinfo.output_width;
    const unsigned int height = cinfo.output_height;
    if (cinfo.output_components != 4 || !acceptableSize(width, height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    pixels = new (std::nothrow) unsigned char[static_cast<size_t>(width) * height * 4];
    if (!pixels) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < height) {
        JSAMPROW row = pixels + static_cast<size_t>(cinfo.output_scanline) * width * 4;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            break;
    }
    const bool complete = cinfo.output_scanline == height && !err.truncated;
    if (cmyk && complete) {
        // Adobe writes CMYK inverted; ink values then read as 255 - ink.
        const bool inverted = cinfo.saw_Adobe_marker;
        for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
            unsigned char* p = pixels + i * 4;
            unsigned int c = p[0], m = p[1], yy = p[2], k = p[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                yy = 255 - yy;
                k = 255 - k;
            }
            // Each colour is darkened by the black channel and rounded: c 200 and k 128 give
            // (25600 + 127) / 255 = 100.
            p[0] = static_cast<unsigned char>((c * k + 127) / 255);
            p[1] = static_cast<unsigned char>((m * k + 127) / 255);
            p[2] = static_cast<unsigned char>((yy * k + 127) / 255);
            p[3] = 255;
        }
    }
    // jpeg_finish_decompress raises an error while rows are still unread, so an incomplete picture
    // is destroyed without it.
    if (!complete) {
        delete[] pixels;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);

    // Handed over only after the last libjpeg call, as the jump branch would free the buffer.
    out->pixels = pixels;
    out->width = width;
    out->height = height;
    out->hasAlpha = false;
    out->premultiplied = false;
    return true;
}

namespace {

// Runs the compressor; the output buffer lives in the caller's frame so that it survives an error jump.
bool compressRGB(const unsigned char* rgb, unsigned int width, unsigned int height, int quality,
                 unsigned char** buffer, unsigned long* size) {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    err.pub.output_message = printNothing;
    err.truncated = false;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set first; the quality follows, since the
    // defaults also set the quantisation tables.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

bool encodeJPEG(const unsigned char* rgb, unsigned int width, unsigned int height, int quality,
                std::vector<unsigned char>* out) {
    if (!rgb || width == 0 || height == 0 || width > 65535 || height > 65535)
        return false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = compressRGB(rgb, width, height, quality, &buffer, &size);
    if (ok && buffer)
        out->insert(out->end(), buffer, buffer + size);
    // libjpeg allocated it with malloc, hence free and not delete[].
    std::free(buffer);
    return ok && buffer;
}

} // namespace image
} // namespace engine
