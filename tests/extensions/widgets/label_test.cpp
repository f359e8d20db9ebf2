/*
 * Checks the three text widgets: system font, character map and bitmap font. Each is compared at
 * two levels, what the widget reports and what its renderer holds or draws, because the two can
 * differ while a font or map is absent or cannot be used. Fonts and maps are generated by the
 * fixture and written to files before a label loads them. Most pixel checks rely on a label being
 * centred on its position, so its edges follow from its size.
 */
#include <gtest/gtest.h>

#include <string>

#include "extensions/widgets/Label.h"
#include "extensions/widgets/LabelAtlas.h"
#include "extensions/widgets/LabelBMFont.h"
#include "extensions/widgets/TouchGroup.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "support/label_test_support.h"
#include "support/touch_test_support.h"

using namespace engine;
using namespace engine::ui;
using spritetest::kClear;
using spritetest::Picture;
using spritetest::RGBA;

namespace {

void expectSize(const CCSize& s, float w, float h) {
    EXPECT_FLOAT_EQ(s.width, w);
    EXPECT_FLOAT_EQ(s.height, h);
}

// The threshold lies below 128, the brightest channel of the digits 7 to 9, so these dim cells
// count as lit as well.
bool lit(RGBA c) {
    return c.r > 100 || c.g > 100 || c.b > 100;
}

// One colour per digit cell of the character map, '0' first.
const RGBA kDigitColours[10] = {
    {255, 0, 0, 255},   {0, 255, 0, 255},     {0, 0, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255},
    {255, 0, 255, 255}, {255, 255, 255, 255}, {128, 0, 0, 255}, {0, 128, 0, 255},   {0, 0, 128, 255}};

class LabelWidgetTest : public touchtest::TouchSceneTest {
protected:
    void SetUp() override {
        TouchSceneTest::SetUp();
        // The first frame starts the scene, so the group and the widgets are added to one that
        // already runs.
        frame();
        group = TouchGroup::create();
        scene->addChild(group);
    }
    void TearDown() override {
        // Parsed fonts are cached beyond the life of a label, and more than one test writes
        // simple.fnt, so the cache is emptied before the base class cleans up.
        CCLabelBMFont::purgeCachedData();
        TouchSceneTest::TearDown();
    }
    // Ten 8 x 12 cells in a row, "0" to "9".
    std::string digitMap() {
        Picture p(80, 12, RGBA{0, 0, 0, 0});
        for (unsigned int d = 0; d < 10; ++d) {
            // Digit d starts at x = 8 * d, so '2' fills 16..24 in its own colour and a pixel tells
            // which cell was cut.
            p.fill(d * 8, 0, 8, 12, kDigitColours[d]);
        }
        return write("digits.png", spritetest::png(p));
    }
    // Glyph boxes of 10 x 12 for letters and digits, advance 9.
    std::string simpleFont() {
        labeltest::FontLayout layout = labeltest::simpleFont();
        layout.page = "simple.png";
        // The page image is written under the name the layout refers to, since the font file finds
        // its page by that name.
        write("simple.png", labeltest::pagePNG(layout));
        return write("simple.fnt", labeltest::fntText(layout));
    }
    // Counts lit pixels in a half-open box: x1 and y1 are not read. Zero means that nothing
    // visible was drawn there.
    int litPixels(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += lit(at(x, y)) ? 1 : 0;
        return n;
    }

    TouchGroup* group = nullptr;
};

// ---- system-font label

TEST_F(LabelWidgetTest, ANewLabelReportsItsOwnFontWhateverTheRendererUses) {
    Label* label = Label::create();
    auto* renderer = static_cast<CCLabelTTF*>(label->getVirtualRenderer());
    EXPECT_STREQ(label->getFontName(), "Thonburi");
    EXPECT_EQ(label->getFontSize(), 10);
    // The widget answers with its own default name, which the renderer receives only when
    // setFontName is called below.
    EXPECT_STRNE(renderer->getFontName(), "Thonburi");
    EXPECT_FALSE(label->isTouchEnabled());
    EXPECT_EQ(label->getDescription(), "Label");
    EXPECT_EQ(renderer->getZOrder(), -1);
    EXPECT_EQ(label->getChildrenCount(), 0u) << "the renderer is no widget child";

    label->setText("\xE4\xB8\xAD\xE6\x96\x87");
    // The length counts bytes, not characters: two UTF-8 sequences of three bytes each give 6.
    EXPECT_EQ(label->getStringLength(), 6);

    // The font name goes through the renderer's fallback, and is still reported as given.
    label->setFontName("Thonburi");
    label->setFontSize(20);
    label->setText("Wildmarch");
    EXPECT_STREQ(label->getFontName(), "Thonburi");
    EXPECT_STREQ(renderer->getFontName(), "Thonburi");
    const CCSize big = label->getSize();
    EXPECT_GT(big.width, 0.0f);
    label->setFontSize(10);
    EXPECT_LT(label->getSize().width, big.width);
    EXPECT_LT(label->getSize().height, big.height);
}

TEST_F(LabelWidgetTest, LabelFitsItsTextToTheSizeAndGrowsWhilePressed) {
    Label* label = Label::create();
    label->setText("Break camp now");
    label->setFontSize(20);
    // With the size ignored, the widget is as large as its rendered text. This height serves below
    // to build a box that is too low by half.
    const CCSize natural = label->getContentSize();
    expectSize(label->getSize(), natural.width, natural.height);

    // A text area lasts only until the fit, which drops it while the size is ignored.
    label->setTextAreaSize(CCSize(40, 40));
    expectSize(label->getTextAreaSize(), 0, 0);
    EXPECT_FLOAT_EQ(label->getVirtualRenderer()->getScaleX(), 1.0f);

    // A box too low for the wrapped text squeezes it in.
    label->ignoreContentAdaptWithSize(false);
    label->setSize(CCSize(400, natural.height / 2));
    expectSize(label->getTextAreaSize(), 400, natural.height / 2);
    const float sx = label->getVirtualRenderer()->getScaleX();
    const float sy = label->getVirtualRenderer()->getScaleY();
    // The text area is as wide as the box, so the horizontal factor is 400 / 400. The text keeps
    // its natural height in a box half as high, which gives about 0.5; the tolerance covers
    // rounding of the text's height.
    EXPECT_FLOAT_EQ(sx, 1.0f);
    EXPECT_NEAR(sy, 0.5f, 0.05f);

    label->setName("text");
    label->setTouchEnabled(true);
    label->setPosition(CCPoint(160, 240));
    group->addWidget(label);
    begin(160, 240);
    EXPECT_FLOAT_EQ(label->getVirtualRenderer()->getScaleX(), sx) << "touch scale change is off";
    // The first touch has to end before the second begins, so that the next press starts from the
    // released state.
    end(160, 240);

    label->setTouchScaleChangeEnabled(true);
    begin(160, 240);
    // The press adds 0.5 to each factor instead of multiplying it: about 0.5 becomes 1.0
    // vertically, where a factor of 1.5 would give 0.75. Release brings back the fitted scale and
    // not plain 1, which would undo the squeeze.
    EXPECT_FLOAT_EQ(label->getVirtualRenderer()->getScaleX(), sx + 0.5f);
    EXPECT_FLOAT_EQ(label->getVirtualRenderer()->getScaleY(), sy + 0.5f);
    end(160, 240);
    EXPECT_FLOAT_EQ(label->getVirtualRenderer()->getScaleX(), sx);
    EXPECT_FLOAT_EQ(label->getVirtualRenderer()->getScaleY(), sy);
}

TEST_F(LabelWidgetTest, LabelDrawsInItsColourAndClonesItsText) {
    Label* label = Label::create();
    label->setFontSize(24);
    label->setText("MMMM");
    label->setColor(ccc3(255, 0, 0));
    label->setPosition(CCPoint(80, 240));
    label->setTextHorizontalAlignment(kCCTextAlignmentRight);
    label->setTouchScaleChangeEnabled(true);
    scene->addChild(label);

    Label* copy = static_cast<Label*>(label->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getStringValue(), "MMMM");
    EXPECT_STREQ(copy->getFontName(), "Thonburi");
    EXPECT_EQ(copy->getFontSize(), 24);
    EXPECT_EQ(copy->getTextHorizontalAlignment(), kCCTextAlignmentRight);
    EXPECT_TRUE(copy->isTouchScaleChangeEnabled());
    expectSize(copy->getSize(), label->getSize().width, label->getSize().height);
    copy->setPosition(CCPoint(240, 240));
    // The copy gets a colour of its own, so the two labels can be told apart and a change to one
    // that leaked into the other would show.
    copy->setColor(ccc3(0, 0, 255));
    scene->addChild(copy);

    frame();
    // Half sizes turn into offsets from the two centres, and one loop scans both boxes, which are
    // equally large.
    const int w = static_cast<int>(label->getSize().width / 2);
    const int h = static_cast<int>(label->getSize().height / 2);
    int red = 0;
    int blue = 0;
    for (int y = 240 - h; y < 240 + h; ++y)
        for (int x = -w; x < w; ++x) {
            const RGBA left = at(80 + x, y);
            const RGBA right = at(240 + x, y);
            // Each comparison adds 0 or 1. The limits leave out the blended edge pixels of the
            // glyphs, and the counts below ask only for a clear majority of colour, not for exact
            // glyph shapes.
            red += left.r > 150 && left.g < 60 && left.b < 60;
            blue += right.b > 150 && right.r < 60 && right.g < 60;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 50);
    EXPECT_EQ(at(160, 240), kClear);
}

// ---- character-map label

// A font size near the int limit (a layout file's, say) reaches the renderer as a float no int holds;
// a copy takes the nearest int instead of casting it out of range.
TEST_F(LabelWidgetTest, CloneOfAFontSizeAtTheIntLimit) {
    // 24 is the ordinary case. 2147483647 becomes 2147483648 as a float, one more than an int
    // holds, so the copy has to clamp it. The lowest int is written as a difference because its
    // digits alone do not fit an int.
    for (const int size : {24, 2147483647, -2147483647 - 1}) {
        Label* label = Label::create();
        label->setFontSize(size);
        Label* copy = static_cast<Label*>(label->clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getFontSize(), size);
    }
}

TEST_F(LabelWidgetTest, CharacterMapLabelCutsEachByteFromItsCell) {
    const std::string map = digitMap();
    LabelAtlas* atlas = LabelAtlas::create();
    EXPECT_STREQ(atlas->getStringValue(), "");
    EXPECT_EQ(atlas->getDescription(), "LabelAtlas");
    atlas->setProperty("2150", map.c_str(), 8, 12, "0");
    EXPECT_STREQ(atlas->getStringValue(), "2150");
    // Four characters of 8 x 12 give 32 x 12, so around x 100 the text covers 84..116.
    expectSize(atlas->getSize(), 32, 12);
    atlas->setPosition(CCPoint(100, 100));
    scene->addChild(atlas);

    // The same text at twice the size, from a clone.
    LabelAtlas* twice = static_cast<LabelAtlas*>(atlas->clone());
    ASSERT_NE(twice, nullptr);
    EXPECT_STREQ(twice->getStringValue(), "2150");
    twice->ignoreContentAdaptWithSize(false);
    twice->setSize(CCSize(64, 24));
    EXPECT_FLOAT_EQ(twice->getVirtualRenderer()->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(twice->getVirtualRenderer()->getScaleY(), 2.0f);
    twice->setPosition(CCPoint(200, 100));
    scene->addChild(twice);

    frame();
    const char digits[] = "2150";
    for (int i = 0; i < 4; ++i) {
        const RGBA expected = kDigitColours[digits[i] - '0'];
        // Each probe hits the middle of cell i: 88, 96, 104 and 112 here, and 176, 192, 208 and
        // 224 in the copy, whose cells are 16 wide and start at 168.
        EXPECT_EQ(at(84 + 8 * i + 4, 100), expected) << i;
        EXPECT_EQ(at(168 + 16 * i + 8, 100), expected) << i;
    }
    // x 117 is just past the right edge at 116, so no fifth cell is drawn.
    EXPECT_EQ(at(84 + 33, 100), kClear);

    atlas->setStringValue("9");
    expectSize(atlas->getSize(), 8, 12);
    frame();
    // One cell covers 96..104, so the centre now shows '9' instead of the border between two
    // digits.
    EXPECT_EQ(at(100, 100), kDigitColours[9]);
}

TEST_F(LabelWidgetTest, CharacterMapLabelWithoutUsableCellsKeepsItsValuesAndDrawsNothing) {
    const std::string map = digitMap();
    struct Cells {
        int width, height;
    };
    // Zero and negative sizes are tried on each axis in turn, because one bad dimension is enough
    // to make the cells unusable.
    for (const Cells& c : {Cells{0, 12}, Cells{8, 0}, Cells{-8, 12}, Cells{8, -12}}) {
        LabelAtlas* atlas = LabelAtlas::create();
        atlas->setProperty("12", map.c_str(), c.width, c.height, "0");
        EXPECT_STREQ(atlas->getStringValue(), "") << c.width << "x" << c.height;
        expectSize(atlas->getSize(), 0, 0);
        atlas->setPosition(CCPoint(100, 100));
        scene->addChild(atlas);
        // The stored values travel with a clone.
        LabelAtlas* copy = static_cast<LabelAtlas*>(atlas->clone());
        copy->setPosition(CCPoint(200, 100));
        scene->addChild(copy);
        frame();
        // The box takes in both the label at x 100 and its copy at x 200. Both are removed
        // afterwards, so every pass starts with an empty scene.
        EXPECT_EQ(litPixels(80, 80, 220, 120), 0);
        atlas->removeFromParent();
        copy->removeFromParent();
    }

    // A label that had a map loses it with cells that cannot be cut.
    LabelAtlas* atlas = LabelAtlas::create();
    atlas->setProperty("12", map.c_str(), 8, 12, "0");
    atlas->setColor(ccc3(255, 0, 0));
    // A second call replaces the first one's result: the text "12" that was shown goes away too,
    // instead of staying with the old cells.
    atlas->setProperty("12", map.c_str(), 0, 12, "0");
    EXPECT_STREQ(atlas->getStringValue(), "");
    atlas->setPosition(CCPoint(100, 100));
    scene->addChild(atlas);
    frame();
    EXPECT_EQ(litPixels(80, 80, 120, 120), 0);
    // The cell of '6' is white, so tinting it with the widget's red yields pure red. The colour
    // was set two setProperty calls earlier.
    atlas->setProperty("6", map.c_str(), 8, 12, "0");
    frame();
    EXPECT_EQ(at(100, 100), (RGBA{255, 0, 0, 255})) << "the widget's colour reaches the new renderer";
}

TEST_F(LabelWidgetTest, CharacterMapTextBeforeTheMapIsOnlyStored) {
    LabelAtlas* atlas = LabelAtlas::create();
    atlas->setStringValue("1234");
    EXPECT_STREQ(atlas->getStringValue(), "");
    expectSize(atlas->getSize(), 0, 0);
    atlas->setPosition(CCPoint(100, 100));
    scene->addChild(atlas);
    frame();
    EXPECT_EQ(litPixels(60, 80, 140, 120), 0);

    // The text given along with the map wins over the stored "1234", of which the centre would
    // show the border between '2' and '3'.
    atlas->setProperty("7", digitMap().c_str(), 8, 12, "0");
    frame();
    EXPECT_EQ(at(100, 100), kDigitColours[7]);
}

// ---- bitmap-font label

TEST_F(LabelWidgetTest, BitmapFontTextSetBeforeTheFontAppearsOnceItIsSet) {
    const std::string font = simpleFont();
    LabelBMFont* label = LabelBMFont::create();
    EXPECT_EQ(label->getDescription(), "LabelBMFont");
    label->setText("AB");
    // A null text is ignored and leaves "AB" in place.
    label->setText(nullptr);
    EXPECT_STREQ(label->getStringValue(), "AB");
    expectSize(label->getSize(), 0, 0);
    label->setColor(ccc3(0, 255, 0));
    label->setPosition(CCPoint(100, 100));
    scene->addChild(label);
    frame();
    EXPECT_EQ(litPixels(60, 80, 140, 120), 0);

    // Neither a null nor an empty file name counts as a font, so the label stays without size.
    label->setFntFile(nullptr);
    label->setFntFile("");
    EXPECT_EQ(label->getSize().width, 0.0f);

    label->setFntFile(font.c_str());
    EXPECT_STREQ(static_cast<CCLabelBMFont*>(label->getVirtualRenderer())->getString(), "AB");
    // Two glyphs with an advance of 9 take about 18, so the bound of 15 is passed only if both are
    // laid out.
    EXPECT_GT(label->getSize().width, 15.0f);
    EXPECT_GT(label->getSize().height, 10.0f);
    frame();
    // Five pixels from the left edge is the middle of the first glyph's box, which is 10 wide.
    EXPECT_EQ(at(100 - static_cast<int>(label->getSize().width / 2) + 5, 100), (RGBA{0, 255, 0, 255}))
        << "the widget's colour reaches the new renderer";

    LabelBMFont* copy = static_cast<LabelBMFont*>(label->clone());
    EXPECT_STREQ(copy->getStringValue(), "AB");
    expectSize(copy->getSize(), label->getSize().width, label->getSize().height);
}

TEST_F(LabelWidgetTest, BitmapFontThatDoesNotLoadLeavesAnEmptyLabel) {
    LabelBMFont* label = LabelBMFont::create();
    label->setFntFile("missing.fnt");
    label->setText("AB");
    // The widget reports the text it was given, although the renderer has no font to measure or
    // draw it with.
    EXPECT_STREQ(label->getStringValue(), "AB");
    expectSize(label->getSize(), 0, 0);
    label->setPosition(CCPoint(100, 100));
    scene->addChild(label);
    frame();
    EXPECT_EQ(litPixels(60, 80, 140, 120), 0);

    // A scaled fit of an empty renderer keeps scale 1.
    label->ignoreContentAdaptWithSize(false);
    label->setSize(CCSize(50, 50));
    // An empty renderer has width 0, and 50 / 0 gives no usable factor. Once a font loads, the fit
    // to the same 50 x 50 box is worked out again, and about 18 pixels of text are enlarged.
    EXPECT_FLOAT_EQ(label->getVirtualRenderer()->getScaleX(), 1.0f);
    label->setFntFile(simpleFont().c_str());
    EXPECT_GT(label->getVirtualRenderer()->getScaleX(), 1.0f);
}

} // namespace
