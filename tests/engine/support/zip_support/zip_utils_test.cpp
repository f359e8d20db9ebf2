/*
 * Checks inflating zlib and gzip data in memory, gzip files, CCZ containers and entries of zip
 * archives. Sound input is built here with zlib and minizip, and much of the damaged input is made
 * from it by changing or cutting known bytes. The output cap and the scramble key are static
 * state, so small scope types put them back when a test ends. In-memory calls report failure as 0
 * and the gzip and CCZ file calls as -1, with a null buffer. Inflated buffers are released with
 * free, those of zip entries with delete[].
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <zip.h>
#include <zlib.h>

#include "support/files_test_support.h"
#include "support/zip_support/ZipUtils.h"

using engine::ZipUtils;
using filestest::TempDir;
using filestest::writeFile;

namespace {

// A linear congruential generator gives the same text for the same length on each run. Unsigned
// overflow wraps by definition, and the low 16 bits are shifted out because they repeat with short
// periods. The result uses the letters a to g.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    unsigned int x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>('a' + (x >> 16) % 7); // compressible but not trivial
    }
    return s;
}

std::string zlibCompress(const std::string& data) {
    // size goes in as the room available, the upper bound for this input, and comes back as the
    // length really written, to which the string is then cut.
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
              data.size(), 9);
    out.resize(size);
    return out;
}

std::string gzipCompress(const std::string& data) {
    z_stream s;
    std::memset(&s, 0, sizeof(s));
    // Adding 16 to the window bits 15 asks zlib for a gzip header and trailer instead of its own.
    deflateInit2(&s, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The output has room for the worst case, so a single deflate call with Z_FINISH can write the
    // whole stream.
    std::string out(deflateBound(&s, data.size()) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    // The length is taken from the stream before deflateEnd releases its state.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

int inflateWithHint(const std::string& in, unsigned int hint, std::string* out) {
    // The pointer starts as a value that is neither null nor usable, so a failing call has to set
    // it to null itself.
    unsigned char* buffer = reinterpret_cast<unsigned char*>(0x1);
    const int len =
        ZipUtils::ccInflateMemoryWithHint(reinterpret_cast<unsigned char*>(const_cast<char*>(in.data())),
                                          static_cast<unsigned int>(in.size()), &buffer, hint);
    // out is assigned only here, so after a failure it still holds the text of an earlier call.
    if (len > 0 || buffer) {
        out->assign(reinterpret_cast<char*>(buffer), static_cast<size_t>(len));
        std::free(buffer);
    } else {
        EXPECT_EQ(buffer, nullptr);
    }
    return len;
}

// Restores the output cap however a test ends.
struct CapScope {
    explicit CapScope(unsigned long cap) { ZipUtils::setMaxInflatedSize(cap); }
    ~CapScope() { ZipUtils::setMaxInflatedSize(ZipUtils::kDefaultMaxInflatedSize); }
};

TEST(ZipUtilsInflate, GrowsFromAOneByteHintToTheExactLength) {
    const std::string data = pattern(100000);
    std::string out;
    // The hint is only a starting size: with one byte to begin with the buffer has to grow many
    // times, and the result must still be the exact length and not the room reserved.
    EXPECT_EQ(inflateWithHint(zlibCompress(data), 1, &out), 100000);
    EXPECT_EQ(out, data);
}

TEST(ZipUtilsInflate, ReadsGzipHeadersToo) {
    const std::string data = pattern(5000);
    std::string out;
    unsigned char* buffer = nullptr;
    std::string gz = gzipCompress(data);
    // The call is the same as for zlib data, so the format has to be recognised from the header.
    EXPECT_EQ(ZipUtils::ccInflateMemory(reinterpret_cast<unsigned char*>(&gz[0]),
                                        static_cast<unsigned int>(gz.size()), &buffer),
              5000);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5000), data);
    std::free(buffer);
}

// The name becomes part of the test name, so it may hold only letters, digits and underscores and
// must be unique in the list.
struct BadStream {
    const char* name;
    std::string bytes;
};

class ZipUtilsInflateBad : public ::testing::TestWithParam<BadStream> {};

TEST_P(ZipUtilsInflateBad, FailsWithNullBuffer) {
    std::string out;
    EXPECT_EQ(inflateWithHint(GetParam().bytes, 16, &out), 0);
}

// Each stream but the first two starts from one sound stream, so its fault is the only difference.
// MissingChecksum keeps all the compressed data and lacks only the four closing Adler-32 bytes:
// output that looks complete must still be refused when the stream does not reach its end.
std::vector<BadStream> badStreams() {
    const std::string good = zlibCompress(pattern(20000));
    std::string corrupt = good;
    // An exclusive or with a value other than zero is sure to change the byte, whatever it was.
    corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x55);
    std::string badChecksum = good;
    // The last byte belongs to the Adler-32 checksum, so the data inflates fully and only the
    // final comparison fails.
    badChecksum.back() = static_cast<char>(badChecksum.back() ^ 1);
    std::string dictionary = good;
    // The two header bytes read as 0x78BB = 30907 = 31 · 997. A multiple of 31 passes the header
    // check, so inflating gets as far as asking for the dictionary.
    dictionary[0] = 0x78;
    dictionary[1] = static_cast<char>(0xBB); // FDICT set, header check still valid
    return {
        {"Empty", ""},
        {"Garbage", "this is not a zlib stream at all"},
        {"HeaderOnly", good.substr(0, 2)},
        {"Truncated", good.substr(0, good.size() / 2)},
        {"MissingChecksum", good.substr(0, good.size() - 4)},
        {"Corrupted", corrupt},
        {"BadChecksum", badChecksum},
        {"NeedsDictionary", dictionary},
    };
}

INSTANTIATE_TEST_SUITE_P(ZipStreams, ZipUtilsInflateBad, ::testing::ValuesIn(badStreams()),
                         [](const ::testing::TestParamInfo<BadStream>& info) {
                             return std::string(info.param.name);
                         });

TEST(ZipUtilsInflate, OutputCapStopsDecompressionBombs) {
    const std::string exact(1000, 'x');
    std::string out;
    {
        CapScope cap(1000);
        // Output of exactly the cap is still accepted; the next line adds one byte and is refused.
        EXPECT_EQ(inflateWithHint(zlibCompress(exact), 1, &out), 1000);
        EXPECT_EQ(inflateWithHint(zlibCompress(exact + "y"), 1, &out), 0);
        // The hint is larger than the cap here, so it must not raise it. 50 MiB of zeros pack into
        // a small stream, so the input size gives no warning.
        EXPECT_EQ(inflateWithHint(zlibCompress(std::string(50 * 1024 * 1024, '\0')), 262144, &out), 0);
    }
    // The scope object is gone at this point, so this also checks that the cap was set back.
    EXPECT_EQ(ZipUtils::getMaxInflatedSize(), ZipUtils::kDefaultMaxInflatedSize);
}

TEST(ZipUtilsGZip, ReadsAWholeFile) {
    TempDir dir;
    const std::string data = pattern(524288); // exactly one chunk: the second read returns nothing
    writeFile(dir.file("a.gz"), gzipCompress(data));
    unsigned char* buffer = nullptr;
    ASSERT_EQ(ZipUtils::ccInflateGZipFile(dir.file("a.gz").c_str(), &buffer), 524288);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 524288), data);
    std::free(buffer);

    // Three full chunks and 17 bytes, so the last read fills only a small part of the buffer.
    const std::string big = pattern(3 * 524288 + 17); // crosses several growth steps
    writeFile(dir.file("b.gz"), gzipCompress(big));
    ASSERT_EQ(ZipUtils::ccInflateGZipFile(dir.file("b.gz").c_str(), &buffer), static_cast<int>(big.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), big.size()), big);
    std::free(buffer);
}

TEST(ZipUtilsGZip, RejectsBadFiles) {
    TempDir dir;
    const std::string gz = gzipCompress(pattern(200000));
    std::string corrupt = gz;
    corrupt[gz.size() / 2] = static_cast<char>(corrupt[gz.size() / 2] ^ 0x5A);
    writeFile(dir.file("truncated.gz"), gz.substr(0, gz.size() / 2));
    writeFile(dir.file("corrupt.gz"), corrupt);
    // A gzip file ends with four bytes of CRC-32 and four of length. Cutting three leaves all the
    // data but an incomplete trailer.
    writeFile(dir.file("nocrc.gz"), gz.substr(0, gz.size() - 3));
    for (const char* name : {"truncated.gz", "corrupt.gz", "nocrc.gz", "missing.gz"}) {
        unsigned char* buffer = reinterpret_cast<unsigned char*>(0x1);
        // A missing file fails in the same way as a damaged one.
        EXPECT_EQ(ZipUtils::ccInflateGZipFile(dir.file(name).c_str(), &buffer), -1) << name;
        EXPECT_EQ(buffer, nullptr) << name;
    }
    unsigned char* buffer = nullptr;
    EXPECT_EQ(ZipUtils::ccInflateGZipFile(nullptr, &buffer), -1);

    // The cap is lowered only after the other cases, so that none of them can fail because of it.
    // The file inflates to one byte more than allowed.
    CapScope cap(100000);
    writeFile(dir.file("big.gz"), gzipCompress(std::string(100001, 'z')));
    EXPECT_EQ(ZipUtils::ccInflateGZipFile(dir.file("big.gz").c_str(), &buffer), -1);
    EXPECT_EQ(buffer, nullptr);
}

// A CCZ container: signature, type, version, reserved, length, zlib data.
std::string ccz(const char* sig, unsigned type, unsigned version, unsigned length,
                const std::string& stream) {
    // The header takes 4 + 2 + 2 + 4 + 4 = 16 bytes. Its numbers are written by hand with the high
    // byte first, so the byte order of the machine plays no part.
    std::string out(sig, 4);
    out += static_cast<char>(type >> 8);
    out += static_cast<char>(type & 0xFF);
    out += static_cast<char>(version >> 8);
    out += static_cast<char>(version & 0xFF);
    out += std::string(4, '\0');
    // The highest byte goes first: a length of 4096 is written as 00 00 10 00.
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((length >> shift) & 0xFF);
    return out + stream;
}

// Containers are written to the resource folder and opened by bare name, so these tests also pass
// through the file lookup that scope sets up. scope comes last because it needs the paths of both
// folders.
class ZipUtilsCCZ : public ::testing::Test {
protected:
    TempDir res;
    TempDir writable;
    filestest::FileUtilsScope scope{res.path(), writable.path()};

    int inflateFile(const std::string& name, const std::string& bytes, std::string* out) {
        writeFile(res.file(name), bytes);
        unsigned char* buffer = reinterpret_cast<unsigned char*>(0x1);
        const int len = ZipUtils::ccInflateCCZFile(name.c_str(), &buffer);
        // A length of 0 would count as success here, since this call reports failure as -1.
        if (len >= 0) {
            out->assign(reinterpret_cast<char*>(buffer), static_cast<size_t>(len));
            std::free(buffer);
        } else {
            EXPECT_EQ(buffer, nullptr);
        }
        return len;
    }
};

TEST_F(ZipUtilsCCZ, AcceptsPlainVersionsUpToTwo) {
    const std::string data = pattern(4096);
    std::string out;
    for (unsigned version : {0u, 1u, 2u}) {
        EXPECT_EQ(inflateFile("a.ccz", ccz("CCZ!", 0, version, 4096, zlibCompress(data)), &out), 4096)
            << version;
        EXPECT_EQ(out, data);
    }
}

TEST_F(ZipUtilsCCZ, RejectsMalformedContainers) {
    const std::string data = pattern(4096);
    const std::string stream = zlibCompress(data);
    // The length in the header must match exactly: the stream gives 4096 bytes, so both 5000 and
    // 4000 are refused. TenBytes ends inside the 16-byte header, and HeaderOnlyNoData has a full
    // header with nothing to inflate.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"Empty", ""},
        {"TenBytes", std::string("CCZ!\0\0\0\0\0\0", 10)},
        {"HeaderOnlyNoData", ccz("CCZ!", 0, 0, 4096, "")},
        {"BadSignature", ccz("CCZ?", 0, 0, 4096, stream)},
        {"Version3", ccz("CCZ!", 0, 3, 4096, stream)},
        {"CompressionType1", ccz("CCZ!", 1, 0, 4096, stream)},
        {"ScrambledVersion1", ccz("CCZp", 0, 1, 4096, stream)},
        {"InflatesShort", ccz("CCZ!", 0, 0, 5000, stream)},
        {"InflatesLong", ccz("CCZ!", 0, 0, 4000, stream)},
        {"TruncatedData", ccz("CCZ!", 0, 0, 4096, stream.substr(0, stream.size() / 2))},
        {"CorruptData", ccz("CCZ!", 0, 0, 4096, "\x78\x9c garbage garbage")},
        {"HugeLength", ccz("CCZ!", 0, 0, 0xFFFFFFFFu, stream)},
    };
    std::string out;
    for (const Case& c : cases) {
        // Each case writes over the same file, so no result may be kept from an earlier one of
        // that name.
        EXPECT_EQ(inflateFile("bad.ccz", c.bytes, &out), -1) << c.name;
    }
    unsigned char* buffer = nullptr;
    EXPECT_EQ(ZipUtils::ccInflateCCZFile("missing.ccz", &buffer), -1);
}

// Sets a fixed key and a fixed block of 1024 words for as long as the object lives.
struct KeyScope {
    KeyScope() {
        const unsigned int key[4] = {0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u};
        std::vector<unsigned int> block(1024);
        for (unsigned i = 0; i < 1024; ++i)
            block[i] = i * 2654435761u;
        ZipUtils::setScrambleKey(key, block.data());
    }
    // Other tests rely on no key being set, so it has to go however the test ends.
    ~KeyScope() { ZipUtils::clearScrambleKey(); }
};

TEST_F(ZipUtilsCCZ, ScrambledContainersNeedTheKey) {
    const std::string data = pattern(9000);
    std::string plain = ccz("CCZp", 0, 0, 9000, zlibCompress(data));
    // Scrambling works on 32-bit words from byte 12 on, so the size is rounded up to a multiple of
    // 4: a size with remainder 1 gets 3 zero bytes and one with remainder 0 gets none. Bytes after
    // the end of the zlib stream do no harm.
    plain.resize(plain.size() + (4 - plain.size() % 4) % 4, '\0'); // whole words after the signature
    std::string out;
    ASSERT_FALSE(ZipUtils::isScrambleKeySet());
    // Without a key the scrambled signature is refused, even though the data behind it is still
    // plain.
    EXPECT_EQ(inflateFile("s.ccz", plain, &out), -1);

    KeyScope key;
    std::string scrambled = plain;
    // The first 12 bytes, signature to reserved field, stay readable. The length field starts at
    // byte 12 and is scrambled along with the data.
    std::vector<unsigned int> words((scrambled.size() - 12) / 4);
    std::memcpy(words.data(), &scrambled[12], words.size() * 4);
    // The decoding call also serves to encode, because combining twice with the same stream gives
    // back the input.
    ASSERT_TRUE(ZipUtils::ccDecodeEncodedPvr(words.data(), static_cast<int>(words.size())));
    std::memcpy(&scrambled[12], words.data(), words.size() * 4);
    // Makes sure that words really changed, so the success below depends on the key.
    ASSERT_NE(scrambled, plain);
    EXPECT_EQ(inflateFile("s.ccz", scrambled, &out), 9000);
    EXPECT_EQ(out, data);
}

TEST(ZipUtilsScramble, WithoutAKeyNothingChanges) {
    std::vector<unsigned int> words(8, 7u);
    // The result is false and the words stay as they were, so a caller can tell that nothing was
    // decoded.
    EXPECT_FALSE(ZipUtils::ccDecodeEncodedPvr(words.data(), 8));
    EXPECT_EQ(words, std::vector<unsigned int>(8, 7u));
}

TEST(ZipUtilsScramble, CoversTheFirst512WordsThenEvery64thAndWrapsTheStream) {
    KeyScope key;
    // Zero data shows the key stream itself where the words are combined.
    const int count = 512 + 64 * 1100;
    // Zero combined with a stream word by exclusive or is that stream word. The 512 + 64 · 1100
    // words use 512 + 1100 = 1612 stream steps, more than the 1024 words of the stream, so it has
    // to wrap.
    std::vector<unsigned int> words(static_cast<size_t>(count), 0u);
    ASSERT_TRUE(ZipUtils::ccDecodeEncodedPvr(words.data(), count));
    int touched = 0;
    for (int i = 0; i < count; ++i) {
        const bool expected = i < 512 || (i - 512) % 64 == 0;
        if (!expected) {
            // A word between the steps of 64 must keep its zero. The message gives the index of
            // the first that did not.
            ASSERT_EQ(words[static_cast<size_t>(i)], 0u) << i;
        } else if (words[static_cast<size_t>(i)] != 0) {
            ++touched;
        }
    }
    // A stream word may be zero by chance and then looks untouched, so the test asks for more than
    // 1500 of the 1612 and not for all of them.
    EXPECT_GT(touched, 1500);
    // Stream word 0 is used by data word 0 and again 1024 stream steps later: word 512 + 64 * 512.
    EXPECT_EQ(words[0], words[512 + 64 * 512]);
    // Data word 512 + 64 · 1023 is stream step 512 + 1023 = 1535, and 1535 - 1024 = 511.
    EXPECT_EQ(words[511], words[512 + 64 * 1023]);
    // The stream is the encrypted block, not the block itself.
    EXPECT_NE(words[1], 1u * 2654435761u);

    // Scrambling twice gives the data back (the combination is exclusive or).
    std::vector<unsigned int> data(2000);
    for (unsigned i = 0; i < data.size(); ++i)
        data[i] = i * 7u + 3u;
    std::vector<unsigned int> copy = data;
    ZipUtils::ccDecodeEncodedPvr(copy.data(), 2000);
    EXPECT_NE(copy, data);
    ZipUtils::ccDecodeEncodedPvr(copy.data(), 2000);
    EXPECT_EQ(copy, data);
}

// Zip archives written with minizip's writer.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
              int method) {
    // The helper returns void because the ASSERT macros leave with a plain return. A failed one
    // ends only this function and not the test that called it.
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const auto& e : entries) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof(info));
        // Method 0 stores the bytes as they are, and the compression level is then 0 too. The
        // steps for each entry are open, write, close, one entry at a time.
        ASSERT_EQ(zipOpenNewFileInZip(zf, e.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                      method ? Z_BEST_COMPRESSION : 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, e.second.data(), static_cast<unsigned>(e.second.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    // Closing writes the central directory, through which readers find the entries, so the archive
    // is complete only after this.
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// Overwrites four bytes in place with the low byte first, as zip headers store numbers: 30100 =
// 0x7594 becomes 94 75 00 00. All four positions must already exist in the string.
void putLE32(std::string* s, size_t at, unsigned int v) {
    for (int i = 0; i < 4; ++i)
        (*s)[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

class ZipEntries : public ::testing::Test {
protected:
    TempDir res;
    TempDir writable;
    filestest::FileUtilsScope scope{res.path(), writable.path()};

    // The text "<null>" tells a failed read from an entry that is there but empty, which gives "".
    std::string read(const std::string& zip, const char* entry, unsigned long* size) {
        unsigned char* buffer = scope.utils()->getFileDataFromZip(zip.c_str(), entry, size);
        std::string out =
            buffer ? std::string(reinterpret_cast<char*>(buffer), *size) : std::string("<null>");
        delete[] buffer;
        return out;
    }
};

TEST_F(ZipEntries, ReadsNamedEntries) {
    const std::string a = pattern(70000);
    writeZip(res.file("pack.zip"), {{"dir/a.txt", a}, {"b.bin", std::string("\0\1\2", 3)}, {"empty", ""}},
             Z_DEFLATED);
    // A start value other than the expected ones shows that the call sets the size itself.
    unsigned long size = 99;
    EXPECT_EQ(read(res.file("pack.zip"), "dir/a.txt", &size), a);
    EXPECT_EQ(size, a.size());
    EXPECT_EQ(read(res.file("pack.zip"), "b.bin", &size), std::string("\0\1\2", 3));
    // An entry of no bytes is a success with a buffer that is not null.
    EXPECT_EQ(read(res.file("pack.zip"), "empty", &size), "");
    EXPECT_EQ(size, 0u);
}

TEST_F(ZipEntries, FailsOnMissingOrDamagedEntries) {
    const std::string a = pattern(30000);
    writeZip(res.file("stored.zip"), {{"a.txt", a}}, 0);
    writeZip(res.file("deflated.zip"), {{"a.txt", a}}, Z_DEFLATED);
    const std::string stored = filestest::readFile(res.file("stored.zip"));
    const std::string deflated = filestest::readFile(res.file("deflated.zip"));

    // A flipped byte in stored data reads whole but fails the CRC check.
    std::string badCrc = stored;
    // The local header takes 30 bytes and the name a.txt another 5, so this is byte 100 of the
    // data. Stored data passes through no decoder that could notice the change.
    badCrc[30 + 5 + 100] = static_cast<char>(badCrc[30 + 5 + 100] ^ 1);
    // Sizes raised in both headers: the entry inflates short of what the headers promise.
    std::string longer = deflated;
    // The first local header starts at 0 and holds the uncompressed size at offset 22.
    putLE32(&longer, 22, static_cast<unsigned>(a.size() + 100));
    // The directory comes after the compressed data, at no fixed position, so its header is found
    // by its signature. The same size stands at offset 24 in it. The two have to agree, or the
    // entry would be refused before any data is read.
    const size_t central = longer.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    putLE32(&longer, central + 24, static_cast<unsigned>(a.size() + 100));

    // NoCentralDirectory loses the last 22 bytes, the closing record that tells where the
    // directory starts. WrongCase shows that entry names are compared with regard to case.
    struct Case {
        const char* name;
        std::string bytes;
        const char* entry;
    } cases[] = {
        {"MissingEntry", deflated, "b.txt"},
        {"WrongCase", deflated, "A.TXT"},
        {"Empty", "", "a.txt"},
        {"Garbage", "PK\x03\x04 not really a zip archive", "a.txt"},
        {"TruncatedArchive", deflated.substr(0, deflated.size() / 2), "a.txt"},
        {"NoCentralDirectory", deflated.substr(0, deflated.size() - 22), "a.txt"},
        {"BadCrc", badCrc, "a.txt"},
        {"ShortEntry", longer, "a.txt"},
    };
    for (const Case& c : cases) {
        writeFile(res.file("case.zip"), c.bytes);
        unsigned long size = 99;
        EXPECT_EQ(read(res.file("case.zip"), c.entry, &size), "<null>") << c.name;
        // A failed read must also set the size to 0, so it cannot be taken for 99 bytes.
        EXPECT_EQ(size, 0u) << c.name;
    }
    unsigned long size = 99;
    EXPECT_EQ(read(res.file("missing.zip"), "a.txt", &size), "<null>");
    EXPECT_EQ(scope.utils()->getFileDataFromZip("", "a.txt", &size), nullptr);
    EXPECT_EQ(scope.utils()->getFileDataFromZip(nullptr, "a.txt", &size), nullptr);
    EXPECT_EQ(scope.utils()->getFileDataFromZip(res.file("deflated.zip").c_str(), nullptr, &size), nullptr);

    // The cap covers zip entries too: the archive is undamaged, but its entry has 30000 bytes.
    CapScope cap(1000);
    EXPECT_EQ(read(res.file("deflated.zip"), "a.txt", &size), "<null>");
}

} // namespace
