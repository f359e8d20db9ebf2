/*
 * Checks sprites from two sides: the pixels they leave on a rendered frame and the quad data they
 * hold before any drawing. A test writes its images, and for sheets a plist, then creates sprites,
 * adds them to the scene, calls frame() to render and reads pixels back. Source pictures have four
 * coloured quadrants (red and green on top, blue and white below), so a wrong flip, turn or crop
 * puts a different colour at a probe. Probe coordinates count y upwards, while texture rects and v
 * count down from the image's top.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/sprite_test_support.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace engine;
using namespace spritetest;
using engine::test::colorNear;
using spritetest::pl::boolean;
using spritetest::pl::dict;
using spritetest::pl::doc;
using spritetest::pl::entry;
using spritetest::pl::integer;
using spritetest::pl::str;

namespace {

// One expected pixel of the rendered frame; the comparison is exact, so probes sit inside flat
// colour areas or outside the sprite.
struct Probe {
    int x;
    int y;
    RGBA color;
};

class SpriteTest : public SpriteSceneTest {
protected:
    // A 32 x 32 quadrant image at res/quad.png.
    CCSprite* quadSprite() {
        write("quad.png", png(quadrants(32, 32)));
        return CCSprite::create("quad.png");
    }

    // Reads the frame rendered last, so frame() has to run after the scene changes. EXPECT rather
    // than ASSERT lets one run report each wrong pixel, and the message gives the position, since
    // the failing line is the same for all probes.
    void expectPixels(const std::vector<Probe>& probes) {
        for (const Probe& p : probes) {
            EXPECT_EQ(at(p.x, p.y), p.color) << "at (" << p.x << ", " << p.y << ")";
        }
    }

    // A 64 x 64 sheet (magenta everywhere else) holding "hero": a 16 x 8 quadrant picture stored turned by
    // 90 degrees at (10, 20), trimmed from 20 x 12 with its centre offset by (2, -1).
    void rotatedSheet() {
        // Magenta appears in no expected colour, so sampling outside the hero's area shows up as a
        // mismatch.
        Picture sheet(64, 64, kMagenta);
        const Picture shown = quadrants(16, 8); // top row first
        // The stored block is 8 wide and 16 high: x 10..17, y 20..35. The shown bottom left pixel
        // (column 0, rowFromBottom 0) is pixels[7 * 16 + 0] = pixels[112] and lands at (10, 20);
        // the shown top right one (column 15, rowFromBottom 7) is pixels[15] and lands at (17,
        // 35).
        for (unsigned int column = 0; column < 16; ++column) {
            for (unsigned int rowFromBottom = 0; rowFromBottom < 8; ++rowFromBottom) {
                // Stored turned clockwise: the shown picture's columns run down the sheet, its rows (from the
                // bottom) to the right.
                sheet.at(10 + rowFromBottom, 20 + column) = shown.pixels[(7 - rowFromBottom) * 16 + column];
            }
        }
        write("sheets/heroes.png", png(sheet));
        // The frame size is the one before the turn, 16 x 8, although the sheet holds 8 x 16
        // there. The texture name carries no folder, while the image lies in sheets/ beside the
        // plist.
        write("sheets/heroes.plist",
              doc(dict(entry("frames", dict(entry("hero", dict(entry("frame", str("{{10,20},{16,8}}")) +
                                                               entry("offset", str("{2,-1}")) +
                                                               entry("sourceSize", str("{20,12}")) +
                                                               entry("rotated", boolean(true)))))) +
                       entry("metadata", dict(entry("format", integer(2)) +
                                              entry("textureFileName", str("heroes.png")))))));
        // Registers "hero" in the shared cache; tests must call this helper before they ask for
        // the frame by name.
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheets/heroes.plist");
    }
};

TEST_F(SpriteTest, PngSpriteDrawsItsImageUprightInOneCall) {
    CCSprite* sprite = quadSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 32.0f);
    sprite->setPosition(ccp(100, 100)); // anchor at the centre: covers 84..116 both ways
    scene->addChild(sprite);
    EXPECT_EQ(frame(), 1u);
    // Inside probes lie 2 pixels from the edges and right around the centre (100, 100), where the
    // four colours meet; the last four lie just outside 84..116 and must stay untouched.
    expectPixels({{86, 114, kRed},
                  {114, 114, kGreen},
                  {86, 86, kBlue},
                  {114, 86, kWhite},
                  {99, 101, kRed},
                  {100, 99, kWhite},
                  {83, 100, kClear},
                  {117, 100, kClear},
                  {100, 117, kClear},
                  {100, 83, kClear}});
}

TEST_F(SpriteTest, FlipsMirrorTheImage) {
    // Colours are listed as they appear on screen. A horizontal flip exchanges left and right in
    // both rows, a vertical one exchanges the rows, and both together turn the picture by 180
    // degrees.
    const struct {
        bool flipX;
        bool flipY;
        RGBA topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {false, false, kRed, kGreen, kBlue, kWhite},
        {true, false, kGreen, kRed, kWhite, kBlue},
        {false, true, kBlue, kWhite, kRed, kGreen},
        {true, true, kWhite, kBlue, kGreen, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        CCSprite* sprite = quadSprite();
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        EXPECT_EQ(sprite->isFlipX(), c.flipX);
        // Centred here, the 32 x 32 image covers x 144..176 and y 224..256, so each probe is 2
        // pixels in from its corner.
        sprite->setPosition(ccp(160, 240));
        scene->addChild(sprite);
        frame();
        expectPixels({{146, 254, c.topLeft},
                      {174, 254, c.topRight},
                      {146, 226, c.bottomLeft},
                      {174, 226, c.bottomRight}});
        // Takes the sprite out again so that the next case is drawn alone at the same place.
        scene->removeChild(sprite, true);
    }
}

TEST_F(SpriteTest, RotatedTrimmedFrameFromASheet) {
    rotatedSheet();
    CCSprite* sprite = CCSprite::createWithSpriteFrameName("hero");
    ASSERT_NE(sprite, nullptr);
    // The turn is undone by the texture coordinates, so position, size and offset below are all in
    // upright terms.
    EXPECT_TRUE(sprite->isTextureRectRotated());
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 20.0f); // the untrimmed size
    EXPECT_FLOAT_EQ(sprite->getContentSize().height, 12.0f);
    // Centred in the untrimmed box, then moved by the offset: (2 + 2, -1 + 2).
    EXPECT_FLOAT_EQ(sprite->getOffsetPosition().x, 4.0f);
    // The trimmed picture leaves (20 - 16) / 2 = 2 free on each side and (12 - 8) / 2 = 2 above
    // and below; adding the offset (2, -1) gives (4, 1).
    EXPECT_FLOAT_EQ(sprite->getOffsetPosition().y, 1.0f);
    sprite->setPosition(ccp(100, 200)); // node origin (90, 194): the picture covers x 94..110, y 195..203
    scene->addChild(sprite);

    CCSprite* flipped = CCSprite::createWithSpriteFrameName("hero");
    flipped->setFlipX(true); // the x offset is negated: x 90..106, mirrored
    // Centring margin 2 plus the negated offset -2 gives 0, so the picture touches the left edge
    // of its untrimmed box.
    EXPECT_FLOAT_EQ(flipped->getOffsetPosition().x, 0.0f);
    flipped->setPosition(ccp(200, 200));
    scene->addChild(flipped);

    frame();
    // The colours meet at x 102, y 199. The probes (92, 197), (100, 194) and (100, 204) are inside
    // the 20 x 12 box but outside the picture, which shows that the trimmed margin stays empty.
    expectPixels({{96, 201, kRed},
                  {108, 201, kGreen},
                  {96, 196, kBlue},
                  {108, 196, kWhite},
                  {92, 197, kClear},
                  {111, 200, kClear},
                  {100, 194, kClear},
                  {100, 204, kClear}});
    // The flipped sprite's origin is (190, 194), so its picture covers x 190..206 and y 195..203,
    // with left and right colours exchanged.
    expectPixels({{192, 201, kGreen},
                  {204, 201, kRed},
                  {192, 196, kWhite},
                  {204, 196, kBlue},
                  {189, 200, kClear},
                  {207, 200, kClear}});
}

TEST_F(SpriteTest, TextureCoordinatesOfRotatedAndFlippedRects) {
    rotatedSheet();
    CCSprite* sprite = CCSprite::createWithSpriteFrameName("hero");
    ASSERT_NE(sprite, nullptr);
    // The edges of the stored area as fractions of the 64 pixel sheet. Width and height trade
    // places because of the turn: the right edge is 10 + 8 = 18 and the bottom edge 20 + 16 = 36.
    const float l = 10 / 64.0f, r = 18 / 64.0f, t = 20 / 64.0f, b = 36 / 64.0f;
    auto expectUV = [](const ccTex2F& uv, float u, float v) {
        EXPECT_FLOAT_EQ(uv.u, u);
        EXPECT_FLOAT_EQ(uv.v, v);
    };
    ccV3F_C4B_T2F_Quad q = sprite->getQuad();
    // Moving right across the shown picture moves down the sheet, so bl to br changes v; moving up
    // moves right on the sheet, so bl to tl changes u.
    expectUV(q.bl.texCoords, l, t);
    expectUV(q.br.texCoords, l, b);
    expectUV(q.tl.texCoords, r, t);
    expectUV(q.tr.texCoords, r, b);

    sprite->setFlipX(true); // a rotated rect flipped horizontally swaps v, not u
    q = sprite->getQuad();
    expectUV(q.bl.texCoords, l, b);
    expectUV(q.br.texCoords, l, t);
    expectUV(q.tl.texCoords, r, b);
    sprite->setFlipX(false);
    // The horizontal flip is switched off first, so this isolates the vertical one: u is exchanged
    // and v keeps its order.
    sprite->setFlipY(true);
    q = sprite->getQuad();
    expectUV(q.bl.texCoords, r, t);
    expectUV(q.tr.texCoords, l, b);

    // Not rotated: texels map without any half-texel inset.
    CCSprite* plain = quadSprite();
    // The rect spans u 8/32..24/32 and v 4/32..12/32. The bottom left vertex gets the larger v
    // because v grows downwards in the image, and the quad takes the rect's size, which puts its
    // top right corner at (16, 8).
    plain->setTextureRect(CCRect(8, 4, 16, 8));
    q = plain->getQuad();
    expectUV(q.bl.texCoords, 8 / 32.0f, 12 / 32.0f);
    expectUV(q.tr.texCoords, 24 / 32.0f, 4 / 32.0f);
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 16.0f);
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 8.0f);
}

TEST_F(SpriteTest, EmptySpriteHoldsTheSharedWhiteTexture) {
    CCSprite* a = CCSprite::create();
    CCSprite* b = CCSprite::create();
    ASSERT_NE(a, nullptr);
    CCTexture2D* white = CCTextureCache::sharedTextureCache()->textureForKey("cc_2x2_white_image");
    ASSERT_NE(white, nullptr);
    // Comparing pointers proves that both sprites share one cached texture rather than each having
    // an equal copy.
    EXPECT_EQ(a->getTexture(), white);
    EXPECT_EQ(b->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2u);
    EXPECT_TRUE(a->getTextureRect().equals(CCRectZero));
    EXPECT_TRUE(a->getContentSize().equals(CCSizeZero));

    CCSprite* textured = quadSprite();
    // A null texture falls back to the same shared white one, so the sprite still has a texture
    // afterwards.
    textured->setTexture(nullptr);
    EXPECT_EQ(textured->getTexture(), white);

    // A white sprite stretched over a rect shows its colour.
    CCSprite* patch = CCSprite::create();
    // An empty sprite has a zero rect and so no area; the rect gives it 2 x 2, and the scale of 10
    // makes that 20 x 20, covering 40..60 around (50, 50).
    patch->setTextureRect(CCRect(0, 0, 2, 2));
    patch->setScale(10);
    patch->setColor(ccc3(0, 0, 255));
    patch->setPosition(ccp(50, 50));
    scene->addChild(patch);
    frame();
    expectPixels({{50, 50, kBlue}, {41, 41, kBlue}, {58, 58, kBlue}, {39, 50, kClear}, {61, 50, kClear}});
}

TEST_F(SpriteTest, ColourAndOpacityReachTheVerticesAndThePixels) {
    CCSprite* sprite = quadSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getTexture()->hasPremultipliedAlpha());
    // For a premultiplied texture the colour has to be multiplied by the opacity as well, which is
    // why this flag and the GL_ONE source factor go together.
    EXPECT_TRUE(sprite->isOpacityModifyRGB());
    EXPECT_EQ(sprite->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    sprite->setColor(ccc3(255, 128, 7));
    sprite->setOpacity(128);
    // Each channel x (128 / 255) in single precision, truncated.
    ccColor4B c = sprite->getQuad().tl.colors;
    // 128 * 128 / 255 = 64.25 becomes 64 and 7 * 128 / 255 = 3.51 becomes 3; rounding would have
    // given 4 for blue. Alpha is the opacity itself.
    EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, c.a}), (std::vector<int>{128, 64, 3, 128}));
    // With the flag off, the vertices carry the colour as it was set and only alpha holds the
    // opacity; changing the flag refreshes the quad at once.
    sprite->setOpacityModifyRGB(false);
    c = sprite->getQuad().br.colors;
    EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, c.a}), (std::vector<int>{255, 128, 7, 128}));
    // Must be on again before drawing, since the pixel checks below expect the multiplied colour.
    sprite->setOpacityModifyRGB(true);

    sprite->setPosition(ccp(100, 100));
    scene->addChild(sprite);
    frame();
    // The white quadrant, premultiplied and blended (ONE, ONE_MINUS_SRC_ALPHA) over opaque black.
    EXPECT_TRUE(colorNear(at(114, 86), RGBA{128, 64, 3, 255}, 1));
    // The red texel has no green or blue to tint, so just 255 * 128 / 255 = 128 remains. The
    // tolerance of 1 allows for rounding in the blend.
    EXPECT_TRUE(colorNear(at(86, 114), RGBA{128, 0, 0, 255}, 1));
}

TEST_F(SpriteTest, FramesAndFactories) {
    rotatedSheet();
    CCSpriteFrame* hero = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("hero");
    CCSprite* sprite = quadSprite();
    // The sprite still shows quad.png here, so a later true result must come from setDisplayFrame.
    EXPECT_FALSE(sprite->isFrameDisplayed(hero));
    sprite->setDisplayFrame(hero);
    EXPECT_TRUE(sprite->isFrameDisplayed(hero));
    EXPECT_EQ(sprite->getTexture(), hero->getTexture());

    // Makes the round trip from sprite state back to a frame: rect, offset, untrimmed size and
    // turn must all survive, so that a sprite built from the result still counts as displaying
    // "hero".
    CCSpriteFrame* shown = sprite->displayFrame();
    EXPECT_TRUE(shown->getRect().equals(hero->getRect()));
    EXPECT_TRUE(shown->getOffset().equals(hero->getOffset()));
    EXPECT_TRUE(shown->getOriginalSize().equals(hero->getOriginalSize()));
    EXPECT_TRUE(shown->isRotated());
    CCSprite* again = CCSprite::createWithSpriteFrame(shown);
    EXPECT_TRUE(again->isFrameDisplayed(hero));

    // Each factory answers a missing file, null argument or unknown name with null instead of a
    // half-built sprite.
    EXPECT_EQ(CCSprite::create("missing.png"), nullptr);
    EXPECT_EQ(CCSprite::create("missing.png", CCRect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(CCSprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrameName("nobody"), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrameName(nullptr), nullptr);

    // quad.png exists because quadSprite() wrote it above. Rect y counts from the image's top, so
    // (16, 0, 16, 16) is the top right quadrant, all green; at (40, 40) it covers 32..48.
    CCSprite* part = CCSprite::create("quad.png", CCRect(16, 0, 16, 16));
    ASSERT_NE(part, nullptr);
    part->setPosition(ccp(40, 40));
    scene->addChild(part);
    frame();
    expectPixels({{35, 35, kGreen}, {45, 45, kGreen}, {31, 40, kClear}});
}

TEST_F(SpriteTest, FailedReinitFromFileLeavesTheSpriteAsItWas) {
    CCSprite* sprite = quadSprite();
    ASSERT_NE(sprite, nullptr);
    // Begins like a PNG file but cannot be decoded, so loading fails after the file was found,
    // unlike the missing file.
    write("broken.png", "\x89PNG not really");
    CCTexture2D* texture = sprite->getTexture();
    for (const char* name : {"missing.png", "broken.png"}) {
        SCOPED_TRACE(name);
        // Both overloads are tried, as the one with a rect could otherwise leave the 4 x 4 rect
        // behind even though it failed.
        EXPECT_FALSE(sprite->initWithFile(name));
        EXPECT_FALSE(sprite->initWithFile(name, CCRect(0, 0, 4, 4)));
        EXPECT_EQ(sprite->getTexture(), texture);
        EXPECT_TRUE(sprite->getTextureRect().equals(CCRect(0, 0, 32, 32)));
        EXPECT_TRUE(sprite->getContentSize().equals(CCSize(32, 32)));
    }
    // Drawing afterwards shows that the kept texture is still usable, beyond the getters returning
    // the old values.
    sprite->setPosition(ccp(100, 100));
    scene->addChild(sprite);
    frame();
    expectPixels({{86, 114, kRed}, {114, 86, kWhite}});
}

} // namespace
