/*
 * Draws bitmap-font, character-map and system-font labels into a test scene, presents a frame and
 * checks the pixels read back from it. One test uses fonts made of plain boxes, so that exact
 * pixels can be predicted; the other uses real glyphs and counts white pixels instead. Both write
 * their font files first, create the labels from them, add them to the scene, run frame() and then
 * read the picture through at(), whose rows count from the bottom.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/label_test_support.h"
#include "label_nodes/CCLabelAtlas.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "support/image_support/CCImageDecoders.h"
#include "support/ccFPSImages.h"

using namespace engine;
using spritetest::Picture;
using spritetest::RGBA;

namespace {

class LabelRenderTest : public spritetest::SpriteSceneTest {
protected:
    void TearDown() override {
        // Purged before the base teardown, so that font data cached in one test does not carry
        // over into the next.
        CCLabelBMFont::purgeCachedData();
        SpriteSceneTest::TearDown();
    }
    // The bounds are half open: x1 and y1 are not sampled, so a box that starts at 20 and is w
    // wide is passed as 20 and 20 + w.
    int count(int x0, int y0, int x1, int y1, bool (*predicate)(RGBA)) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (predicate(at(x, y)))
                    ++n;
        return n;
    }
    void saveFrameIfAsked() {
        // With the variable unset getenv returns null and nothing is written. Both tests use the
        // same path, so filter to one of them to know which picture the file holds.
        if (const char* path = std::getenv("LABELS_SCREENSHOT")) {
            std::vector<unsigned char> flipped;
            // PNG stores the top row first while at() counts from the bottom, so the rows are
            // copied from the last to the first.
            for (int y = engine::test::kGLTestHeight - 1; y >= 0; --y)
                for (int x = 0; x < engine::test::kGLTestWidth; ++x) {
                    const RGBA c = at(x, y);
                    flipped.insert(flipped.end(), {c.r, c.g, c.b, c.a});
                }
            std::vector<unsigned char> png;
            engine::image::encodePNG(flipped.data(), engine::test::kGLTestWidth, engine::test::kGLTestHeight,
                                     4, &png);
            filestest::writeFile(path, png);
        }
    }
};

bool isWhite(RGBA c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}
// The threshold lies far below that of isWhite, so checks for empty areas also catch dim glyph
// edges: grey 100 is lit but not white.
bool isLit(RGBA c) {
    return c.r > 60 || c.g > 60 || c.b > 60;
}

TEST_F(LabelRenderTest, TheThreeKindsOfLabelDrawTheirText) {
    // Bitmap font: solid 10 x 12 glyph boxes.
    labeltest::FontLayout layout = labeltest::simpleFont();
    // Has to be set before fntText reads the layout and has to match the file written next, as a
    // .fnt text refers to its page by name.
    layout.page = "simple.png";
    write("simple.png", labeltest::pagePNG(layout));
    write("simple.fnt", labeltest::fntText(layout));
    CCLabelBMFont* bm = CCLabelBMFont::create("AB A", "simple.fnt");
    ASSERT_NE(nullptr, bm);
    // With a zero anchor the position is the lower left corner, which lets the checks below use
    // absolute pixels.
    bm->setAnchorPoint(CCPointZero);
    bm->setPosition(CCPoint(20, 400));
    scene->addChild(bm);

    // Character map: ten 12 x 32 cells, cell k coloured (25k, 255 - 25k, 128).
    Picture map(120, 32, RGBA{0, 0, 0, 0});
    for (unsigned int k = 0; k < 10; ++k)
        map.fill(k * 12, 0, 12, 32,
                 RGBA{static_cast<uint8_t>(25 * k), static_cast<uint8_t>(255 - 25 * k), 128, 255});
    write("digits.png", spritetest::png(map));
    // '0' is the character of cell 0, so '9' takes cell 9 with the colour (225, 30, 128) and '3'
    // takes cell 3 with (75, 180, 128).
    CCLabelAtlas* atlas = CCLabelAtlas::create("0931", "digits.png", 12, 32, '0');
    ASSERT_NE(nullptr, atlas);
    atlas->setPosition(CCPoint(20, 300));
    scene->addChild(atlas);

    // System font.
    CCLabelTTF* ttf = CCLabelTTF::create("Wildmarch", "DejaVu Sans", 28);
    ASSERT_NE(nullptr, ttf);
    ttf->setAnchorPoint(CCPointZero);
    ttf->setPosition(CCPoint(20, 150));
    scene->addChild(ttf);

    // One draw call per label.
    EXPECT_EQ(3u, frame());
    saveFrameIfAsked();

    // Glyph boxes: A at x 20..30, B at 29..39 (overlapping by one), the space, A at 43..53; rows 404..416.
    EXPECT_TRUE(isWhite(at(25, 410)));
    EXPECT_TRUE(isWhite(at(35, 410)));
    EXPECT_FALSE(isLit(at(41, 410))); // the space
    EXPECT_TRUE(isWhite(at(48, 410)));
    EXPECT_FALSE(isLit(at(25, 402))); // below the boxes (y offset 4 from the line top)
    // Row 418 is above the boxes, which end at 416, and column 56 is right of the last A, which
    // ends at 53.
    EXPECT_FALSE(isLit(at(25, 418)));
    EXPECT_FALSE(isLit(at(56, 410)));

    // Cells 0, 9, 3, 1 side by side.
    const int cells[] = {0, 9, 3, 1};
    for (int i = 0; i < 4; ++i) {
        const RGBA expected{static_cast<uint8_t>(25 * cells[i]), static_cast<uint8_t>(255 - 25 * cells[i]),
                            128, 255};
        // Samples the middle of a cell: 6 is half its width and 316 is 16 rows above its bottom at
        // 300. Cell 1 is read at x = 38.
        EXPECT_TRUE(engine::test::colorNear(at(20 + 12 * i + 6, 316), expected, 2)) << "cell " << i;
    }
    // Four cells of 12 end at x = 68, so 71 is just past the text.
    EXPECT_FALSE(isLit(at(20 + 48 + 3, 316)));

    // The text's bitmap: some white glyph pixels inside its box, nothing outside.
    const int w = static_cast<int>(ttf->getContentSize().width);
    const int h = static_cast<int>(ttf->getContentSize().height);
    // Stops at a label without a real width, since the zero counts below would also hold if no
    // text were drawn.
    ASSERT_GT(w, 60);
    EXPECT_GT(count(20, 150, 20 + w, 150 + h, isWhite), 100);
    EXPECT_EQ(0, count(20 + w + 1, 150, 20 + w + 40, 150 + h, isLit));
    EXPECT_EQ(0, count(20, 150 + h + 1, 20 + w, 150 + h + 20, isLit));

    // Tinted: the node colour multiplies the white glyphs.
    ttf->setColor(ccc3(255, 0, 0));
    bm->setColor(ccc3(0, 255, 0));
    atlas->setColor(ccc3(0, 0, 0));
    frame();
    EXPECT_TRUE(engine::test::colorNear(at(25, 410), RGBA{0, 255, 0, 255}, 2));
    // The red tint takes green and blue to 0, so no pixel can pass isWhite; the next count shows
    // that the glyphs are still there.
    EXPECT_EQ(0, count(20, 150, 20 + w, 150 + h, isWhite));
    EXPECT_GT(count(20, 150, 20 + w, 150 + h, [](RGBA c) { return c.r > 200 && c.g < 30; }), 100);
    // This cell was (0, 255, 128) in the first frame; multiplied by black it is no longer lit.
    EXPECT_FALSE(isLit(at(26, 316)));
}

// Real glyphs in all three: a bitmap font drawn from the system font, the statistics digits as a character
// map, a system-font label, and the statistics themselves. LABELS_SCREENSHOT=file saves the frame.
TEST_F(LabelRenderTest, ReadableSceneOfAllThreeKinds) {
    Picture page(256, 256, RGBA{255, 255, 255, 0});
    labeltest::FontLayout layout = labeltest::renderedFont(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,!", 22, &page);
    ASSERT_GT(layout.glyphs.size(), 60u);
    layout.page = "rendered.png";
    write("rendered.png", spritetest::png(page));
    write("rendered.fnt", labeltest::fntText(layout));
    // The length is passed because PNG data contains zero bytes, at which a plain C string would
    // end.
    write("digits.png", std::string(reinterpret_cast<const char*>(cc_fps_images_png), ccFpsImagesLength));

    CCLabelBMFont* bm = CCLabelBMFont::create("Bitmap font, wrapped at 200 points", "rendered.fnt", 200,
                                              kCCTextAlignmentCenter);
    ASSERT_NE(nullptr, bm);
    bm->setPosition(CCPoint(160, 380));
    scene->addChild(bm);
    // '.', '/' and '0' follow each other in ASCII, so with '.' as cell 0 the slash is cell 1 and
    // '3' is cell 5.
    CCLabelAtlas* atlas = CCLabelAtlas::create("31.4/60", "digits.png", 12, 32, '.');
    ASSERT_NE(nullptr, atlas);
    atlas->setPosition(CCPoint(20, 270));
    scene->addChild(atlas);
    CCLabelTTF* ttf = CCLabelTTF::create("System font label", "DejaVu Sans", 24);
    ASSERT_NE(nullptr, ttf);
    ttf->setPosition(CCPoint(160, 200));
    scene->addChild(ttf);
    director->setDisplayStats(true);

    frame();
    saveFrameIfAsked();

    // Two lines of bitmap text, centred in its box; the digits; the system text.
    const CCRect box = bm->boundingBox();
    // More than one and a half line heights means that the text was wrapped.
    EXPECT_GT(box.size.height, 1.5f * layout.lineHeight);
    EXPECT_GT(count(static_cast<int>(box.getMinX()), static_cast<int>(box.getMinY()),
                    static_cast<int>(box.getMaxX()), static_cast<int>(box.getMaxY()), isWhite),
              200);
    // Seven characters of 12 by 32 pixels from (20, 270) fill columns 20 to 103 and rows 270 to
    // 301.
    EXPECT_GT(count(20, 270, 20 + 7 * 12, 302, isWhite), 200);
    const CCRect text = ttf->boundingBox();
    EXPECT_GT(count(static_cast<int>(text.getMinX()), static_cast<int>(text.getMinY()),
                    static_cast<int>(text.getMaxX()), static_cast<int>(text.getMaxY()), isWhite),
              200);
    EXPECT_GT(count(0, 0, 80, 48, isWhite), 50); // frames per second
}

} // namespace
