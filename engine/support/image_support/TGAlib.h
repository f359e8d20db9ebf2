#ifndef ENGINE_SUPPORT_IMAGE_SUPPORT_TGALIB_H
#define ENGINE_SUPPORT_IMAGE_SUPPORT_TGALIB_H

#include <cstddef>

namespace engine {

// Status of a TGA record.
enum {
    TGA_OK = 0,
    TGA_ERROR_FILE_OPEN = 1,
    TGA_ERROR_READING_FILE = 2,
    TGA_ERROR_INDEXED_COLOR = 3,
    TGA_ERROR_MEMORY = 4,
    TGA_ERROR_COMPRESSED_FILE = 5,
};

// A TGA picture in memory (malloc'd, freed with tgaDestroy): imageData holds pixelDepth / 8 bytes a pixel,
// rows from the bottom row up, red before blue.
struct CCTGAImage {
    int status;
    unsigned char type;
    unsigned char pixelDepth;
    unsigned short width;
    unsigned short height;
    unsigned char* imageData;
    int flipped;
};

typedef CCTGAImage tImageTGA;

// The one reader of TGA pixel data, behind both these records and the image decoder: up to count
// pixels of depth bytes each, as stored, from data[pos] on into out (run-length packets expanded when
// rle). Returns how many pixels it read (fewer when the data ends first); *overrun tells whether the
// last run-length packet ran past count.
size_t tgaReadPixels(const unsigned char* data, size_t length, size_t pos, size_t count, size_t depth,
                     bool rle, unsigned char* out, bool* overrun);
// Where the pixels start: after the header, the image-ID field and the colour map. Needs the 18-byte header.
size_t tgaPixelDataOffset(const unsigned char* data);

// Header fields (type, sizes, depth, the top-origin flag); false when the data is shorter than the header.
bool tgaLoadHeader(const unsigned char* buffer, unsigned long bufSize, CCTGAImage* info);
// Uncompressed pixels (types 2 and 3) into info->imageData; false when the file is too short.
bool tgaLoadImageData(const unsigned char* buffer, unsigned long bufSize, CCTGAImage* info);
// Run-length pixels (type 10) into info->imageData; stops where the data ends, leaving the rest as it was.
void tgaLoadRLEImageData(const unsigned char* buffer, unsigned long bufSize, CCTGAImage* info);
// Reverses the row order; flipped becomes 0. Nothing changes when no row buffer can be had.
void tgaFlipImage(CCTGAImage* info);
// Reads a TGA file through the file utilities: null when it cannot be read, otherwise a record whose status
// tells success.
CCTGAImage* tgaLoad(const char* pszFilename);
// Frees the pixels and the record; null is ignored.
void tgaDestroy(CCTGAImage* info);

} // namespace engine

#endif
