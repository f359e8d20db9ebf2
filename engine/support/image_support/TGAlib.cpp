/*
 * Reads TGA pictures into CCTGAImage records with RGB(A) byte order and the bottom row first.
 * tgaLoad drives the whole path: it parses the header, checks type, depth and size, allocates the
 * pixels, reads them raw or run-length packed, and reverses the rows of a top-first picture. Both
 * pixel loaders go through tgaReadPixels and then swap red and blue. They trust that imageData has
 * room for width * height pixels, so the header must be loaded and the buffer allocated first.
 */
#include "support/image_support/TGAlib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"

namespace engine {

namespace {

constexpr unsigned long kHeaderSize = 18;

// Assembled byte by byte, so neither alignment nor the machine's byte order matters: 0x40, 0x01
// gives 320.
unsigned int readLE16(const unsigned char* p) {
    return static_cast<unsigned int>(p[0]) | static_cast<unsigned int>(p[1]) << 8;
}

unsigned long bytesPerPixel(const CCTGAImage* info) {
    return info->pixelDepth / 8;
}

unsigned long pixelByteCount(const CCTGAImage* info) {
    return static_cast<unsigned long>(info->width) * info->height * bytesPerPixel(info);
}

// BGR(A) to RGB(A).
void swapRedBlue(unsigned char* pixel) {
    const unsigned char t = pixel[0];
    pixel[0] = pixel[2];
    pixel[2] = t;
}

// BGR(A) to RGB(A) for every pixel of the run.
void swapRedBlue(unsigned char* pixels, unsigned long bytes, unsigned long mode) {
    // Pixels of one or two bytes have no separate red and blue bytes to exchange.
    if (mode < 3)
        return;
    for (unsigned long i = 0; i + mode <= bytes; i += mode)
        swapRedBlue(pixels + i);
}

} // namespace

// The colour map is present when the map type is 1.
size_t tgaPixelDataOffset(const unsigned char* data) {
    // Byte 0 is the length of the image-ID field. With a 10-byte ID and a map of 256 entries of 24
    // bits, the pixels start at 18 + 10 + 768 = 796.
    size_t offset = kHeaderSize + data[0];
    if (data[1] == 1) {
        const size_t entries = readLE16(data + 5);
        // Entry sizes are given in bits and rounded up to whole bytes, so 15 bits take 2.
        const size_t entryBytes = (static_cast<size_t>(data[7]) + 7) / 8;
        offset += entries * entryBytes;
    }
    return offset;
}

// The caller must provide count * depth bytes in out. Limits are tested as remaining bytes (length
// - pos), which cannot wrap because pos never passes length, whereas pos + depth could.
size_t tgaReadPixels(const unsigned char* data, size_t length, size_t pos, size_t count, size_t depth,
                     bool rle, unsigned char* out, bool* overrun) {
    *overrun = false;
    if (depth == 0 || pos > length)
        return 0;
    if (!rle) {
        const size_t n = std::min(count, (length - pos) / depth);
        std::memcpy(out, data + pos, n * depth);
        return n;
    }
    size_t i = 0;
    while (i < count) {
        if (pos >= length)
            return i;
        const unsigned int packet = data[pos++];
        // The low seven bits hold the run length minus one, the top bit the kind: 0x83 repeats one
        // pixel 4 times, 0x02 is followed by 3 separate pixels.
        size_t run = (packet & 0x7F) + 1;
        // A packet may claim more pixels than are left; cutting it to count - i keeps the writes
        // inside out.
        if (run > count - i) {
            *overrun = true;
            run = count - i;
        }
        if (packet & 0x80) {
            // A run packet: one pixel, repeated.
            if (length - pos < depth)
                return i;
            for (size_t k = 0; k < run; ++k, ++i)
                std::memcpy(out + i * depth, data + pos, depth);
            pos += depth;
        } else {
            for (size_t k = 0; k < run; ++k, ++i, pos += depth) {
                if (length - pos < depth)
                    return i;
                std::memcpy(out + i * depth, data + pos, depth);
            }
        }
    }
    return i;
}

// Fields are filled in as far as the data reaches, so type or sizes may be set even when the
// result is false.
bool tgaLoadHeader(const unsigned char* buffer, unsigned long bufSize, CCTGAImage* info) {
    if (!buffer || !info) {
        return false;
    }
    if (bufSize >= 3) {
        info->type = buffer[2];
    }
    if (bufSize >= 17) {
        info->width = static_cast<unsigned short>(readLE16(buffer + 12));
        info->height = static_cast<unsigned short>(readLE16(buffer + 14));
        info->pixelDepth = buffer[16];
    }
    if (bufSize < kHeaderSize) {
        return false;
    }
    // Bit 5 of the descriptor: the first stored row is the top one.
    info->flipped = (buffer[17] & 0x20) ? 1 : 0;
    return true;
}

bool tgaLoadImageData(const unsigned char* buffer, unsigned long bufSize, CCTGAImage* info) {
    if (!buffer || !info || !info->imageData || bufSize < kHeaderSize) {
        return false;
    }
    const unsigned long offset = tgaPixelDataOffset(buffer);
    const unsigned long total = pixelByteCount(info);
    // The offset is compared first, because bufSize - offset would wrap if the colour map claimed
    // to end beyond the file.
    if (offset > bufSize || bufSize - offset < total) {
        return false;
    }
    const unsigned long mode = bytesPerPixel(info);
    bool overrun = false;
    // A depth below 8 bits gives mode 0; the divisor 1 avoids a division by zero, and
    // tgaReadPixels then reads nothing.
    tgaReadPixels(buffer, bufSize, offset, total / (mode ? mode : 1), mode, false, info->imageData, &overrun);
    swapRedBlue(info->imageData, total, mode);
    return true;
}

void tgaLoadRLEImageData(const unsigned char* buffer, unsigned long bufSize, CCTGAImage* info) {
    if (!buffer || !info || !info->imageData || bufSize < kHeaderSize) {
        return;
    }
    const unsigned long mode = bytesPerPixel(info);
    const unsigned long total = static_cast<unsigned long>(info->width) * info->height;
    bool overrun = false;
    const size_t read = tgaReadPixels(buffer, bufSize, tgaPixelDataOffset(buffer), total, mode, true,
                                      info->imageData, &overrun);
    // Only the pixels that were read are swapped; the rest of the buffer keeps its contents.
    swapRedBlue(info->imageData, read * mode, mode);
}

// Swaps row y with row height - 1 - y up to the middle. For height 5 that is 0 with 4 and 1 with
// 3, while row 2 stays put.
void tgaFlipImage(CCTGAImage* info) {
    if (!info || !info->imageData) {
        return;
    }
    const unsigned long rowBytes = static_cast<unsigned long>(info->width) * bytesPerPixel(info);
    // malloc(0) may return null, which would look like a failed allocation, so at least one byte
    // is requested.
    unsigned char* row = static_cast<unsigned char*>(std::malloc(rowBytes == 0 ? 1 : rowBytes));
    if (!row) {
        return;
    }
    for (unsigned long y = 0; y < info->height / 2u; ++y) {
        unsigned char* a = info->imageData + y * rowBytes;
        unsigned char* b = info->imageData + (info->height - 1 - y) * rowBytes;
        std::memcpy(row, a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row, rowBytes);
    }
    std::free(row);
    info->flipped = 0;
}

// Apart from a null name, an unreadable or empty file, or no memory for the record, the caller
// gets a record even on failure. It must check status and release the record with tgaDestroy.
CCTGAImage* tgaLoad(const char* pszFilename) {
    if (!pszFilename) {
        return nullptr;
    }
    unsigned long size = 0;
    unsigned char* buffer = CCFileUtils::sharedFileUtils()->getFileData(pszFilename, "rb", &size);
    if (!buffer || size == 0) {
        delete[] buffer;
        return nullptr;
    }

    // Zeroed, so imageData is null on the early exits below and tgaDestroy can free it regardless.
    CCTGAImage* info = static_cast<CCTGAImage*>(std::calloc(1, sizeof(CCTGAImage)));
    if (!info) {
        delete[] buffer;
        return nullptr;
    }

    // The loop runs once; break serves as a jump to the common exit, where the file buffer is
    // released.
    do {
        if (!tgaLoadHeader(buffer, size, info)) {
            info->status = TGA_ERROR_MEMORY;
            break;
        }
        if (info->type == 1) {
            info->status = TGA_ERROR_INDEXED_COLOR;
            break;
        }
        if (info->type != 2 && info->type != 3 && info->type != 10) {
            info->status = TGA_ERROR_COMPRESSED_FILE;
            break;
        }
        // Whole bytes of 1 to 4 per pixel only; an empty picture is no picture.
        const unsigned int depth = info->pixelDepth;
        if (depth < 8 || depth > 32 || depth % 8 != 0 || info->width == 0 || info->height == 0) {
            info->status = TGA_ERROR_MEMORY;
            break;
        }
        // The engine's own bound on decoded pictures; a header alone cannot make us allocate gigabytes.
        const unsigned long total = pixelByteCount(info);
        if (total > CCImage::getMaxImageBytes()) {
            info->status = TGA_ERROR_MEMORY;
            break;
        }
        // Zeroed, so that a run-length stream that ends early leaves black transparent pixels.
        info->imageData = static_cast<unsigned char*>(std::calloc(total, 1));
        if (!info->imageData) {
            info->status = TGA_ERROR_MEMORY;
            break;
        }
        // A packed stream that ends early still counts as TGA_OK, while a short uncompressed file
        // is an error.
        if (info->type == 10) {
            tgaLoadRLEImageData(buffer, size, info);
        } else if (!tgaLoadImageData(buffer, size, info)) {
            info->status = TGA_ERROR_READING_FILE;
            break;
        }
        info->status = TGA_OK;
        if (info->flipped) {
            tgaFlipImage(info);
            // tgaFlipImage reports nothing directly; flipped still being set means that it found
            // no memory for its row buffer.
            if (info->flipped) {
                info->status = TGA_ERROR_MEMORY;
            }
        }
    } while (false);

    delete[] buffer;
    return info;
}

void tgaDestroy(CCTGAImage* info) {
    if (info) {
        std::free(info->imageData);
        std::free(info);
    }
}

} // namespace engine
