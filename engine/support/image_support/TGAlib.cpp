#include "support/image_support/TGAlib.h"

#include <cstdlib>
#include <cstring>

#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"

namespace engine {

namespace {

constexpr unsigned long kHeaderSize = 18;

unsigned int readLE16(const unsigned char* p) {
    return static_cast<unsigned int>(p[0]) | static_cast<unsigned int>(p[1]) << 8;
}

// Pixels start after the header, the image-ID field and the colour map (present when the map type is 1).
unsigned long pixelDataOffset(const unsigned char* buffer) {
    unsigned long offset = kHeaderSize + buffer[0];
    if (buffer[1] == 1) {
        const unsigned long entries = readLE16(buffer + 5);
        const unsigned long entryBytes = (static_cast<unsigned long>(buffer[7]) + 7) / 8;
        offset += entries * entryBytes;
    }
    return offset;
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

} // namespace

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
    const unsigned long offset = pixelDataOffset(buffer);
    const unsigned long total = pixelByteCount(info);
    if (offset > bufSize || bufSize - offset < total) {
        return false;
    }
    std::memcpy(info->imageData, buffer + offset, total);
    const unsigned long mode = bytesPerPixel(info);
    if (mode >= 3) {
        for (unsigned long i = 0; i < total; i += mode) {
            swapRedBlue(info->imageData + i);
        }
    }
    return true;
}

void tgaLoadRLEImageData(const unsigned char* buffer, unsigned long bufSize, CCTGAImage* info) {
    if (!buffer || !info || !info->imageData || bufSize < kHeaderSize) {
        return;
    }
    const unsigned long mode = bytesPerPixel(info);
    const unsigned long total = static_cast<unsigned long>(info->width) * info->height;
    unsigned long step = pixelDataOffset(buffer);
    unsigned char aux[4] = {0, 0, 0, 0};
    unsigned int runlength = 0;
    bool runPacket = false;
    unsigned long index = 0;

    for (unsigned long i = 0; i < total; ++i) {
        // A raw packet reads every pixel; a run packet reads its first and repeats it.
        bool repeat = false;
        if (runlength != 0) {
            --runlength;
            repeat = runPacket;
        } else {
            if (step >= bufSize) {
                return;
            }
            runlength = buffer[step++];
            runPacket = (runlength & 0x80) != 0;
            if (runPacket) {
                runlength -= 128;
            }
        }
        if (!repeat) {
            if (step > bufSize || bufSize - step < mode) {
                return;
            }
            std::memcpy(aux, buffer + step, mode);
            step += mode;
            if (mode >= 3) {
                swapRedBlue(aux);
            }
        }
        std::memcpy(info->imageData + index, aux, mode);
        index += mode;
    }
}

void tgaFlipImage(CCTGAImage* info) {
    if (!info || !info->imageData) {
        return;
    }
    const unsigned long rowBytes = static_cast<unsigned long>(info->width) * bytesPerPixel(info);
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

    CCTGAImage* info = static_cast<CCTGAImage*>(std::calloc(1, sizeof(CCTGAImage)));
    if (!info) {
        delete[] buffer;
        return nullptr;
    }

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
        if (info->type == 10) {
            tgaLoadRLEImageData(buffer, size, info);
        } else if (!tgaLoadImageData(buffer, size, info)) {
            info->status = TGA_ERROR_READING_FILE;
            break;
        }
        info->status = TGA_OK;
        if (info->flipped) {
            tgaFlipImage(info);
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
