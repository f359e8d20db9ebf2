/*
 * Decodes a TIFF held in memory to 8-bit RGBA, top row first. libtiff reads through a set of
 * callbacks that treat a MemoryFile as a read-only file, and its RGBA interface converts the
 * picture to packed words, which are then split into bytes. The image is opened with per-handle
 * options, so the silent message handler and the allocation cap affect no other user of libtiff.
 * The output record is filled in only once all steps have succeeded.
 */
#include "support/image_support/CCImageDecoders.h"

#include <cstring>
#include <new>

#include <tiffio.h>

namespace engine {
namespace image {

namespace {

// The read cursor behind the TIFF handle. It borrows the data and lives on the stack of
// decodeTIFF, so the handle must be closed before that function returns.
struct MemoryFile {
    const unsigned char* data;
    toff_t length;
    toff_t offset;
};

// The offset test comes first because a seek may leave the offset past the end, where length -
// offset would wrap. With length 100 and offset 90, a request for 20 copies 10 bytes, and the next
// one returns 0.
tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size) {
    MemoryFile* f = static_cast<MemoryFile*>(handle);
    if (size <= 0 || f->offset >= f->length)
        return 0;
    toff_t n = static_cast<toff_t>(size);
    if (n > f->length - f->offset)
        n = f->length - f->offset;
    std::memcpy(buffer, f->data + f->offset, static_cast<size_t>(n));
    f->offset += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t writeProc(thandle_t, void*, tmsize_t) {
    return 0;
}

// Unsigned wrap-around makes negative steps work: from offset 90, a step of -10 arrives as 2^64 -
// 10 and the sum is 80.
toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    MemoryFile* f = static_cast<MemoryFile*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = f->offset;
    else if (whence == SEEK_END)
        base = f->length;
    else if (whence != SEEK_SET)
        return static_cast<toff_t>(-1);
    // Backward relative seeks arrive as wrapped unsigned offsets; past the end, reads give nothing.
    f->offset = base + offset;
    return f->offset;
}

int closeProc(thandle_t) {
    return 0;
}

toff_t sizeProc(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->length;
}

// Zero means that no mapping is available, so libtiff fetches the data with readProc; the "m" in
// the open mode asks for the same.
int mapProc(thandle_t, void**, toff_t*) {
    return 0;
}

void unmapProc(thandle_t, void*, toff_t) {}

// A non-zero result tells libtiff that the message has been dealt with, so the global handlers are
// not called as well.
int quietHandler(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

} // namespace

bool decodeTIFF(const unsigned char* data, size_t length, DecodedImage* out) {
    if (!data || length < 8)
        return false;
    MemoryFile file{data, static_cast<toff_t>(length), 0};

    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options, quietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quietHandler, nullptr);
    // Caps a single allocation inside libtiff at 256 MiB, since sizes in the file's tags can ask
    // for far more than the data holds.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(256) * 1024 * 1024);
    TIFF* tif = TIFFClientOpenExt("memory", "rm", &file, readProc, writeProc, seekProc, closeProc, sizeProc,
                                  mapProc, unmapProc, options);
    // libtiff keeps its own copy of the settings, so the options can go at once, whether or not
    // the open succeeded.
    TIFFOpenOptionsFree(options);
    if (!tif)
        return false;

    bool ok = false;
    char message[1024];
    TIFFRGBAImage img;
    // The argument 1 makes a read error stop the conversion instead of leaving a partly filled
    // raster.
    if (TIFFRGBAImageOK(tif, message) && TIFFRGBAImageBegin(&img, tif, 1, message)) {
        const uint32_t width = img.width;
        const uint32_t height = img.height;
        if (acceptableSize(width, height)) {
            uint32_t* raster = new (std::nothrow) uint32_t[static_cast<size_t>(width) * height];
            if (raster) {
                // Must be set before TIFFRGBAImageGet, which otherwise delivers the bottom row
                // first.
                img.req_orientation = ORIENTATION_TOPLEFT;
                if (TIFFRGBAImageGet(&img, raster, width, height)) {
                    unsigned char* pixels =
                        new (std::nothrow) unsigned char[static_cast<size_t>(width) * height * 4];
                    if (pixels) {
                        // The macros pick the channels by shifting, so the result does not depend
                        // on byte order: the word 0x80402010 gives R 0x10, G 0x20, B 0x40 and A
                        // 0x80.
                        for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
                            pixels[i * 4 + 0] = static_cast<unsigned char>(TIFFGetR(raster[i]));
                            pixels[i * 4 + 1] = static_cast<unsigned char>(TIFFGetG(raster[i]));
                            pixels[i * 4 + 2] = static_cast<unsigned char>(TIFFGetB(raster[i]));
                            pixels[i * 4 + 3] = static_cast<unsigned char>(TIFFGetA(raster[i]));
                        }
                        // Ownership passes to the caller, who must release the array with
                        // delete[].
                        out->pixels = pixels;
                        out->width = width;
                        out->height = height;
                        out->hasAlpha = img.alpha != 0;
                        // The RGBA interface hands out associated (premultiplied) alpha.
                        out->premultiplied = img.alpha != 0;
                        ok = true;
                    }
                }
                delete[] raster;
            }
        }
        TIFFRGBAImageEnd(&img);
    }
    TIFFClose(tif);
    return ok;
}

} // namespace image
} // namespace engine
