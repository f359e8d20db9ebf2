/*
 * Unpacks zlib, gzip and CCZ data into malloc'd buffers under one shared size limit. The memory
 * and gzip file paths do not know the output size in advance, so they grow a buffer to at most one
 * byte past the limit. The CCZ path takes the size from the header and inflates in a single call.
 * A "CCZp" file first goes through ccDecodeEncodedPvr, which fails until setScrambleKey has been
 * called. The limit is atomic, and the scramble state is used under its own mutex.
 */
#include "support/zip_support/ZipUtils.h"

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

#include <zlib.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// The inflating code reads this once per call and keeps that value, so a change from another
// thread affects later calls and not a running one.
std::atomic<unsigned long> g_maxInflated{ZipUtils::kDefaultMaxInflatedSize};

// Key stream of the scrambled container; built from the settings on first use.
struct ScrambleState {
    std::mutex mutex;
    bool keySet = false;
    // False while stream still holds the initial block, true once it has been encrypted in place.
    // Encrypting it a second time would give a different stream.
    bool built = false;
    uint32_t key[4] = {0, 0, 0, 0};
    uint32_t stream[1024] = {0};
};

// A function-local static is built on first use, so the state is ready even when called from
// another file's static initialiser.
ScrambleState& scramble() {
    static ScrambleState s;
    return s;
}

// Corrected Block TEA (XXTEA), encrypting n words in place.
void xxteaEncrypt(uint32_t* v, unsigned n, const uint32_t key[4]) {
    if (n < 2)
        return;
    const uint32_t delta = 0x9e3779b9u;
    // Short inputs get more rounds: n = 2 gives 6 + 26 = 32, while the 1024-word stream gives 6 +
    // 0 = 6.
    unsigned rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    uint32_t y;
    do {
        sum += delta;
        const unsigned e = (sum >> 2) & 3u;
        unsigned p;
        for (p = 0; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] +=
                (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3u) ^ e] ^ z));
        }
        // The last word wraps round to the first as its neighbour. The loop left p at n - 1, which
        // still selects the key word.
        y = v[0];
        z = v[n - 1] +=
            (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3u) ^ e] ^ z));
    } while (--rounds);
}

// Casting before the shift keeps a first byte of 0x80 or more out of an int's sign bit. Bytes 00
// 01 00 02 give 65538.
uint32_t readBE32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t readBE16(const unsigned char* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

} // namespace

void ZipUtils::setMaxInflatedSize(unsigned long bytes) {
    // One below INT_MAX, so that limit + 1, the largest buffer size used for inflating, and the
    // returned lengths all fit an int.
    const unsigned long cap = static_cast<unsigned long>(INT_MAX) - 1UL;
    g_maxInflated.store(bytes > cap ? cap : bytes);
}

unsigned long ZipUtils::getMaxInflatedSize() {
    return g_maxInflated.load();
}

void ZipUtils::setScrambleKey(const unsigned int key[4], const unsigned int initialBlock[1024]) {
    ScrambleState& s = scramble();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (int i = 0; i < 4; ++i)
        s.key[i] = key[i];
    for (int i = 0; i < 1024; ++i)
        s.stream[i] = initialBlock[i];
    s.keySet = true;
    // Makes the next decode encrypt the new block; until then stream holds it as given.
    s.built = false;
}

void ZipUtils::clearScrambleKey() {
    ScrambleState& s = scramble();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::memset(s.key, 0, sizeof(s.key));
    std::memset(s.stream, 0, sizeof(s.stream));
    s.keySet = false;
    s.built = false;
}

bool ZipUtils::isScrambleKeySet() {
    ScrambleState& s = scramble();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.keySet;
}

// Every call starts at the first stream word, so a second call with the same key and length undoes
// the first. The lock is held to the end, so the key cannot change between building the stream and
// using it.
bool ZipUtils::ccDecodeEncodedPvr(unsigned int* data, int len) {
    ScrambleState& s = scramble();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.keySet) {
        return false;
    }
    if (!s.built) {
        xxteaEncrypt(s.stream, 1024, s.key);
        s.built = true;
    }
    const int kStreamLength = 1024;
    const int kSecureLength = 512;
    const int kDistance = 64;
    int b = 0;
    int i = 0;
    for (; i < len && i < kSecureLength; ++i) {
        data[i] ^= s.stream[b++];
        if (b >= kStreamLength)
            b = 0;
    }
    // From word 512 on, only one word in 64 is scrambled. With len = 1000 these are words 512, 576
    // and so on to 960, eight in all, using stream words 512 to 519.
    for (; i < len; i += kDistance) {
        data[i] ^= s.stream[b++];
        if (b >= kStreamLength)
            b = 0;
    }
    return true;
}

int ZipUtils::ccInflateMemory(unsigned char* in, unsigned int inLength, unsigned char** out) {
    return ccInflateMemoryWithHint(in, inLength, out, 256 * 1024);
}

// A valid stream that inflates to nothing also returns 0, but with out set to a block the caller
// must free; a null out value marks failure.
int ZipUtils::ccInflateMemoryWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                      unsigned int outLengthHint) {
    *out = nullptr;
    if (!in)
        return 0;
    const unsigned long limit = getMaxInflatedSize();
    // One byte past the limit tells a stream of exactly the limit from a longer one.
    const unsigned long maxBuffer = limit + 1;
    unsigned long bufferSize = outLengthHint == 0 ? 1 : outLengthHint;
    if (bufferSize > maxBuffer)
        bufferSize = maxBuffer;

    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(bufferSize));
    if (!buffer)
        return 0;

    z_stream d;
    std::memset(&d, 0, sizeof(d));
    d.next_in = in;
    d.avail_in = inLength;
    d.next_out = buffer;
    d.avail_out = static_cast<uInt>(bufferSize);
    // Adding 32 to the window size of 15 lets zlib detect a zlib or gzip header by itself.
    if (inflateInit2(&d, 15 + 32) != Z_OK) {
        std::free(buffer);
        return 0;
    }

    bool ok = false;
    for (;;) {
        const int err = inflate(&d, Z_NO_FLUSH);
        if (err == Z_STREAM_END) {
            ok = d.total_out <= limit;
            break;
        }
        if (err == Z_NEED_DICT || err == Z_DATA_ERROR || err == Z_MEM_ERROR || err == Z_STREAM_ERROR) {
            break;
        }
        // Tested before truncation, because a full buffer also stops inflate. A 1000-byte buffer
        // grows to 2000, and output resumes at offset 1000 with 1000 bytes free.
        if (d.avail_out == 0) {
            if (bufferSize >= maxBuffer)
                break; // over the limit
            unsigned long grown = bufferSize * 2;
            if (grown > maxBuffer)
                grown = maxBuffer;
            // If realloc fails the old block stays valid, and the cleanup after the loop frees it.
            unsigned char* bigger = static_cast<unsigned char*>(std::realloc(buffer, grown));
            if (!bigger)
                break;
            buffer = bigger;
            d.next_out = buffer + bufferSize;
            d.avail_out = static_cast<uInt>(grown - bufferSize);
            bufferSize = grown;
            continue;
        }
        if (d.avail_in == 0 || err == Z_BUF_ERROR) {
            break; // truncated: no further progress possible
        }
    }

    const unsigned long produced = d.total_out;
    inflateEnd(&d);
    if (!ok) {
        std::free(buffer);
        return 0;
    }
    *out = buffer;
    return static_cast<int>(produced);
}

// Reads chunks until one comes back short. A file of exactly 512 KiB fills the first chunk, so a
// second read returning 0 ends it. zlib passes a file without a gzip header through unchanged.
int ZipUtils::ccInflateGZipFile(const char* path, unsigned char** out) {
    *out = nullptr;
    if (!path)
        return -1;
    gzFile in = gzopen(path, "rb");
    if (!in)
        return -1;

    const unsigned long limit = getMaxInflatedSize();
    const unsigned long maxBuffer = limit + 1;
    unsigned long chunk = 512 * 1024;
    if (chunk > maxBuffer)
        chunk = maxBuffer;

    unsigned long total = 0;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(chunk));
    if (!buffer) {
        gzclose(in);
        return -1;
    }

    for (;;) {
        const int got = gzread(in, buffer + total, static_cast<unsigned>(chunk));
        if (got < 0)
            break;
        total += static_cast<unsigned long>(got);
        if (static_cast<unsigned long>(got) < chunk) {
            // End of data; a truncated or damaged stream leaves an error behind.
            int err = Z_OK;
            gzerror(in, &err);
            gzclose(in);
            if (err != Z_OK || total > limit) {
                std::free(buffer);
                return -1;
            }
            *out = buffer;
            return static_cast<int>(total);
        }
        if (total >= maxBuffer)
            break; // over the limit
        chunk *= 2;
        // The last chunk is cut so that the buffer ends at limit + 1 bytes; filling that extra
        // byte proves the data too long.
        if (total + chunk > maxBuffer)
            chunk = maxBuffer - total;
        unsigned char* bigger = static_cast<unsigned char*>(std::realloc(buffer, total + chunk));
        if (!bigger)
            break;
        buffer = bigger;
    }
    std::free(buffer);
    gzclose(in);
    return -1;
}

int ZipUtils::ccInflateCCZFile(const char* filename, unsigned char** out) {
    *out = nullptr;
    if (!filename)
        return -1;
    unsigned long fileLen = 0;
    unsigned char* compressed = CCFileUtils::sharedFileUtils()->getFileData(filename, "rb", &fileLen);
    if (!compressed || fileLen < 16) {
        delete[] compressed;
        return -1;
    }

    bool ok = true;
    const uint16_t type = readBE16(compressed + 4);
    const uint16_t version = readBE16(compressed + 6);
    if (std::memcmp(compressed, "CCZ!", 4) == 0) {
        ok = version <= 2 && type == 0;
    } else if (std::memcmp(compressed, "CCZp", 4) == 0) {
        ok = version == 0 && type == 0;
        if (ok) {
            // Scrambling starts at byte 12, so it covers the length field too. A 103-byte file
            // gives 91 / 4 = 22 words, and its last 3 bytes stay as they are.
            std::vector<unsigned int> words((fileLen - 12) / 4);
            std::memcpy(words.data(), compressed + 12, words.size() * 4);
            if (!ccDecodeEncodedPvr(words.data(), static_cast<int>(words.size()))) {
                CCLog("ZipUtils: cannot read a scrambled CCZ file: no scramble key is set");
                ok = false;
            } else {
                std::memcpy(compressed + 12, words.data(), words.size() * 4);
            }
        }
    } else {
        ok = false;
    }
    if (!ok) {
        delete[] compressed;
        return -1;
    }

    // Read only now, because in a "CCZp" file these bytes are meaningful only after unscrambling.
    const unsigned long len = readBE32(compressed + 12);
    if (len > getMaxInflatedSize()) {
        delete[] compressed;
        return -1;
    }
    // malloc(0) may return null, which would look like a failed allocation.
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(len == 0 ? 1 : len));
    if (!buffer) {
        delete[] compressed;
        return -1;
    }
    uLongf destLen = len;
    const int ret = uncompress(buffer, &destLen, compressed + 16, fileLen - 16);
    delete[] compressed;
    // A stream that inflates short would hand uninitialised bytes on.
    if (ret != Z_OK || destLen != len) {
        std::free(buffer);
        return -1;
    }
    *out = buffer;
    return static_cast<int>(len);
}

} // namespace engine
