#ifndef ENGINE_SUPPORT_ZIP_SUPPORT_ZIPUTILS_H
#define ENGINE_SUPPORT_ZIP_SUPPORT_ZIPUTILS_H

namespace engine {

// Decompression entry points: zlib/gzip blocks in memory, gzip files and the CCZ container.
// Every buffer handed out is a malloc'd block the caller frees with free().
class ZipUtils {
public:
    // Inflates a zlib or gzip block, starting from a 256 KiB buffer. Returns the inflated length, or 0
    // (out set to null) on failure.
    static int ccInflateMemory(unsigned char* in, unsigned int inLength, unsigned char** out);

    // As ccInflateMemory, starting from outLengthHint bytes and doubling as needed.
    static int ccInflateMemoryWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                       unsigned int outLengthHint);

    // Reads a whole gzip file (the path is used as given). Returns the length, or -1 on failure.
    static int ccInflateGZipFile(const char* filename, unsigned char** out);

    // Reads a CCZ container (the name is resolved through the file utilities). Returns the
    // uncompressed length, or -1 on failure.
    static int ccInflateCCZFile(const char* filename, unsigned char** out);

    // Unscrambles words of a "CCZp" container in place. False (nothing changed) while no scramble key
    // is set.
    static bool ccDecodeEncodedPvr(unsigned int* data, int len);

    // Start-up settings for "CCZp" containers: the four-word key and the 1024-word initial block of
    // the key stream. Setting them again rebuilds the stream; they are never logged.
    static void setScrambleKey(const unsigned int key[4], const unsigned int initialBlock[1024]);
    static void clearScrambleKey();
    static bool isScrambleKeySet();

    // Upper bound on any decompressed output (inflation, gzip files, CCZ and zip entries);
    // larger outputs fail. Default 256 MiB, at most 2^31 - 2.
    static void setMaxInflatedSize(unsigned long bytes);
    static unsigned long getMaxInflatedSize();

    static constexpr unsigned long kDefaultMaxInflatedSize = 256UL * 1024UL * 1024UL;
};

} // namespace engine

#endif
