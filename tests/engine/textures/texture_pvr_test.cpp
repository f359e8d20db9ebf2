/*
 * Feeds hand-built PVR files to CCTexturePVR and checks the result from header parsing to drawn
 * pixels. Some tests call the two unpack methods on bytes in memory and look at level lengths,
 * offsets, flags and formats. The others write a file to the fixture's folder and go through
 * create() and initWithPVRFile(), which also undo the CCZ or gzip wrapper and upload to GL. The
 * writers pvr2() and pvr3() put sizes and lengths into the header as told, without comparing them
 * with the pixel bytes, so one valid file can be bent into many broken ones.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CCConfiguration.h"
#include "support/texture_test_support.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTexturePVR.h"

using namespace engine;
using engine::test::colorNear;
using engine::test::readPixel;
using engine::test::RGBA;
using texturetest::bytesOf;
using texturetest::expand;
using texturetest::pvr2;
using texturetest::pvr3;
using texturetest::pvr3Format;
using texturetest::TextureGLTest;

namespace {

// Adds parse-only helpers to the GL fixture. They take their string by value, so each call hands
// the loader a private, writable buffer that outlives the loader made inside levels().
class TexturePVRTest : public TextureGLTest {
protected:
    // Parses in-memory bytes with a fresh loader; the level lengths, or an empty list when it does not parse.
    static std::vector<unsigned int> levelsV2(std::string bytes) {
        return levels(bytes, [](CCTexturePVR* pvr, unsigned char* d, unsigned int n) {
            return pvr->unpackPVRv2Data(d, n);
        });
    }
    // When offsets is given, each level's start, counted from the first byte of the file, is
    // appended to it. The vector is not cleared first, so pass an empty one.
    static std::vector<unsigned int> levelsV3(std::string bytes, std::vector<size_t>* offsets = nullptr) {
        return levels(
            bytes,
            [](CCTexturePVR* pvr, unsigned char* d, unsigned int n) { return pvr->unpackPVRv3Data(d, n); },
            offsets);
    }

    // Shared body of levelsV2 and levelsV3; Parse is a template parameter because each caller
    // passes its own lambda type. An empty result can mean a refused file or a file without
    // levels, and the two cannot be told apart here.
    template <typename Parse>
    static std::vector<unsigned int> levels(std::string& bytes, Parse parse,
                                            std::vector<size_t>* offsets = nullptr) {
        CCTexturePVR* pvr = new CCTexturePVR();
        // The level addresses point into this buffer, so the string must not be resized or
        // destroyed before the loop below has read them.
        unsigned char* data = reinterpret_cast<unsigned char*>(&bytes[0]);
        std::vector<unsigned int> out;
        if (parse(pvr, data, static_cast<unsigned int>(bytes.size()))) {
            for (unsigned int i = 0; i < pvr->getNumberOfMipmaps(); ++i) {
                out.push_back(pvr->getMipmaps()[i].len);
                // Subtracting the buffer start turns the pointer into a file offset that a test
                // can state as a plain number.
                if (offsets)
                    offsets->push_back(static_cast<size_t>(pvr->getMipmaps()[i].address - data));
            }
        }
        // The mipmap table is read through the loader, so the loader is released only after the
        // lengths and offsets have been copied out.
        pvr->release();
        return out;
    }
};

// Pixel bytes whose values don't matter but do vary: each is 7 more than the last, wrapped to a
// byte, so seed 1 gives 1, 8, 15 and so on. As 7 is odd, no value repeats within 256 bytes.
std::string filler(size_t n, unsigned char seed = 1) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>(seed + i * 7);
    return out;
}

// A version 2 header as written by pvr2() states only a total data length, so the loader finds the
// number of levels by halving the size and slicing until the bytes run out. The expected lists pin
// down that arithmetic, including a last level that is cut short.
TEST_F(TexturePVRTest, VersionTwoSlicesLevelsWithAtLeastTwoBlocksPerAxis) {
    using Levels = std::vector<unsigned int>;
    // 4 x 4 RGBA 8888: 64 bytes, then 2 x 2 = 16, then 1 x 1 counted as 2 x 2 and cut to what remains.
    EXPECT_EQ(levelsV2(pvr2(4, 4, 0x12, 64, filler(64))), (Levels{64}));
    EXPECT_EQ(levelsV2(pvr2(4, 4, 0x12, 80, filler(80))), (Levels{64, 16}));
    // The third level would take 2 x 2 x 4 = 16 bytes, but 84 - 64 - 16 leaves 4, so its length is
    // 4.
    EXPECT_EQ(levelsV2(pvr2(4, 4, 0x12, 84, filler(84))), (Levels{64, 16, 4}));
    // RGB 565: two bytes a pixel.
    EXPECT_EQ(levelsV2(pvr2(4, 2, 0x13, 16 + 8 + 8, filler(32))), (Levels{16, 8, 8}));
    // No data, no levels (and the header's length may not reach past the file).
    EXPECT_EQ(levelsV2(pvr2(4, 4, 0x12, 0, "")), (Levels{}));
    // The header promises 65 bytes and 64 follow. The file is refused as a whole; it does not fall
    // back to the one level that would fit.
    EXPECT_EQ(levelsV2(pvr2(4, 4, 0x12, 65, filler(64))), (Levels{}));
    // 1 x 1 levels of 16 bytes each: the 17th level is one too many.
    EXPECT_EQ(levelsV2(pvr2(1, 1, 0x12, 16 * 16, filler(256))).size(), 16u);
    // Running over the limit of 16 levels gives an empty list, not the first 16 levels.
    EXPECT_EQ(levelsV2(pvr2(1, 1, 0x12, 16 * 17, filler(272))), (Levels{}));
}

// Here the header states the level count, so unlike version 2 the list has that many entries even
// when the data ends early. Levels use their true size: the 1 x 1 level is 4 bytes, not 16.
TEST_F(TexturePVRTest, VersionThreeReadsItsLevelsAfterTheMetadata) {
    using Levels = std::vector<unsigned int>;
    const auto rgba = pvr3Format("rgba", 8, 8, 8, 8);
    std::vector<size_t> offsets;
    EXPECT_EQ(levelsV3(pvr3(rgba, 4, 4, 3, filler(84), 0, std::string(15, 'm')), &offsets),
              (Levels{64, 16, 4}));
    // The header is 52 bytes and the metadata 15, so level 0 starts at 67, level 1 at 67 + 64 =
    // 131 and level 2 at 131 + 16 = 147.
    EXPECT_EQ(offsets, (std::vector<size_t>{67, 131, 147}));
    // Levels past the end of the data come out short (and are dropped at upload).
    EXPECT_EQ(levelsV3(pvr3(rgba, 4, 4, 3, filler(70))), (Levels{64, 6, 0}));
    EXPECT_EQ(levelsV3(pvr3(rgba, 4, 4, 17, filler(84))), (Levels{}));
    // Metadata reaching past the end of the file.
    std::string bad = pvr3(rgba, 4, 4, 1, filler(64));
    // Byte 48 is the low byte of the metadata size, which becomes 128. The pixels would then start
    // at 52 + 128 = 180 in a file of 116 bytes.
    bad[48] = static_cast<char>(0x80);
    EXPECT_EQ(levelsV3(bad), (Levels{}));
}

// Parses two files with one loader, so the second half also shows that a new parse replaces the
// flags and format left by the first.
TEST_F(TexturePVRTest, VersionThreeFlagsAndFormatRows) {
    CCTexturePVR* pvr = new CCTexturePVR();
    // The format names are padded with explicit zeros because pvr3Format() takes an array of
    // exactly five chars, the last being the terminator. The final argument, 2, is the header's
    // flags word and is what turns both premultiplied results on.
    std::string bytes = pvr3(pvr3Format("la\0\0", 8, 8, 0, 0), 2, 2, 1, filler(8), 2);
    ASSERT_TRUE(pvr->unpackPVRv3Data(reinterpret_cast<unsigned char*>(&bytes[0]),
                                     static_cast<unsigned int>(bytes.size())));
    EXPECT_TRUE(pvr->hasPremultipliedAlpha());
    EXPECT_TRUE(pvr->isForcedPremultipliedAlpha());
    EXPECT_TRUE(pvr->hasAlpha());
    EXPECT_EQ(pvr->getFormat(), kCCTexture2DPixelFormat_AI88);
    EXPECT_EQ(pvr->getPixelFormatInfo()->type, static_cast<GLenum>(GL_UNSIGNED_BYTE));

    // The flags word is now 1, a non-zero value that must not count as premultiplied. With no
    // alpha channel in the format, hasAlpha() has to go back to false as well.
    bytes = pvr3(pvr3Format("rgb\0", 5, 6, 5, 0), 2, 2, 1, filler(8), 1);
    ASSERT_TRUE(pvr->unpackPVRv3Data(reinterpret_cast<unsigned char*>(&bytes[0]),
                                     static_cast<unsigned int>(bytes.size())));
    EXPECT_FALSE(pvr->hasPremultipliedAlpha());
    EXPECT_FALSE(pvr->hasAlpha());
    EXPECT_EQ(pvr->getFormat(), kCCTexture2DPixelFormat_RGB565);
    pvr->release();
}

TEST_F(TexturePVRTest, PVRTCIsNotSearchedWithoutDeviceSupport) {
    // The refusals below are right only while the configuration reports no PVRTC support, so the
    // test stops here if the GL in use has it.
    ASSERT_FALSE(CCConfiguration::sharedConfiguration()->supportsPVRTC());
    CCTexturePVR* pvr = new CCTexturePVR();
    std::string v2 = pvr2(8, 8, 0x19, 32, filler(32));
    // The format is built directly because pvr3Format() packs channel letters and bit counts. Here
    // the high word is zero, so the format gives no bits per channel.
    std::string v3 = pvr3(texturetest::PVR3Format{3, 0}, 8, 8, 1, filler(32));
    EXPECT_FALSE(
        pvr->unpackPVRv2Data(reinterpret_cast<unsigned char*>(&v2[0]), static_cast<unsigned int>(v2.size())));
    EXPECT_FALSE(
        pvr->unpackPVRv3Data(reinterpret_cast<unsigned char*>(&v3[0]), static_cast<unsigned int>(v3.size())));
    pvr->release();
}

// One 2 x 2 picture in every uncompressed format: four texels as stored, and the colours they draw.
struct FormatCase {
    const char* name;
    std::string file;     // complete PVR file (plain)
    unsigned int mipmaps; // levels after loading
    CCTexture2DPixelFormat format;
    std::vector<RGBA> drawn; // top row first
};

// Builds the table, with most formats once per container version so that both header readers must
// reach the same pixel format and colours. Each picture uses four different texels, so swapped
// channels, rows or columns change what is drawn.
std::vector<FormatCase> formatCases() {
    std::vector<FormatCase> cases;
    const std::vector<RGBA> quad = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {40, 80, 120, 255}};
    const std::string rgba = bytesOf(quad);
    // RGBA 8888 with its full chain (2 x 2 and 1 x 1).
    cases.push_back({"v2 rgba8888", pvr2(2, 2, 0x12, 20, rgba + bytesOf({{7, 7, 7, 255}})), 2,
                     kCCTexture2DPixelFormat_RGBA8888, quad});
    cases.push_back({"v3 rgba8888", pvr3(pvr3Format("rgba", 8, 8, 8, 8), 2, 2, 1, rgba), 1,
                     kCCTexture2DPixelFormat_RGBA8888, quad});

    // RGBA 4444 values as 16-bit words (native little-endian bytes).
    auto words = [](std::vector<uint16_t> values) {
        std::string out;
        for (uint16_t v : values) {
            out.push_back(static_cast<char>(v & 0xFF));
            out.push_back(static_cast<char>(v >> 8));
        }
        return out;
    };
    // Red sits in the top four bits and alpha in the lowest. The word 0x1234 thus holds 1, 2, 3
    // and 4, which expand to 17, 34, 51 and 68; four different small values catch a wrong channel
    // order that pure colours could hide.
    const std::vector<RGBA> q4444 = {{255, 0, 0, 255},
                                     {0, 255, 0, 255},
                                     {0, 0, 255, 255},
                                     {expand(1, 4), expand(2, 4), expand(3, 4), expand(4, 4)}};
    cases.push_back({"v2 rgba4444", pvr2(2, 2, 0x10, 8, words({0xF00F, 0x0F0F, 0x00FF, 0x1234})), 1,
                     kCCTexture2DPixelFormat_RGBA4444, q4444});
    cases.push_back({"v3 rgba4444",
                     pvr3(pvr3Format("rgba", 4, 4, 4, 4), 2, 2, 1, words({0xF00F, 0x0F0F, 0x00FF, 0x1234})),
                     1, kCCTexture2DPixelFormat_RGBA4444, q4444});
    // The third texel has its single alpha bit clear (0x003E is five blue bits above a 0), yet its
    // blue is still expected, because the fixture sets the blend function to GL_ONE, GL_ZERO and
    // alpha scales nothing.
    const std::vector<RGBA> q5551 = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 0}, {expand(1, 5), expand(2, 5), expand(3, 5), 255}};
    const std::string w5551 = words({0xF801, 0x07C1, 0x003E, (1 << 11) | (2 << 6) | (3 << 1) | 1});
    cases.push_back({"v2 rgba5551", pvr2(2, 2, 0x11, 8, w5551), 1, kCCTexture2DPixelFormat_RGB5A1, q5551});
    cases.push_back({"v3 rgba5551", pvr3(pvr3Format("rgba", 5, 5, 5, 1), 2, 2, 1, w5551), 1,
                     kCCTexture2DPixelFormat_RGB5A1, q5551});
    // Green has six bits and the others five, so the last texel's green 2 expands to 8 while blue
    // 3 expands to 25.
    const std::vector<RGBA> q565 = {{255, 0, 0, 255},
                                    {0, 255, 0, 255},
                                    {0, 0, 255, 255},
                                    {expand(1, 5), expand(2, 6), expand(3, 5), 255}};
    const std::string w565 = words({0xF800, 0x07E0, 0x001F, (1 << 11) | (2 << 5) | 3});
    cases.push_back({"v2 rgb565", pvr2(2, 2, 0x13, 8, w565), 1, kCCTexture2DPixelFormat_RGB565, q565});
    cases.push_back({"v3 rgb565", pvr3(pvr3Format("rgb\0", 5, 6, 5, 0), 2, 2, 1, w565), 1,
                     kCCTexture2DPixelFormat_RGB565, q565});

    // RGB 888: 6 bytes a row, uploaded with alignment 1.
    const std::string rgb888 = std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x0A\x14\x1E", 12);
    const std::vector<RGBA> q888 = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 255}};
    cases.push_back({"v2 rgb888", pvr2(2, 2, 0x15, 12, rgb888), 1, kCCTexture2DPixelFormat_RGB888, q888});
    cases.push_back({"v3 rgb888", pvr3(pvr3Format("rgb\0", 8, 8, 8, 0), 2, 2, 1, rgb888), 1,
                     kCCTexture2DPixelFormat_RGB888, q888});

    // The same four bytes serve two formats: as alpha they draw black with varying alpha, as
    // intensity they draw opaque greys. A mix-up of the two formats therefore fails on every
    // texel.
    const std::string one = std::string("\x10\x80\xC0\xFF", 4);
    const std::vector<RGBA> a8 = {{0, 0, 0, 0x10}, {0, 0, 0, 0x80}, {0, 0, 0, 0xC0}, {0, 0, 0, 0xFF}};
    cases.push_back({"v2 a8", pvr2(2, 2, 0x1B, 4, one), 1, kCCTexture2DPixelFormat_A8, a8});
    cases.push_back(
        {"v3 a8", pvr3(pvr3Format("a\0\0\0", 8, 0, 0, 0), 2, 2, 1, one), 1, kCCTexture2DPixelFormat_A8, a8});
    const std::vector<RGBA> i8 = {
        {0x10, 0x10, 0x10, 255}, {0x80, 0x80, 0x80, 255}, {0xC0, 0xC0, 0xC0, 255}, {255, 255, 255, 255}};
    cases.push_back({"v2 i8", pvr2(2, 2, 0x16, 4, one), 1, kCCTexture2DPixelFormat_I8, i8});
    cases.push_back(
        {"v3 l8", pvr3(pvr3Format("l\0\0\0", 8, 0, 0, 0), 2, 2, 1, one), 1, kCCTexture2DPixelFormat_I8, i8});
    // Pairs of luminance, then alpha: 0x80 0x40 is a mid grey with alpha 0x40.
    const std::string la = std::string("\x10\xFF\x80\x40\xC0\x00\xFF\x80", 8);
    const std::vector<RGBA> ai88 = {
        {0x10, 0x10, 0x10, 0xFF}, {0x80, 0x80, 0x80, 0x40}, {0xC0, 0xC0, 0xC0, 0}, {255, 255, 255, 0x80}};
    cases.push_back({"v2 ai88", pvr2(2, 2, 0x17, 8, la), 1, kCCTexture2DPixelFormat_AI88, ai88});
    cases.push_back({"v3 la88", pvr3(pvr3Format("la\0\0", 8, 8, 0, 0), 2, 2, 1, la), 1,
                     kCCTexture2DPixelFormat_AI88, ai88});
    return cases;
}

// Takes every table row through three wrappings and two entry points: create() for level count,
// format and GL name, then initWithPVRFile() for the pixels.
TEST_F(TexturePVRTest, UncompressedFormatsLoadPlainCczAndGzipAndDrawTheirTexels) {
    int n = 0;
    for (const FormatCase& c : formatCases()) {
        struct Wrapped {
            std::string name;
            std::string bytes;
        };
        // The counter gives each row its own file names, so no row can read a file written for
        // another.
        const std::string base = "t" + std::to_string(n++);
        // The reader is chosen on the lower-cased path.
        const Wrapped wrapped[] = {{base + ".pvr", c.file},
                                   {base + ".pvr.ccz", texturetest::ccz(c.file)},
                                   {base + ".PVR.GZ", texturetest::gzip(c.file)}};
        for (const Wrapped& w : wrapped) {
            SCOPED_TRACE(std::string(c.name) + " as " + w.name);
            const std::string file = write(w.name, w.bytes);
            // The object from create() is not released here, while the texture made with new below
            // is.
            CCTexturePVR* pvr = CCTexturePVR::create(file.c_str());
            ASSERT_NE(pvr, nullptr);
            EXPECT_EQ(pvr->getNumberOfMipmaps(), c.mipmaps);
            EXPECT_EQ(pvr->getFormat(), c.format);
            EXPECT_NE(pvr->getName(), 0u);

            CCTexture2D* texture = new CCTexture2D();
            ASSERT_TRUE(texture->initWithPVRFile(file.c_str()));
            EXPECT_EQ(texture->hasMipmaps(), c.mipmaps > 1);
            // Clearing to transparent black first means that a texel which was not drawn reads as
            // zero and not as the previous case's picture.
            engine::test::clearTo(0, 0, 0, 0);
            drawAt(texture, 3, 3);
            const std::vector<RGBA> drawn = readTopDown(3, 3, 2, 2);
            for (size_t i = 0; i < 4; ++i) {
                // The tolerance of 1 allows for rounding when GL widens 4, 5 or 6 bit channels to
                // 8 bits.
                EXPECT_TRUE(colorNear(drawn[i], c.drawn[i], 1)) << "texel " << i;
            }
            texture->release();
        }
    }
}

// Parsing alone keeps short levels in its list with reduced lengths, as the version 3 test shows.
// create() goes further and leaves them out, so these counts are lower than the number of levels
// sliced or announced.
TEST_F(TexturePVRTest, ShortLevelsAreDroppedBeforeUpload) {
    // 4 x 4 RGBA: level 1 has 6 of its 16 bytes, so only level 0 reaches GL.
    std::string file = write("short1.pvr", pvr2(4, 4, 0x12, 70, filler(70)));
    CCTexturePVR* pvr = CCTexturePVR::create(file.c_str());
    ASSERT_NE(pvr, nullptr);
    EXPECT_EQ(pvr->getNumberOfMipmaps(), 1u);

    // Version 3 with three levels announced: the 1 x 1 level has 2 of its 4 bytes.
    file = write("short2.pvr", pvr3(pvr3Format("rgba", 8, 8, 8, 8), 4, 4, 3, filler(82)));
    pvr = CCTexturePVR::create(file.c_str());
    ASSERT_NE(pvr, nullptr);
    EXPECT_EQ(pvr->getNumberOfMipmaps(), 2u);

    // RGB 888 1 x 1 reads 3 bytes though the level is counted as 12: 3 are enough.
    file = write("rgb1.pvr", pvr2(1, 1, 0x15, 3, "\x01\x02\x03"));
    pvr = CCTexturePVR::create(file.c_str());
    ASSERT_NE(pvr, nullptr);
    EXPECT_EQ(pvr->getNumberOfMipmaps(), 1u);
}

// Every case must fail in the same way through both entry points: no object, no texture name and
// no pending GL error. Most inputs start from a good file with one thing changed, so that the
// named defect is the reason for the failure.
TEST_F(TexturePVRTest, MalformedContainersFailWithoutCrashing) {
    const auto rgba = pvr3Format("rgba", 8, 8, 8, 8);
    const std::string good2 = pvr2(4, 4, 0x12, 64, filler(64));
    const std::string good3 = pvr3(rgba, 4, 4, 1, filler(64));
    std::string badTag = good2;
    // Offset 44 is the first byte of the version 2 tag. The file's first word is the header size
    // 52, so it doesn't match version 3 either.
    badTag[44] = 'X';
    std::string hugeLength = good2;
    // Bytes 20 to 23 hold the data length, now 0xFFFFFFFF. Adding the 52-byte header in 32 bits
    // would wrap to 51 and seem to fit the file, so the bounds check must not rely on that sum.
    // The metadata size at bytes 48 to 51 below sets the same trap.
    hugeLength[20] = hugeLength[21] = hugeLength[22] = hugeLength[23] = static_cast<char>(0xFF);
    std::string hugeMeta = good3;
    hugeMeta[48] = hugeMeta[49] = hugeMeta[50] = hugeMeta[51] = static_cast<char>(0xFF);
    const std::string cczGood = texturetest::ccz(good2);
    std::string cczCorrupt = cczGood;
    // The middle of the file lies beyond the 16-byte CCZ header, in the zlib data, and XOR with a
    // non-zero value is sure to change the byte.
    cczCorrupt[cczCorrupt.size() / 2] = static_cast<char>(cczCorrupt[cczCorrupt.size() / 2] ^ 0x55);
    std::string cczLying = cczGood;
    // Byte 15 is the low byte of the big-endian length: 116 becomes 156 without a carry.
    cczLying[15] = static_cast<char>(cczLying[15] + 40); // claims more than the stream holds
    const std::string gzGood = texturetest::gzip(good3);

    struct Case {
        const char* name;
        std::string file;
        std::string bytes;
    };
    // Some sizes are picked for their arithmetic. 0x40000000 squared is 2^60, which is 0 in 32
    // bits, so a wrapped product would look small enough; 16384 x 16384 x 4 is 2^30 bytes against
    // the 64 present. "v2 level 0 short" has a truthful length of 40, but level 0 needs 64. The
    // 16-byte CCZ cut leaves a full header and no stream, while "gzip empty" is a valid stream
    // that unpacks to nothing.
    const Case cases[] = {
        {"empty", "empty.pvr", ""},
        {"shorter than a header", "short.pvr", good2.substr(0, 51)},
        {"no tag, no version", "tag.pvr", badTag},
        {"v2 data length past the end", "len.pvr", hugeLength},
        {"v2 truncated pixel data", "trunc2.pvr", good2.substr(0, good2.size() - 1)},
        {"v2 level 0 short", "level0.pvr", pvr2(4, 4, 0x12, 40, filler(40))},
        {"v2 no data", "nodata.pvr", pvr2(4, 4, 0x12, 0, "")},
        {"v2 unknown format key", "key.pvr", pvr2(4, 4, 0x42, 64, filler(64))},
        {"v2 width 0", "w0.pvr", pvr2(0, 4, 0x12, 64, filler(64))},
        {"v2 height 0", "h0.pvr", pvr2(4, 0, 0x12, 64, filler(64))},
        {"v2 huge size", "huge2.pvr", pvr2(0x40000000, 0x40000000, 0x12, 64, filler(64))},
        {"v2 seventeen levels", "l17.pvr", pvr2(1, 1, 0x12, 16 * 17, filler(16 * 17))},
        {"v2 BGRA without support", "bgra.pvr", pvr2(2, 2, 0x1A, 16, filler(16))},
        {"v3 unknown pixel format", "fmt3.pvr", pvr3(pvr3Format("rgbx", 8, 8, 8, 8), 4, 4, 1, filler(64))},
        {"v3 zero mipmaps", "mip0.pvr", pvr3(rgba, 4, 4, 0, filler(64))},
        {"v3 seventeen mipmaps", "mip17.pvr", pvr3(rgba, 4, 4, 17, filler(64))},
        {"v3 metadata past the end", "meta.pvr", hugeMeta},
        {"v3 truncated pixel data", "trunc3.pvr", good3.substr(0, good3.size() - 10)},
        {"v3 huge size, little data", "huge3.pvr", pvr3(rgba, 16384, 16384, 1, filler(64))},
        {"v3 size beyond the maximum", "max3.pvr", pvr3(rgba, 0xFFFFFFFF, 1, 1, filler(64))},
        {"ccz corrupt stream", "c1.pvr.ccz", cczCorrupt},
        {"ccz truncated", "c2.pvr.ccz", cczGood.substr(0, cczGood.size() / 2)},
        {"ccz header only", "c3.pvr.ccz", cczGood.substr(0, 16)},
        {"ccz length too large", "c4.pvr.ccz", cczLying},
        {"ccz plain pvr inside", "c5.pvr.ccz", good2},
        {"gzip truncated", "g1.pvr.gz", gzGood.substr(0, gzGood.size() / 2)},
        {"gzip of garbage", "g2.pvr.gz", texturetest::gzip(filler(300))},
        {"gzip empty", "g3.pvr.gz", texturetest::gzip("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = write(c.file, c.bytes);
        EXPECT_EQ(CCTexturePVR::create(file.c_str()), nullptr);
        CCTexture2D* texture = new CCTexture2D();
        EXPECT_FALSE(texture->initWithPVRFile(file.c_str()));
        EXPECT_EQ(texture->getName(), 0u);
        texture->release();
        // Asked inside the loop, so an error left in GL is reported under the case that caused it.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // This name was never written to the folder, so the read itself fails; the null path below has
    // to give the same result.
    EXPECT_EQ(CCTexturePVR::create(path("missing.pvr").c_str()), nullptr);
    EXPECT_EQ(CCTexturePVR::create(nullptr), nullptr);
}

} // namespace
