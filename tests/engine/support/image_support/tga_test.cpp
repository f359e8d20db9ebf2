/*
 * Builds TGA files byte by byte, loads them through the engine's TGA reader and checks the status,
 * the picture fields and the decoded bytes. A header struct and a body string are joined into one
 * file, the fixture writes it to a temporary folder and loads it by name, and the result is held
 * in a smart pointer that frees it. The later cases feed cut, oversized and unsupported files, and
 * the last test calls the header reader and the row flip directly on memory.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/files_test_support.h"
#include "platform/CCImage.h"
#include "support/image_support/TGAlib.h"

using namespace engine;
using filestest::FileUtilsScope;
using filestest::TempDir;

namespace {

typedef std::vector<unsigned char> Bytes;

// The defaults describe an uncompressed 2 x 2 picture of 24-bit pixels, with no id and no colour
// map, so a test sets only what it varies. One case below fills the struct by position, so the
// order of the first three fields matters.
struct TGAHeader {
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t type = 2;
    uint16_t mapLength = 0;
    uint8_t mapDepth = 0;
    uint16_t width = 2;
    uint16_t height = 2;
    uint8_t depth = 24;
    uint8_t descriptor = 0;
};

// Lays the header out in its 18 bytes, with two-byte numbers low byte first: a width of 40000 is
// 0x9C40 and is stored as 0x40, 0x9C. Offsets that are not set here, the colour map start and the
// picture origin, stay zero.
std::string tga(const TGAHeader& h, const std::string& body) {
    std::string out(18, '\0');
    out[0] = static_cast<char>(h.idLength);
    out[1] = static_cast<char>(h.colorMapType);
    out[2] = static_cast<char>(h.type);
    out[5] = static_cast<char>(h.mapLength & 0xFF);
    out[6] = static_cast<char>(h.mapLength >> 8);
    out[7] = static_cast<char>(h.mapDepth);
    out[12] = static_cast<char>(h.width & 0xFF);
    out[13] = static_cast<char>(h.width >> 8);
    out[14] = static_cast<char>(h.height & 0xFF);
    out[15] = static_cast<char>(h.height >> 8);
    out[16] = static_cast<char>(h.depth);
    out[17] = static_cast<char>(h.descriptor);
    return out + body;
}

// Takes ints so that values above 127 can be listed without a narrowing error; zero bytes are
// kept, as the string is built by length.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

struct TGADeleter {
    void operator()(CCTGAImage* p) const { tgaDestroy(p); }
};
typedef std::unique_ptr<CCTGAImage, TGADeleter> TGAPtr;

// The folder is declared before the file scope because the scope is built from its path, and it is
// destroyed after it for the same reason.
class TGATest : public ::testing::Test {
protected:
    TGATest() : m_files(m_dir.path(), m_dir.path() + "writable/") {}

    // Writes the file first and then loads it by its bare name, which is found through the file
    // scope. Using a name again overwrites the earlier file.
    TGAPtr load(const std::string& name, const std::string& content) {
        filestest::writeFile(m_dir.file(name), content);
        return TGAPtr(tgaLoad(name.c_str()));
    }

    // Needs a picture with non-null data and a depth in whole bytes: 2 x 2 at 24 bits gives 2 * 2
    // * 3 = 12 bytes.
    static Bytes pixels(const CCTGAImage* info) {
        const size_t n = static_cast<size_t>(info->width) * info->height * (info->pixelDepth / 8);
        return Bytes(info->imageData, info->imageData + n);
    }

    TempDir m_dir;
    FileUtilsScope m_files;
};

// 2 x 2 BGR pixels, bottom row first: blue, green / red, white.
const std::string kBGR = bytes({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
// The same pixels with the first and third byte of each swapped, in the same row order.
const Bytes kRGB = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};

TEST_F(TGATest, TrueColourPixelsLoadAsRGBFromTheBottomRowUp) {
    TGAPtr info = load("a.tga", tga(TGAHeader{}, kBGR));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, TGA_OK);
    EXPECT_EQ(info->type, 2);
    EXPECT_EQ(info->pixelDepth, 24);
    EXPECT_EQ(info->flipped, 0);
    EXPECT_EQ(pixels(info.get()), kRGB);

    // One byte short of 18 + 12.
    info = load("short.tga", tga(TGAHeader{}, kBGR.substr(0, 11)));
    // The header is complete, so a picture object still comes back and the failure shows only in
    // its status.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, TGA_ERROR_READING_FILE);
}

TEST_F(TGATest, ImageIdAndColourMapAreSkipped) {
    TGAHeader h;
    h.idLength = 5;
    TGAPtr info = load("id.tga", tga(h, "IDENT" + kBGR));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, TGA_OK);
    EXPECT_EQ(pixels(info.get()), kRGB);

    // A colour map that true-colour pixels do not use: 3 entries of 24 bits.
    h.idLength = 2;
    h.colorMapType = 1;
    h.mapLength = 3;
    h.mapDepth = 24;
    // Three entries of 24 bits take 9 bytes after the two of the id. The 0x7F filler occurs
    // nowhere in the expected pixels, so a skip of the wrong length would show.
    info = load("map.tga", tga(h, "ID" + std::string(9, '\x7F') + kBGR));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, TGA_OK);
    EXPECT_EQ(pixels(info.get()), kRGB);
}

TEST_F(TGATest, TopOriginPicturesComeBackFlippedToBottomUp) {
    TGAHeader h;
    // Bit 0x20 says that the first row in the file is the top one.
    h.descriptor = 0x20;
    TGAPtr info = load("top.tga", tga(h, kBGR));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, TGA_OK);
    EXPECT_EQ(info->flipped, 0);
    // The rows change places but the pixels within a row do not: blue, green / red, white becomes
    // red, white / blue, green.
    const Bytes reversed = {255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0};
    EXPECT_EQ(pixels(info.get()), reversed);
}

TEST_F(TGATest, GreyscaleAndAlphaDepths) {
    TGAHeader grey;
    grey.type = 3;
    grey.depth = 8;
    TGAPtr info = load("grey.tga", tga(grey, bytes({1, 2, 3, 4})));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, TGA_OK);
    EXPECT_EQ(pixels(info.get()), (Bytes{1, 2, 3, 4}));

    TGAHeader bgra;
    bgra.width = 1;
    bgra.height = 1;
    bgra.depth = 32;
    info = load("bgra.tga", tga(bgra, bytes({10, 20, 30, 40})));
    ASSERT_TRUE(info);
    // Blue and red are swapped while alpha stays in the fourth byte.
    EXPECT_EQ(pixels(info.get()), (Bytes{30, 20, 10, 40}));

    // Sizes are unsigned: 40000 pixels wide is a width, not a negative number.
    TGAHeader wide;
    wide.type = 3;
    wide.depth = 8;
    wide.width = 40000;
    wide.height = 1;
    info = load("wide.tga", tga(wide, std::string(40000, '\x05')));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, TGA_OK);
    EXPECT_EQ(info->width, 40000);
    // The last pixel shows that the whole row was read; as a signed 16-bit number the width would
    // be -25536.
    EXPECT_EQ(info->imageData[39999], 5);
}

// The low seven bits of a packet byte hold the pixel count less one, and the high bit marks a run.
// In a picture 3 pixels wide the run of four also crosses from the first row into the second.
TEST_F(TGATest, RunLengthPackets) {
    TGAHeader h;
    h.type = 10;
    h.width = 3;
    h.height = 2;
    // A run of four (0x83) and a raw packet of two (0x01).
    TGAPtr info = load("rle.tga", tga(h, bytes({0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9})));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, TGA_OK);
    EXPECT_EQ(pixels(info.get()), (Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4, 9, 8, 7}));

    // The stream ends after the run: the rest stays zero.
    info = load("rle-short.tga", tga(h, bytes({0x83, 1, 2, 3, 0x01, 4})));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, TGA_OK);
    EXPECT_EQ(pixels(info.get()), (Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 0, 0, 0, 0, 0, 0}));

    // Packets that promise more pixels than the picture has stop at its end.
    info = load("rle-long.tga", tga(h, bytes({0xFF, 1, 2, 3})));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, TGA_OK);
    // 0xFF promises 128 pixels where the picture holds 6. Byte 17 is the last of its 18, and holds
    // the 1 that came first in the BGR pixel.
    EXPECT_EQ(pixels(info.get())[17], 1);
}

TEST_F(TGATest, MalformedFilesGetTheirStatusWithoutCrashing) {
    TGAHeader indexed;
    indexed.type = 1;
    TGAHeader rleGrey;
    rleGrey.type = 11;
    TGAHeader unknown;
    unknown.type = 9;
    TGAHeader zeroWidth;
    zeroWidth.width = 0;
    TGAHeader zeroHeight;
    zeroHeight.height = 0;
    TGAHeader depth15;
    depth15.depth = 15;
    TGAHeader depth0;
    depth0.depth = 0;
    TGAHeader depth40;
    depth40.depth = 40;
    // 65535 * 65535 * 4 is 17179344900 bytes, which does not fit in 32 bits, so the size has to be
    // worked out in a wider type before it can be refused.
    TGAHeader huge;
    huge.width = 65535;
    huge.height = 65535;
    huge.depth = 32;
    TGAHeader hugeRle = huge;
    hugeRle.type = 10;
    TGAHeader longId;
    longId.idLength = 255;
    // Announces 65535 * 4 = 262140 bytes of colour map in front of only 12 bytes of pixels.
    TGAHeader longMap;
    longMap.colorMapType = 1;
    longMap.mapLength = 65535;
    longMap.mapDepth = 32;
    TGAHeader rleTruncatedPixel;
    rleTruncatedPixel.type = 10;

    struct Case {
        const char* name;
        std::string content;
        int status;
    };
    // Uncompressed pixels that run out are a reading error, but a run-length stream that runs out
    // still counts as loaded. That is why the last two cases expect TGA_OK, even where an id of 10
    // bytes goes past a body of 2.
    const Case cases[] = {
        {"two bytes", std::string(2, '\0'), TGA_ERROR_MEMORY},
        {"header cut at 17", tga(TGAHeader{}, "").substr(0, 17), TGA_ERROR_MEMORY},
        {"colour-mapped", tga(indexed, kBGR), TGA_ERROR_INDEXED_COLOR},
        {"run-length greyscale", tga(rleGrey, kBGR), TGA_ERROR_COMPRESSED_FILE},
        {"unknown type", tga(unknown, kBGR), TGA_ERROR_COMPRESSED_FILE},
        {"width 0", tga(zeroWidth, kBGR), TGA_ERROR_MEMORY},
        {"height 0", tga(zeroHeight, kBGR), TGA_ERROR_MEMORY},
        {"15-bit pixels", tga(depth15, kBGR), TGA_ERROR_MEMORY},
        {"0-bit pixels", tga(depth0, kBGR), TGA_ERROR_MEMORY},
        {"40-bit pixels", tga(depth40, kBGR), TGA_ERROR_MEMORY},
        {"16 GiB of pixels announced", tga(huge, kBGR), TGA_ERROR_MEMORY},
        {"16 GiB of run-length pixels announced", tga(hugeRle, bytes({0xFF, 1, 2, 3, 4})), TGA_ERROR_MEMORY},
        {"id longer than the file", tga(longId, kBGR), TGA_ERROR_READING_FILE},
        {"colour map longer than the file", tga(longMap, kBGR), TGA_ERROR_READING_FILE},
        {"header only", tga(TGAHeader{}, ""), TGA_ERROR_READING_FILE},
        {"run-length pixel cut", tga(rleTruncatedPixel, bytes({0x83, 1})), TGA_OK},
        {"run-length id past the end", tga(TGAHeader{10, 0, 10}, bytes({1, 2})), TGA_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGAPtr info = load("bad.tga", c.content);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->status, c.status);
        if (c.status != TGA_OK) {
            // Only a reading error leaves a pixel buffer behind, since it arises after the buffer
            // was made; the other failures come back without one.
            EXPECT_EQ(info->imageData == nullptr, c.status != TGA_ERROR_READING_FILE);
        }
    }

    // With no file, an empty file or no name there is no picture object at all, unlike the
    // two-byte file above, which gets one with a status.
    EXPECT_FALSE(TGAPtr(tgaLoad("missing.tga")));
    EXPECT_FALSE(load("empty.tga", ""));
    EXPECT_FALSE(TGAPtr(tgaLoad(nullptr)));
    // The smart pointer does not call its deleter for null, so this case is called directly.
    tgaDestroy(nullptr);
}

TEST_F(TGATest, HeaderAndFlipWorkOnTheirOwn) {
    CCTGAImage info = {};
    const std::string header = tga(TGAHeader{}, "");
    // One byte short is refused, yet the width is already filled in, as it lies at offsets 12 and
    // 13.
    EXPECT_FALSE(tgaLoadHeader(reinterpret_cast<const unsigned char*>(header.data()), 17, &info));
    EXPECT_EQ(info.width, 2);
    EXPECT_TRUE(tgaLoadHeader(reinterpret_cast<const unsigned char*>(header.data()), 18, &info));

    unsigned char rows[] = {1, 2, 3, 4, 5, 6};
    // Three rows of two grey pixels, marked as flipped. The data is a local array, so this picture
    // must not be handed to tgaDestroy.
    CCTGAImage picture = {TGA_OK, 3, 8, 2, 3, rows, 1};
    tgaFlipImage(&picture);
    EXPECT_EQ(picture.flipped, 0);
    // The outer rows change places, the middle one stays, and the flag is cleared.
    EXPECT_EQ(Bytes(rows, rows + 6), (Bytes{5, 6, 3, 4, 1, 2}));
}

} // namespace
