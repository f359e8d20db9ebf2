/*
 * Checks where CCLabelBMFont puts its glyphs under kerning, wrapping, alignment and content scale,
 * how colour reaches them, and what happens when a font file is absent or holds odd numbers. A
 * test writes a generated font and its page image, creates a label that names the .fnt file, and
 * reads the glyph sprites back by their index in the laid-out text. That text can differ from the
 * one set, because wrapping adds or replaces characters, so indexes follow laidOut and not
 * getString.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "base_nodes/CCNodeRGBA.h"
#include "cocoa/CCArray.h"
#include "support/label_test_support.h"
#include "label_nodes/CCBMFontConfiguration.h"
#include "label_nodes/CCLabelBMFont.h"
#include "sprite_nodes/CCSprite.h"
#include "support/ccUTF8.h"

using namespace engine;
using labeltest::FontLayout;
using labeltest::Glyph;
using labeltest::Kerning;

namespace {

class LabelBMFontTest : public spritetest::ResourceGLTest {
protected:
    void TearDown() override {
        // Tests reuse names such as simple.fnt with files of their own, so a cached font must not
        // outlive the test that wrote it.
        CCLabelBMFont::purgeCachedData();
        ResourceGLTest::TearDown();
    }
    // Writes name.fnt and its page.
    void font(const std::string& name, FontLayout layout) {
        // layout is a copy, so naming the page here leaves the caller's layout alone. The name
        // must be set before the text is made, because the .fnt file refers to its image by it.
        layout.page = name + ".png";
        res->write(name + ".png", labeltest::pagePNG(layout));
        res->write(name + ".fnt", labeltest::fntText(layout));
    }
    static CCSprite* glyph(CCLabelBMFont* label, int index) {
        // The tag is the index in the laid-out text, line feeds included: in a text of A, line
        // feed and B, the B has tag 2. The result is null where no sprite was made.
        return dynamic_cast<CCSprite*>(label->getChildByTag(index));
    }
    static std::string laidOut(CCLabelBMFont* label) {
        std::string out;
        for (unsigned short u : label->getLaidOutString())
            out.push_back(u < 0x80 ? static_cast<char>(u) : '?');
        return out;
    }
    static void expectAt(CCLabelBMFont* label, int index, float x, float y) {
        CCSprite* g = glyph(label, index);
        // A missing glyph ends only this helper, and the test goes on. Visibility is checked as
        // well, since sprites left over from a longer text stay as hidden children and would still
        // have a position.
        ASSERT_NE(nullptr, g) << "no glyph " << index;
        EXPECT_TRUE(g->isVisible()) << "glyph " << index;
        EXPECT_FLOAT_EQ(x, g->getPositionX()) << "glyph " << index;
        EXPECT_FLOAT_EQ(y, g->getPositionY()) << "glyph " << index;
    }
};

// The simple font: 10 x 12 glyphs, y offset 4, advance 9, line height 20; the space advances 5.
// x = pen + 5, y = pen y + (20 - 4) - 6.

TEST_F(LabelBMFontTest, GlyphsArePlacedFromTheFontMetrics) {
    font("simple", labeltest::simpleFont());
    CCLabelBMFont* label = CCLabelBMFont::create("AB", "simple.fnt");
    ASSERT_NE(nullptr, label);
    EXPECT_STREQ("AB", label->getString());
    EXPECT_STREQ("simple.fnt", label->getFntFile());
    expectAt(label, 0, 5, 10);
    expectAt(label, 1, 14, 10);
    // The last glyph is 1 pixel wider than its advance: 18 + 1.
    EXPECT_TRUE(label->getContentSize().equals(CCSize(19, 20)));
    EXPECT_TRUE(label->getAnchorPoint().equals(CCPoint(0.5f, 0.5f)));

    CCSprite* a = glyph(label, 0);
    EXPECT_EQ(0, a->getZOrder());
    EXPECT_TRUE(a->getTextureRect().equals(CCRect(0, 0, 10, 12)));
    EXPECT_TRUE(glyph(label, 1)->getTextureRect().equals(CCRect(12, 0, 10, 12)));
    EXPECT_EQ(label, a->getBatchNode());
}

TEST_F(LabelBMFontTest, LineFeedsStackLinesFromTheTop) {
    font("simple", labeltest::simpleFont());
    CCLabelBMFont* label = CCLabelBMFont::create("A\nB", "simple.fnt");
    ASSERT_NE(nullptr, label);
    expectAt(label, 0, 5, 30);
    EXPECT_EQ(nullptr, glyph(label, 1)); // the line feed has no sprite
    expectAt(label, 2, 5, 10);
    EXPECT_TRUE(label->getContentSize().equals(CCSize(10, 40)));

    // A trailing line feed adds no line.
    label->setString("A\n");
    EXPECT_TRUE(label->getContentSize().equals(CCSize(10, 20)));
    expectAt(label, 0, 5, 10);
    EXPECT_FALSE(glyph(label, 2)->isVisible()); // left over from the longer text, hidden
}

TEST_F(LabelBMFontTest, KerningMovesTheGlyphAndThePen) {
    FontLayout layout = labeltest::simpleFont();
    // The amount stays in the pen and does not move one glyph alone: after B the pen is 9 - 2 + 9
    // = 16, so C lands at 16 + 3 + 5 = 24. Otherwise the pen would be 18 and C would land at 26.
    layout.kernings.push_back(Kerning{'A', 'B', -2});
    layout.kernings.push_back(Kerning{'B', 'C', 3});
    font("kerned", layout);
    CCLabelBMFont* label = CCLabelBMFont::create("ABC", "kerned.fnt");
    ASSERT_NE(nullptr, label);
    expectAt(label, 0, 5, 10);
    expectAt(label, 1, 12, 10);                                  // -2 + (9 + 5)
    expectAt(label, 2, 24, 10);                                  // 3 + (16 + 5)
    EXPECT_TRUE(label->getContentSize().equals(CCSize(29, 20))); // pen 16 + 12 = 28, + 1
    EXPECT_EQ(-2, label->kerningAmountForFirst('A', 'B'));
    EXPECT_EQ(0, label->kerningAmountForFirst('B', 'A'));
}

TEST_F(LabelBMFontTest, ContentScaleAndImageOffsetApplyToRectsAndPositions) {
    font("simple", labeltest::simpleFont());
    CCDirector::sharedDirector()->setContentScaleFactor(2.0f);
    CCLabelBMFont* label = CCLabelBMFont::create("AB", "simple.fnt", kCCLabelAutomaticWidth,
                                                 kCCTextAlignmentLeft, CCPoint(1, 2));
    ASSERT_NE(nullptr, label);
    // B lies at (12, 0) with 10 x 12 pixels, which at scale 2 is (6, 0) with 5 x 6 points; the
    // image offset (1, 2) is then added in points. The offset moves only the rectangle, while the
    // positions are simply the unscaled ones halved.
    EXPECT_TRUE(glyph(label, 1)->getTextureRect().equals(CCRect(7, 2, 5, 6)));
    expectAt(label, 0, 2.5f, 5.0f);
    expectAt(label, 1, 7.0f, 5.0f);
    EXPECT_TRUE(label->getContentSize().equals(CCSize(9.5f, 10)));
}

TEST_F(LabelBMFontTest, WrapsWholeWordsAtTheWidth) {
    font("simple", labeltest::simpleFont());
    // "three" starts at pen 64; its first glyph ends at 74 > 70.
    CCLabelBMFont* label = CCLabelBMFont::create("one two three", "simple.fnt", 70, kCCTextAlignmentLeft);
    ASSERT_NE(nullptr, label);
    // The line feed takes the place of the space, so the text keeps its length and "three" still
    // starts at index 8.
    EXPECT_EQ("one two\nthree", laidOut(label));
    EXPECT_STREQ("one two three", label->getString());
    expectAt(label, 0, 5, 30);
    expectAt(label, 8, 5, 10);
    EXPECT_TRUE(label->getContentSize().equals(CCSize(60, 40))); // longest line "one two": pen 59, + 1

    // Narrower: each word on its own line; a word longer than the width stays whole.
    label->setWidth(30);
    EXPECT_EQ("one\ntwo\nthree", laidOut(label));
    label->setWidth(0);
    // Width 0 turns wrapping off, and the spaces come back because the layout starts again from
    // the text as set.
    EXPECT_EQ("one two three", laidOut(label));
}

TEST_F(LabelBMFontTest, BreakingWithoutSpacesCutsInsideWords) {
    font("simple", labeltest::simpleFont());
    CCLabelBMFont* label = CCLabelBMFont::create("abcdefghij", "simple.fnt", 50, kCCTextAlignmentLeft);
    ASSERT_NE(nullptr, label);
    EXPECT_EQ("abcdefghij", laidOut(label));
    label->setLineBreakWithoutSpace(true);
    // "e" ends at 36 + 10 = 46, but "f" would end at 45 + 10 = 55 > 50. With no space to replace,
    // the line feed is inserted, so "f" moves from index 5 to 6.
    EXPECT_EQ("abcde\nfghij", laidOut(label));
    expectAt(label, 6, 5, 10); // "f" begins the second line

    // Glyphs wider than the whole width: one per line, and the pass ends.
    label->setWidth(5);
    EXPECT_EQ("a\nb\nc\nd\ne\nf\ng\nh\ni\nj", laidOut(label));
}

TEST_F(LabelBMFontTest, BreakingKeepsEveryCharacter) {
    font("simple", labeltest::simpleFont());
    // A character the font lacks, blank lines, and sprites left over from a longer text.
    CCLabelBMFont* label =
        CCLabelBMFont::create("abcdefghijklmnop", "simple.fnt", 1000, kCCTextAlignmentLeft);
    ASSERT_NE(nullptr, label);
    // The ~ has no glyph, yet it must stay in the text. The sprites of the sixteen letters set
    // before must not be taken for part of the new text.
    label->setString("a~ bc");
    EXPECT_EQ("a~ bc", laidOut(label));
    label->setString("a\n\nb");
    EXPECT_EQ("a\n\nb", laidOut(label));
    expectAt(label, 3, 5, 10);
    label->setString("ab\ncd");
    EXPECT_EQ("ab\ncd", laidOut(label));
    expectAt(label, 4, 14, 10);
}

TEST_F(LabelBMFontTest, AlignmentShiftsEachLine) {
    font("simple", labeltest::simpleFont());
    CCLabelBMFont* label =
        CCLabelBMFont::create("ab\nabcd", "simple.fnt", kCCLabelAutomaticWidth, kCCTextAlignmentRight);
    ASSERT_NE(nullptr, label);
    // Content width 37 ("abcd": pen 36 + 1). Each line's last glyph ends at x + 5 = 37.
    expectAt(label, 1, 32, 30);
    expectAt(label, 0, 23, 30);
    expectAt(label, 6, 32, 10);
    label->setAlignment(kCCTextAlignmentCenter);
    expectAt(label, 0, 5 + 9, 30); // 18.5 - 9.5
    expectAt(label, 3, 5, 10);
    label->setAlignment(kCCTextAlignmentLeft);
    // Going back to the left restores the first position, so shifts must not add up from one
    // alignment to the next.
    expectAt(label, 0, 5, 30);
}

TEST_F(LabelBMFontTest, ColourReachesTheGlyphs) {
    font("simple", labeltest::simpleFont());
    CCNodeRGBA* parent = CCNodeRGBA::create();
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor(ccc3(255, 0, 128));
    parent->setOpacity(128);
    CCLabelBMFont* label = CCLabelBMFont::create("AB", "simple.fnt");
    ASSERT_NE(nullptr, label);
    parent->addChild(label);

    label->setColor(ccc3(100, 200, 255));
    EXPECT_TRUE(ccc3BEqual(ccc3(100, 200, 255), label->getColor()));
    // Each channel is multiplied by the parent's and divided by 255: 200 x 0 gives 0, and 255 x
    // 128 / 255 gives 128. The glyphs take this result as it is; multiplying by the parent again
    // would turn the blue 128 into 64.
    EXPECT_TRUE(ccc3BEqual(ccc3(100, 0, 128), label->getDisplayedColor()));
    EXPECT_TRUE(ccc3BEqual(ccc3(100, 0, 128), glyph(label, 1)->getDisplayedColor()));
    label->setOpacity(200);
    EXPECT_EQ(100, label->getDisplayedOpacity()); // 200 x 128 / 255
    EXPECT_EQ(100, glyph(label, 0)->getDisplayedOpacity());

    // New glyphs take the label's colour; the cascade flags read false but still steer the setters.
    label->setString("ABC");
    EXPECT_TRUE(ccc3BEqual(ccc3(100, 0, 128), glyph(label, 2)->getDisplayedColor()));
    label->setCascadeColorEnabled(true);
    EXPECT_FALSE(label->isCascadeColorEnabled());
    EXPECT_FALSE(label->isCascadeOpacityEnabled());
    label->setCascadeColorEnabled(false);
    label->setColor(ccc3(1, 2, 3));
    EXPECT_TRUE(ccc3BEqual(ccc3(1, 2, 3), label->getDisplayedColor()));
    // With the cascade off the setter changes the label alone, so the glyph keeps the colour it
    // got before.
    EXPECT_TRUE(ccc3BEqual(ccc3(100, 0, 128), glyph(label, 0)->getDisplayedColor()));

    label->setOpacityModifyRGB(true);
    EXPECT_TRUE(glyph(label, 0)->isOpacityModifyRGB());
}

TEST_F(LabelBMFontTest, FontFilesThatFailLeaveNoLabel) {
    FontLayout layout = labeltest::simpleFont();
    font("simple", layout);
    EXPECT_EQ(nullptr, CCLabelBMFont::create("A", "missing.fnt"));
    // layout still names its default page, because font() set the name on its own copy.
    res->write("nopage.fnt", labeltest::fntText(layout)); // names simple.png? no: font.png, which is absent
    EXPECT_EQ(nullptr, CCLabelBMFont::create("A", "nopage.fnt"));

    CCLabelBMFont* label = CCLabelBMFont::create("AB", "simple.fnt");
    ASSERT_NE(nullptr, label);
    label->setFntFile("missing.fnt");
    EXPECT_STREQ("simple.fnt", label->getFntFile());
    expectAt(label, 1, 14, 10);

    // A font with other metrics: only the glyph layout is redone.
    FontLayout wide = labeltest::simpleFont();
    for (Glyph& g : wide.glyphs)
        g.xadvance = 11;
    font("wide", wide);
    label->setFntFile("wide.fnt");
    EXPECT_STREQ("wide.fnt", label->getFntFile());
    expectAt(label, 1, 16, 10);

    // No font at all: an empty label.
    CCLabelBMFont* empty = CCLabelBMFont::create();
    ASSERT_NE(nullptr, empty);
    empty->setString("AB");
    EXPECT_TRUE(empty->getContentSize().equals(CCSizeZero));
    EXPECT_STREQ("AB", empty->getString());
}

TEST_F(LabelBMFontTest, OddMetricsLayOutWithoutCrashing) {
    struct Case {
        const char* name;
        FontLayout layout;
    };
    std::vector<Case> cases;
    // Starts each case from a fresh simple font, so that it differs only in what change does to
    // it.
    auto with = [](const char* name, std::function<void(FontLayout&)> change) {
        FontLayout f = labeltest::simpleFont();
        change(f);
        return Case{name, f};
    };
    cases.push_back(with("negative sizes", [](FontLayout& f) {
        for (Glyph& g : f.glyphs) {
            g.width = -g.width;
            g.height = -5;
        }
    }));
    cases.push_back(with("huge advances and kerning", [](FontLayout& f) {
        for (Glyph& g : f.glyphs)
            g.xadvance = 32767;
        // The texts below contain both pairs. Added to a pen that already stands at 32767, this
        // amount goes past the range of an int.
        f.kernings.push_back(Kerning{'a', 'b', 2147483647});
        f.kernings.push_back(Kerning{'b', 'c', -2147483647});
    }));
    cases.push_back(with("huge line height", [](FontLayout& f) { f.lineHeight = 2147483647; }));
    cases.push_back(with("negative line height", [](FontLayout& f) { f.lineHeight = -40; }));
    cases.push_back(with("rects outside the page", [](FontLayout& f) {
        for (Glyph& g : f.glyphs) {
            g.x += 100000;
            g.y = -100000;
        }
    }));
    cases.push_back(with("no glyphs", [](FontLayout& f) { f.glyphs.clear(); }));
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.layout.page = "odd.png";
        // The page is painted from the simple font, because the odd rectangles can be negative or
        // lie outside the image.
        res->write("odd.png", labeltest::pagePNG(labeltest::simpleFont()));
        res->write("odd.fnt", labeltest::fntText(c.layout));
        // The cases share the name odd.fnt, so without this a label could be laid out with the
        // font cached from the case before.
        CCLabelBMFont::purgeCachedData();
        CCLabelBMFont* label = CCLabelBMFont::create("abc def\nghi", "odd.fnt", 40, kCCTextAlignmentCenter);
        ASSERT_NE(nullptr, label);
        // No position is checked. The calls run wrapping, centring, breaking inside words and
        // scaling over the odd numbers, and visit then takes the result through drawing.
        label->setString("abcabcabc abc", true);
        label->setLineBreakWithoutSpace(true);
        label->setScale(2.0f);
        label->visit();
    }
}

} // namespace
