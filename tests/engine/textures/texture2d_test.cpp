/*
 * Uploads images, raw data, rendered text and PVR files as textures, then draws them and reads the
 * framebuffer back, so that format conversion is judged by the pixels GL really produces. Other
 * tests cover reported sizes, filters, size limits and failed loads, which must leave the GL name
 * at 0. Objects made with new belong to the test and are released by it, while a texture from the
 * cache is not. The default alpha format, the PVR premultiply flag and the content scale are
 * shared state, set before the call that reads them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "shaders/ccGLStateCache.h"
#include "support/texture_test_support.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace engine;
using engine::test::colorNear;
using engine::test::readPixel;
using engine::test::RGBA;
using texturetest::Bytes;
using texturetest::expand;
using texturetest::RawImage;
using texturetest::TextureGLTest;

namespace {

class Texture2DTest : public TextureGLTest {};

// Four opaque colours and two translucent ones, 3 x 2.
const std::vector<RGBA> kSource = {
    {255, 0, 0, 255},     {0, 255, 0, 255},    {0, 0, 255, 255},
    {255, 255, 255, 255}, {200, 100, 50, 128}, {10, 20, 30, 64},
};

// Asks GL itself rather than the state cache, so a disagreement between the two can be seen.
GLint boundTexture() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

TEST_F(Texture2DTest, PngBecomesATextureThatDrawsItsSourcePixels) {
    write("pic.png", texturetest::png(kSource, 3, 2));
    // The cache keeps the texture, so the test does not release it.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("pic.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
    EXPECT_EQ(texture->getPixelsWide(), 3u);
    EXPECT_EQ(texture->getPixelsHigh(), 2u);
    // The content fills the full width: 3 pixels are stored as 3, without padding to a power of
    // two.
    EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
    EXPECT_FLOAT_EQ(texture->getContentSizeInPixels().width, 3.0f);
    // Decoded images with alpha arrive premultiplied.
    EXPECT_TRUE(texture->hasPremultipliedAlpha());

    drawAt(texture, 10, 20);
    std::vector<RGBA> drawn = readTopDown(10, 20, 3, 2);
    for (size_t i = 0; i < kSource.size(); ++i) {
        const RGBA& s = kSource[i];
        // Multiplies colour by alpha and rounds to nearest by adding 127 before the division. For
        // the fifth pixel, 200 at alpha 128 gives (25600 + 127) / 255 = 100. Opaque pixels come
        // out unchanged.
        RGBA expected{static_cast<uint8_t>((s.r * s.a + 127) / 255),
                      static_cast<uint8_t>((s.g * s.a + 127) / 255),
                      static_cast<uint8_t>((s.b * s.a + 127) / 255), s.a};
        EXPECT_EQ(drawn[i], expected) << "pixel " << i;
    }
    // Nothing drawn beyond the content.
    EXPECT_EQ(readPixel(13, 20), (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(readPixel(10, 22), (RGBA{0, 0, 0, 0}));
}

struct QuantisedCase {
    CCTexture2DPixelFormat format;
    RGBA source;
    RGBA expected; // as GL expands the stored bits
};

TEST_F(Texture2DTest, DefaultAlphaFormatsQuantiseThePixels) {
    // Channels lose their low bits by shifting, not by rounding. In five bits 250 becomes 250 >> 3
    // = 31, where rounding would give 30, and 7 becomes 0 instead of 1. In six bits 128 becomes
    // 32. The expected colour is that small number stretched back to 8 bits.
    const QuantisedCase cases[] = {
        // F80F: 15, 8, 0, 15.
        {kCCTexture2DPixelFormat_RGBA4444, {255, 128, 0, 255}, {255, expand(8, 4), 0, 255}},
        {kCCTexture2DPixelFormat_RGBA4444,
         {17, 34, 239, 120},
         {expand(1, 4), expand(2, 4), expand(14, 4), expand(7, 4)}},
        // The alpha bit: 127 is clear, 128 is set.
        {kCCTexture2DPixelFormat_RGB5A1, {255, 128, 8, 127}, {255, expand(16, 5), expand(1, 5), 0}},
        {kCCTexture2DPixelFormat_RGB5A1, {7, 100, 200, 128}, {0, expand(12, 5), expand(25, 5), 255}},
        // Alpha dropped.
        {kCCTexture2DPixelFormat_RGB565, {255, 128, 3, 10}, {255, expand(32, 6), 0, 255}},
        {kCCTexture2DPixelFormat_RGB565, {100, 3, 250, 255}, {expand(12, 5), 0, expand(31, 5), 255}},
        {kCCTexture2DPixelFormat_RGB888, {1, 2, 3, 4}, {1, 2, 3, 255}},
    };
    for (const QuantisedCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "format " << c.format);
        // initWithImage takes the target format from this class-wide default, so it has to be set
        // first.
        CCTexture2D::setDefaultAlphaPixelFormat(c.format);
        RawImage* image = new RawImage(1, 1, true, 8, Bytes{c.source.r, c.source.g, c.source.b, c.source.a});
        CCTexture2D* texture = new CCTexture2D();
        ASSERT_TRUE(texture->initWithImage(image));
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        drawAt(texture, 5, 5);
        // Allows a difference of 1, as stretching 4, 5 or 6 bits to 8 may round differently.
        EXPECT_TRUE(colorNear(readPixel(5, 5), c.expected, 1));
        texture->release();
        image->release();
    }
}

TEST_F(Texture2DTest, ImagesWithoutAlphaUploadAsRGB888WithTheRowAlignment) {
    // The expected alignment is the largest of 8, 4, 2 and 1 that divides the row's byte count.
    // With 4 instead of 1, GL would step 16 bytes for each 15-byte row and shift the second row.
    struct AlignmentCase {
        unsigned short width;
        GLint alignment;
    };
    // 5 pixels: 15 bytes a row; 8 pixels: 24 bytes; 2 pixels: 6 bytes; 4 pixels: 12 bytes.
    const AlignmentCase cases[] = {{5, 1}, {8, 8}, {2, 2}, {4, 4}};
    for (const AlignmentCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "width " << c.width);
        Bytes pixels;
        std::vector<RGBA> expected;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Red differs from column to column and green from row to row, so shifted pixels
                // show up. At x = 7 the red value 290 wraps to 34, which does no harm because the
                // same byte goes into the source and the expectation.
                const uint8_t r = static_cast<uint8_t>(x * 40 + 10), g = static_cast<uint8_t>(y * 90 + 5),
                              b = 77;
                pixels.insert(pixels.end(), {r, g, b});
                expected.push_back(RGBA{r, g, b, 255});
            }
        }
        RawImage* image = new RawImage(c.width, 2, false, 8, pixels);
        CCTexture2D* texture = new CCTexture2D();
        ASSERT_TRUE(texture->initWithImage(image));
        // The alignment is GL state that outlives the upload, so it can be read back as long as no
        // other upload comes between.
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, c.alignment);
        EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGB888);
        EXPECT_FALSE(texture->hasPremultipliedAlpha());
        drawAt(texture, 0, 0);
        // Compared exactly, since 8 bits per channel survive the upload unchanged.
        EXPECT_EQ(readTopDown(0, 0, c.width, 2), expected);
        texture->release();
        image->release();
    }
}

TEST_F(Texture2DTest, ImagesWithFewBitsAndNoAlphaBecomeRGB565) {
    // The bit depth of 4 selects the format; the data itself is still one byte per channel. 128 is
    // kept as 32 in six bits and 8 as 1 in five.
    RawImage* image = new RawImage(1, 1, false, 4, Bytes{255, 128, 8});
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithImage(image));
    EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGB565);
    drawAt(texture, 0, 0);
    EXPECT_TRUE(colorNear(readPixel(0, 0), (RGBA{255, expand(32, 6), expand(1, 5), 255}), 1));
    texture->release();
    image->release();
}

TEST_F(Texture2DTest, ImagesUpToTheMaximumTextureSizeAreAccepted) {
    const int maxSize = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    ASSERT_GT(maxSize, 0);
    // The limit itself must pass and one pixel more must fail. A height of 1 keeps the buffer at
    // four bytes per pixel of width.
    for (int width : {maxSize, maxSize + 1}) {
        // The width goes through an unsigned short, so the test needs a maximum texture size below
        // 65535.
        RawImage* image = new RawImage(static_cast<unsigned short>(width), 1, true, 8,
                                       Bytes(static_cast<size_t>(width) * 4, 0x7F));
        CCTexture2D* texture = new CCTexture2D();
        EXPECT_EQ(texture->initWithImage(image), width == maxSize) << "width " << width;
        EXPECT_EQ(texture->getName() != 0, width == maxSize);
        texture->release();
        image->release();
    }
    CCTexture2D* texture = new CCTexture2D();
    EXPECT_FALSE(texture->initWithImage(nullptr));
    texture->release();
}

TEST_F(Texture2DTest, InitWithDataSetsSizesAndRejectsWhatItCannotUpload) {
    CCTexture2D* texture = new CCTexture2D();
    // Null data reserves storage without filling it. The content covers 100 of 128 and 50 of 64
    // pixels, and both ratios are 0.78125.
    ASSERT_TRUE(texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 128, 64, CCSize(100, 50)));
    EXPECT_FLOAT_EQ(texture->getMaxS(), 0.78125f);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 0.78125f);
    EXPECT_FALSE(texture->hasMipmaps());
    ASSERT_NE(texture->getShaderProgram(), nullptr);

    // Content scale 2: 100 x 50 pixels are 50 x 25 points.
    CCDirector* director = CCDirector::sharedDirector();
    const float savedScale = director->getContentScaleFactor();
    // The director is shared, so the scale is put back below. The checks in between use EXPECT,
    // which carries on after a failure and so still reaches the restore.
    director->setContentScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(texture->getContentSize().width, 50.0f);
    EXPECT_FLOAT_EQ(texture->getContentSize().height, 25.0f);
    director->setContentScaleFactor(savedScale);

    // Comes before the filter checks because the setters choose a mipmap variant of the minifying
    // filter once the texture has mipmaps.
    texture->generateMipmap();
    EXPECT_TRUE(texture->hasMipmaps());
    texture->setAliasTexParameters();
    GLint minFilter = 0;
    // Queries whichever texture is bound, so this relies on the setter leaving its texture bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_NEAREST_MIPMAP_NEAREST);
    texture->setAntiAliasTexParameters();
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);
    // The order is minifying filter, magnifying filter, wrap S, wrap T. The two wraps differ, so
    // swapping them would be caught below.
    ccTexParams params = {GL_NEAREST, GL_LINEAR, GL_REPEAT, GL_MIRRORED_REPEAT};
    texture->setTexParameters(&params);
    GLint wrapT = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    EXPECT_EQ(wrapT, GL_MIRRORED_REPEAT);
    texture->release();

    // PVRTC comes only through PVR files; an empty size cannot be a texture.
    const struct {
        CCTexture2DPixelFormat format;
        unsigned int w, h;
    } rejected[] = {{kCCTexture2DPixelFormat_PVRTC4, 8, 8},
                    {kCCTexture2DPixelFormat_PVRTC2, 8, 8},
                    {static_cast<CCTexture2DPixelFormat>(15), 8, 8},
                    {kCCTexture2DPixelFormat_RGBA8888, 0, 8},
                    {kCCTexture2DPixelFormat_RGBA8888, 8, 0}};
    for (const auto& r : rejected) {
        CCTexture2D* t = new CCTexture2D();
        EXPECT_FALSE(t->initWithData(nullptr, r.format, r.w, r.h, CCSize(8, 8)));
        // A rejected upload must not leave a GL name behind; a fresh object per case keeps an
        // earlier result from hiding that.
        EXPECT_EQ(t->getName(), 0u);
        t->release();
    }
}

TEST_F(Texture2DTest, FormatNamesAndBitsPerPixel) {
    CCTexture2D* texture = new CCTexture2D();
    // Expect 32 and not 24. The alignment test packs three bytes per pixel for this format, so row
    // sizes cannot be worked out from this figure.
    EXPECT_EQ(texture->bitsPerPixelForFormat(kCCTexture2DPixelFormat_RGB888), 32);
    EXPECT_EQ(texture->bitsPerPixelForFormat(kCCTexture2DPixelFormat_PVRTC2), 2);
    EXPECT_EQ(texture->bitsPerPixelForFormat(static_cast<CCTexture2DPixelFormat>(10)), -1);
    ASSERT_TRUE(texture->initWithData(nullptr, kCCTexture2DPixelFormat_AI88, 2, 2, CCSize(2, 2)));
    EXPECT_STREQ(texture->stringForFormat(), "AI88");
    // Without an argument, the texture's own format is used, here AI88 with 8 bits each for
    // intensity and alpha.
    EXPECT_EQ(texture->bitsPerPixelForFormat(), 16);
    texture->release();

    CCTexture2D* unknown = new CCTexture2D();
    // A texture that was never initialised still names a format, so the name does not tell whether
    // anything was uploaded.
    EXPECT_STREQ(unknown->stringForFormat(), "RGBA8888");
    unknown->release();
}

TEST_F(Texture2DTest, TextBecomesATextureAndBadAlignmentsFail) {
    ccFontDefinition definition;
    definition.m_fontName = "DejaVu Sans";
    definition.m_fontSize = 24;
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithString("Hello", &definition));
    EXPECT_NE(texture->getName(), 0u);
    // Only lower bounds, because the exact extent depends on the font rendering.
    EXPECT_GT(texture->getPixelsWide(), 20u);
    EXPECT_GT(texture->getPixelsHigh(), 10u);
    texture->release();

    // The value 3 matches none of the vertical alignments, so the call must fail before a GL
    // texture is made.
    definition.m_vertAlignment = static_cast<CCVerticalTextAlignment>(3);
    CCTexture2D* bad = new CCTexture2D();
    EXPECT_FALSE(bad->initWithString("Hello", &definition));
    EXPECT_EQ(bad->getName(), 0u);
    bad->release();
}

TEST_F(Texture2DTest, ETCFilesNeverLoad) {
    // The file exists, so the failure below does not come from a missing path.
    write("a.pkm", std::string(64, 'x'));
    CCTexture2D* texture = new CCTexture2D();
    EXPECT_FALSE(texture->initWithETCFile(path("a.pkm").c_str()));
    EXPECT_EQ(texture->getName(), 0u);
    texture->release();
}

TEST_F(Texture2DTest, PVRTextureIsAdoptedAndTheStateCacheStaysTrue) {
    // 2 x 2 RGBA 8888 with its 1 x 1 level.
    std::string pixels =
        texturetest::bytesOf({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 255}});
    // The smaller level follows the full one directly: 16 bytes for four pixels, then 4 bytes for
    // one.
    pixels += texturetest::bytesOf({{50, 60, 70, 255}});
    write("a.pvr", texturetest::pvr2(2, 2, 0x12, 20, pixels));

    CCTexture2D* other = new CCTexture2D();
    ASSERT_TRUE(other->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 1, 1, CCSize(1, 1)));
    // Puts this name into the state cache before the PVR loader binds its own texture, which sets
    // up the check further down.
    ccGLBindTexture2D(other->getName());

    // Read while loading, so it is set before and reset after. The texture keeps the answer it was
    // loaded with, as the check below shows.
    CCTexture2D::PVRImagesHavePremultipliedAlpha(true);
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithPVRFile(path("a.pvr").c_str()));
    CCTexture2D::PVRImagesHavePremultipliedAlpha(false);
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_TRUE(texture->hasMipmaps());
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
    EXPECT_EQ(texture->getPixelsWide(), 2u);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 1.0f);

    // The loader bound its texture; a bind through the cache must reach GL.
    ccGLBindTexture2D(other->getName());
    // Had the cache still held this name, the repeated bind would have been skipped and GL would
    // report the PVR texture instead.
    EXPECT_EQ(boundTexture(), static_cast<GLint>(other->getName()));

    drawAt(texture, 0, 0);
    // Drawn at its own size, the texture must show the full level; the colour 50, 60, 70 of the 1
    // x 1 level must not appear.
    EXPECT_EQ(readTopDown(0, 0, 2, 2),
              (std::vector<RGBA>{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 255}}));
    texture->release();
    other->release();

    CCTexture2D* missing = new CCTexture2D();
    EXPECT_FALSE(missing->initWithPVRFile(path("none.pvr").c_str()));
    EXPECT_EQ(missing->getName(), 0u);
    missing->release();
}

TEST_F(Texture2DTest, DrawInRectStretchesTheContent) {
    RawImage* image = new RawImage(2, 1, true, 8, Bytes{255, 0, 0, 255, 0, 0, 255, 255});
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithImage(image));
    // Nearest filtering keeps the two texels from blending, so exact colours can be expected when
    // 2 pixels are stretched to 20.
    texture->setAliasTexParameters();
    texture->drawInRect(CCRect(40, 40, 20, 10));
    // Red covers x from 40 to 49 and blue from 50 to 59. The first two samples lie inside those
    // halves, and x = 61 is already past the right edge.
    EXPECT_EQ(readPixel(41, 41), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(58, 48), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(readPixel(61, 45), (RGBA{0, 0, 0, 0}));
    texture->release();
    image->release();
}

} // namespace
