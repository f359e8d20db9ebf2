/*
 * Exercises a texture atlas: the order of its quad array, its count and dirty flag, and what it
 * draws through GL. The array tests fill an atlas with quads tagged by a letter, run an operation
 * and read the letters back as a string, so a wrong move shows up as text. The drawing tests lay
 * plain-coloured quads over a white texture, make a program current, draw, then compare
 * framebuffer pixels and the growth of a global draw call counter. An atlas made with new is
 * released by its test, while the white texture belongs to the fixture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "support/texture_test_support.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

using namespace engine;
using engine::test::readPixel;
using engine::test::readPixels;
using engine::test::RGBA;
using texturetest::TextureGLTest;

namespace {

// The rectangle spans (x, y) to (x + w, y + h) with y pointing up, while the texture's v runs
// down: v is 0 at the top corners and 1 at the bottom. All four corners share one colour, so with
// a white texture each covered pixel reads back as exactly c.
ccV3F_C4B_T2F_Quad quadAt(float x, float y, float w, float h, ccColor4B c) {
    ccV3F_C4B_T2F_Quad q;
    q.tl = {{x, y + h, 0}, c, {0, 0}};
    q.bl = {{x, y, 0}, c, {0, 1}};
    q.tr = {{x + w, y + h, 0}, c, {1, 0}};
    q.br = {{x + w, y, 0}, c, {1, 1}};
    return q;
}

// A quad told apart by a tag in its first coordinate.
ccV3F_C4B_T2F_Quad tagged(char tag) {
    return quadAt(static_cast<float>(tag), 0, 1, 1, ccc4(1, 2, 3, 4));
}

// Reads the atlas as text, one letter per quad up to the current count. getQuads() marks the atlas
// dirty, so the flag is sampled before that call and put back after it; otherwise checking the
// order would spoil a later check of the flag.
std::string tags(CCTextureAtlas* atlas) {
    std::string out;
    const bool dirty = atlas->isDirty();
    ccV3F_C4B_T2F_Quad* quads = atlas->getQuads();
    atlas->setDirty(dirty);
    for (unsigned int i = 0; i < atlas->getTotalQuads(); ++i) {
        out.push_back(static_cast<char>(quads[i].tl.vertices.x));
    }
    return out;
}

// Compares raw bytes, so every vertex, colour and texture coordinate has to be zero, not just the
// position.
bool isZero(const ccV3F_C4B_T2F_Quad& q) {
    static const ccV3F_C4B_T2F_Quad zero = {};
    return std::memcmp(&q, &zero, sizeof q) == 0;
}

class TextureAtlasTest : public TextureGLTest {
protected:
    // The base fixture is set up first and torn down last, so the texture is created and released
    // while the base fixture is in place.
    void SetUp() override {
        TextureGLTest::SetUp();
        const unsigned char white[4] = {255, 255, 255, 255};
        m_white = new CCTexture2D();
        ASSERT_TRUE(m_white->initWithData(white, kCCTexture2DPixelFormat_RGBA8888, 1, 1, CCSize(1, 1)));
    }
    void TearDown() override {
        CC_SAFE_RELEASE_NULL(m_white);
        TextureGLTest::TearDown();
    }

    // The caller owns the returned atlas and must release it. Each updateQuad() writes one slot
    // past the current end, which raises the count by one, so the count ends up as the length of
    // quadTags. That length must not exceed capacity; an empty string gives an atlas with room but
    // no quads.
    CCTextureAtlas* atlasWith(const std::string& quadTags, unsigned int capacity) {
        CCTextureAtlas* atlas = new CCTextureAtlas();
        EXPECT_TRUE(atlas->initWithTexture(m_white, capacity));
        for (size_t i = 0; i < quadTags.size(); ++i) {
            ccV3F_C4B_T2F_Quad q = tagged(quadTags[i]);
            atlas->updateQuad(&q, static_cast<unsigned int>(i));
        }
        return atlas;
    }

    // The program an atlas owner uses, made current with the matrices of the fixture.
    static void useProgram() {
        // Drawing an atlas leaves the choice of program to the caller, so this runs before the
        // first draw of a test that expects pixels.
        CCGLProgram* program =
            CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
        program->use();
        program->setUniformsForBuiltins();
    }

    CCTexture2D* m_white = nullptr;
};

TEST_F(TextureAtlasTest, QuadsMoveAsBlocks) {
    // The lambdas in the table capture nothing, which is what lets them convert to the plain
    // function pointer op.
    struct Case {
        const char* name;
        const char* start;
        void (*op)(CCTextureAtlas*);
        const char* result;
    };
    // The target index is a position in the finished array. For insertQuadFromIndex(3, 1), D
    // leaves slot 3 for slot 1 while B and C shift up, giving ADBCE. For moveQuadsFromIndex(1, 2,
    // 3), the two quads B and C end up starting at slot 3 after D and E have closed the gap,
    // giving ADEBCF.
    const Case cases[] = {
        {"insertQuadFromIndex down", "ABCDE", [](CCTextureAtlas* a) { a->insertQuadFromIndex(3, 1); },
         "ADBCE"},
        {"insertQuadFromIndex up", "ABCDE", [](CCTextureAtlas* a) { a->insertQuadFromIndex(1, 3); }, "ACDBE"},
        {"moveQuadsFromIndex down", "ABCDEF", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(3, 2, 1); },
         "ADEBCF"},
        {"moveQuadsFromIndex up", "ABCDEF", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(1, 2, 3); },
         "ADEBCF"},
        {"moveQuadsFromIndex to the end", "ABCDEF", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(0, 2, 4); },
         "CDEFAB"},
        {"removeQuadAtIndex", "ABCDE", [](CCTextureAtlas* a) { a->removeQuadAtIndex(1); }, "ACDE"},
        {"removeQuadAtIndex last", "ABCDE", [](CCTextureAtlas* a) { a->removeQuadAtIndex(4); }, "ABCD"},
        {"removeQuadsAtIndex", "ABCDEF", [](CCTextureAtlas* a) { a->removeQuadsAtIndex(1, 3); }, "AEF"},
        {"insertQuad", "ABC",
         [](CCTextureAtlas* a) {
             ccV3F_C4B_T2F_Quad q = tagged('X');
             a->insertQuad(&q, 1);
         },
         "AXBC"},
        {"insertQuad at the end", "ABC",
         [](CCTextureAtlas* a) {
             ccV3F_C4B_T2F_Quad q = tagged('X');
             a->insertQuad(&q, 3);
         },
         "ABCX"},
        {"moveQuadsFromIndex all from index", "ABCD",
         [](CCTextureAtlas* a) {
             // The two-argument form shifts everything from slot 1 to slot 2 and leaves the count
             // at 4. Slot 1 still holds its old B, and the last quad lies beyond the count until
             // the next call raises it to 5, hence ABBCD.
             a->moveQuadsFromIndex(1, 2);
             a->increaseTotalQuadsWith(1);
         },
         "ABBCD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new atlas per row keeps the cases independent. Capacity 8 leaves a spare slot for the
        // rows that add a quad.
        CCTextureAtlas* atlas = atlasWith(c.start, 8);
        atlas->setDirty(false);
        c.op(atlas);
        EXPECT_EQ(tags(atlas), c.result);
        atlas->release();
    }
}

TEST_F(TextureAtlasTest, BookkeepingOfCountsAndTheDirtyFlag) {
    CCTextureAtlas* atlas = atlasWith("ABCDE", 10);
    EXPECT_TRUE(atlas->isDirty());

    atlas->setDirty(false);
    // Moving a quad onto itself changes nothing, so it must not ask for another upload either.
    atlas->insertQuadFromIndex(2, 2);
    EXPECT_FALSE(atlas->isDirty());
    EXPECT_EQ(tags(atlas), "ABCDE");

    // Updating beyond the end extends the count; the slots between keep what they held.
    ccV3F_C4B_T2F_Quad q = tagged('H');
    // Index 7 with five quads present makes the count 8. Slots 5 and 6 were never written and
    // still hold the zeroes of the initial allocation.
    atlas->updateQuad(&q, 7);
    EXPECT_EQ(atlas->getTotalQuads(), 8u);
    EXPECT_TRUE(atlas->isDirty());
    EXPECT_TRUE(isZero(atlas->getQuads()[5]));

    atlas->fillWithEmptyQuadsFromIndex(0, 2);
    EXPECT_TRUE(isZero(atlas->getQuads()[0]));
    EXPECT_TRUE(isZero(atlas->getQuads()[1]));

    atlas->setDirty(false);
    // Emptying the atlas lowers the count without setting the flag. It is getQuads() that sets it,
    // because the caller receives a writable pointer and may change the quads through it.
    atlas->removeAllQuads();
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
    EXPECT_FALSE(atlas->isDirty());
    atlas->getQuads();
    EXPECT_TRUE(atlas->isDirty());
    atlas->release();
}

TEST_F(TextureAtlasTest, ResizeClampsTheCountAndZeroesNewSlots) {
    CCTextureAtlas* atlas = atlasWith("ABCD", 4);
    // Asking for the present capacity succeeds as well. Shrinking to 2 then cuts the count from 4
    // to 2, and growing to 6 must not bring C and D back.
    EXPECT_TRUE(atlas->resizeCapacity(4));
    EXPECT_TRUE(atlas->resizeCapacity(2));
    EXPECT_EQ(atlas->getCapacity(), 2u);
    EXPECT_EQ(tags(atlas), "AB");
    EXPECT_TRUE(atlas->resizeCapacity(6));
    EXPECT_EQ(tags(atlas), "AB");
    for (unsigned int i = 2; i < 6; ++i) {
        EXPECT_TRUE(isZero(atlas->getQuads()[i])) << i;
    }

    // The new slots draw: the indices reach them.
    useProgram();
    ccV3F_C4B_T2F_Quad q = quadAt(20, 20, 4, 4, ccc4(0, 200, 0, 255));
    // Writing slot 5 raises the count to 6, so the draw includes the zeroed slots 2 to 4. Their
    // corners coincide, so they cover no pixels.
    atlas->updateQuad(&q, 5);
    atlas->drawQuads();
    EXPECT_EQ(readPixel(22, 22), (RGBA{0, 200, 0, 255}));

    // Capacity 0 is a valid state: the draw that follows has nothing to do, and a later resize
    // makes the atlas usable again.
    EXPECT_TRUE(atlas->resizeCapacity(0));
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
    atlas->drawQuads();
    EXPECT_TRUE(atlas->resizeCapacity(3));
    atlas->updateQuad(&q, 2);
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
    atlas->release();
}

TEST_F(TextureAtlasTest, ManyQuadsDrawWithOneDrawCall) {
    const unsigned int n = 100;
    // Made with the create function rather than new, so the test owns no reference and ends
    // without a release.
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(m_white, n);
    ASSERT_NE(atlas, nullptr);
    std::vector<RGBA> colours;
    for (unsigned int i = 0; i < n; ++i) {
        // With i below 100, i * 2 stays at or below 198, so no channel wraps, and red alone tells
        // the quads apart.
        const RGBA c{static_cast<uint8_t>(i * 2), static_cast<uint8_t>(255 - i * 2),
                     static_cast<uint8_t>(i % 3 * 100), 255};
        colours.push_back(c);
        // Ten quads to a row, 6 pixels wide on a pitch of 8, which leaves a gap of 2. Quad 23
        // starts at (24, 16) and is sampled at its middle, (27, 19).
        ccV3F_C4B_T2F_Quad q = quadAt(static_cast<float>(i % 10 * 8), static_cast<float>(i / 10 * 8), 6, 6,
                                      ccc4(c.r, c.g, c.b, c.a));
        atlas->updateQuad(&q, i);
    }
    useProgram();
    const unsigned int before = ccDrawCallCount;
    atlas->drawQuads();
    EXPECT_EQ(ccDrawCallCount - before, 1u);
    EXPECT_FALSE(atlas->isDirty());
    for (unsigned int i = 0; i < n; ++i) {
        EXPECT_EQ(readPixel(static_cast<int>(i % 10 * 8 + 3), static_cast<int>(i / 10 * 8 + 3)), colours[i])
            << "quad " << i;
    }
    EXPECT_EQ(readPixel(7, 3), (RGBA{0, 0, 0, 0})) << "the gap between quads";

    // A range: quads 10 .. 19 only.
    engine::test::clearTo(0, 0, 0, 0);
    // The arguments are the number of quads, then the first one. Quads 10 to 19 form the second
    // row, y from 8 to 14, so the samples at y = 3 and y = 19 hit the rows on either side, which
    // must stay clear.
    atlas->drawNumberOfQuads(10, 10);
    EXPECT_EQ(readPixel(3, 3), (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(readPixel(3, 11), colours[10]);
    EXPECT_EQ(readPixel(75, 11), colours[19]);
    EXPECT_EQ(readPixel(3, 19), (RGBA{0, 0, 0, 0}));
}

TEST_F(TextureAtlasTest, EmptyDrawsDoNothing) {
    CCTextureAtlas* atlas = atlasWith("AB", 4);
    useProgram();
    const unsigned int before = ccDrawCallCount;
    // A count of 0 returns before the upload, so the flag stays set for the next real draw.
    atlas->drawNumberOfQuads(0, 1);
    EXPECT_TRUE(atlas->isDirty()) << "nothing uploaded";
    atlas->removeAllQuads();
    atlas->drawQuads();
    EXPECT_EQ(ccDrawCallCount, before);
    atlas->release();

    CCTextureAtlas* empty = new CCTextureAtlas();
    EXPECT_TRUE(empty->initWithTexture(m_white, 0));
    empty->drawQuads();
    EXPECT_EQ(ccDrawCallCount, before);
    empty->release();
}

TEST_F(TextureAtlasTest, DrawingMoreQuadsThanTheLastUploadUploadsAgain) {
    CCTextureAtlas* atlas = new CCTextureAtlas();
    ASSERT_TRUE(atlas->initWithTexture(m_white, 10));
    for (unsigned int i = 0; i < 5; ++i) {
        ccV3F_C4B_T2F_Quad q =
            quadAt(static_cast<float>(i * 10), 0, 5, 5, ccc4(255, static_cast<GLubyte>(i * 50), 0, 255));
        atlas->updateQuad(&q, i);
    }
    useProgram();
    // Only the two quads drawn are uploaded.
    atlas->drawNumberOfQuads(2);
    EXPECT_FALSE(atlas->isDirty());
    // (22, 2) lies inside quad 2, which spans x from 20 to 25 and was not part of the draw.
    EXPECT_EQ(readPixel(22, 2), (RGBA{0, 0, 0, 0}));
    // Not marked dirty, yet five are drawn: they must all reach GL.
    atlas->drawNumberOfQuads(5);
    for (unsigned int i = 0; i < 5; ++i) {
        EXPECT_EQ(readPixel(static_cast<int>(i * 10 + 2), 2),
                  (RGBA{255, static_cast<uint8_t>(i * 50), 0, 255}))
            << i;
    }
    atlas->release();
}

// One pixel per quad, 320 a row, coloured by index.
void fillPixelQuads(CCTextureAtlas* atlas, unsigned int count) {
    // The index is split over two channels, low byte in red and high byte in green, which tells
    // apart up to 65536 quads. Quad 16389 on a row of 320 lands at (69, 51) with red 5 and green
    // 64.
    for (unsigned int i = 0; i < count; ++i) {
        ccV3F_C4B_T2F_Quad q =
            quadAt(static_cast<float>(i % engine::test::kGLTestWidth),
                   static_cast<float>(i / engine::test::kGLTestWidth), 1, 1,
                   ccc4(static_cast<GLubyte>(i & 0xFF), static_cast<GLubyte>(i >> 8), 200, 255));
        atlas->updateQuad(&q, i);
    }
}

void expectPixelQuads(unsigned int count) {
    // Rounds up so that a partly filled last row is read too: 20000 quads at 320 a row need 63
    // rows. Pixels come back row by row, so pixels[i] belongs to quad i.
    const int rows = static_cast<int>((count + engine::test::kGLTestWidth - 1) / engine::test::kGLTestWidth);
    std::vector<RGBA> pixels = readPixels(0, 0, engine::test::kGLTestWidth, rows);
    int wrong = 0;
    // Stops after five mismatches, since one wrong index buffer could otherwise report thousands.
    for (unsigned int i = 0; i < count && wrong < 5; ++i) {
        const RGBA expected{static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8), 200, 255};
        if (pixels[i] != expected) {
            ADD_FAILURE() << "quad " << i << " drew " << ::testing::PrintToString(pixels[i]);
            ++wrong;
        }
    }
}

// A quad has 4 vertices, so 16384 quads use up the 65536 vertices a 16-bit index can address. The
// atlas starts small with narrow indices and has to switch when the resize passes that limit.
TEST_F(TextureAtlasTest, MoreThan16384QuadsUse32BitIndicesInOneDraw) {
    ASSERT_TRUE(CCConfiguration::sharedConfiguration()->checkForGLExtension("GL_OES_element_index_uint"));
    const unsigned int n = 20000;
    CCTextureAtlas* atlas = atlasWith("", 16);
    EXPECT_FALSE(atlas->usesWideIndices());
    ASSERT_TRUE(atlas->resizeCapacity(n));
    EXPECT_TRUE(atlas->usesWideIndices());
    fillPixelQuads(atlas, n);
    useProgram();
    const unsigned int before = ccDrawCallCount;
    atlas->drawQuads();
    EXPECT_EQ(ccDrawCallCount - before, 1u);
    expectPixelQuads(n);
    atlas->release();
}

TEST_F(TextureAtlasTest, MoreThan16384QuadsWithout32BitIndicesSplitTheDraw) {
    // A configuration that has not seen GL knows no extensions.
    CCConfiguration::purgeConfiguration();
    const unsigned int n = 20000;
    CCTextureAtlas* atlas = atlasWith("", n);
    EXPECT_FALSE(atlas->usesWideIndices());
    fillPixelQuads(atlas, n);
    useProgram();
    const unsigned int before = ccDrawCallCount;
    atlas->drawQuads();
    // The 20000 quads go out as one block of 16384 and a second of 3616.
    EXPECT_EQ(ccDrawCallCount - before, 2u);
    expectPixelQuads(n);

    // A range that starts in the second block.
    engine::test::clearTo(0, 0, 0, 0);
    // Quads 16380 to 16383 belong to the first block and 16384 to 16389 to the second, so this
    // range costs two more draws, four in all since before.
    atlas->drawNumberOfQuads(10, 16380);
    EXPECT_EQ(ccDrawCallCount - before, 4u);
    const unsigned int last = 16389;
    EXPECT_EQ(readPixel(static_cast<int>(last % 320), static_cast<int>(last / 320)),
              (RGBA{static_cast<uint8_t>(last & 0xFF), static_cast<uint8_t>(last >> 8), 200, 255}));
    // Quad 16379 is the one just before the range and must stay clear.
    EXPECT_EQ(readPixel(static_cast<int>(16379 % 320), static_cast<int>(16379 / 320)), (RGBA{0, 0, 0, 0}));
    atlas->release();
}

TEST_F(TextureAtlasTest, CreateFromAFileGoesThroughTheTextureCache) {
    write("tile.png", texturetest::png({RGBA{1, 2, 3, 255}}, 1, 1));
    CCTextureAtlas* atlas = CCTextureAtlas::create("tile.png", 3);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getCapacity(), 3u);
    EXPECT_EQ(atlas->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey("tile.png"));
    EXPECT_EQ(CCTextureAtlas::create("missing.png", 3), nullptr);

    // Replacing the texture takes a reference to the new one, so m_white is held twice: by the
    // fixture and by the atlas.
    atlas->setTexture(m_white);
    EXPECT_EQ(atlas->getTexture(), m_white);
    EXPECT_EQ(m_white->retainCount(), 2u);
}

} // namespace
