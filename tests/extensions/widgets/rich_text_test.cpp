/*
 * Lays out RichText elements in a real scene and checks the nodes that come out. Elements are
 * pushed, inserted or removed first. A direct formatText() or the next frame() then turns them
 * into children of an inner container, and the tests look those children up by tag. A tag is ten
 * times the line number plus the place on that line, both from 0, so 21 is the second node of the
 * third line. With the size ignored the elements share one line; with a set size they wrap at its
 * width. The last test also reads drawn pixels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cocoa/CCArray.h"
#include "extensions/widgets/RichText.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes/CCLayerColor.h"
#include "support/sprite_test_support.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::ui;
using spritetest::kBlue;
using spritetest::kClear;
using spritetest::kRed;
using spritetest::Picture;
using spritetest::RGBA;

namespace {

const char kFont[] = "DejaVu Sans";

// A custom element of a fixed size.
RichElementCustomNode* block(float width, float height, int tag = 0) {
    CCLayerColor* node = CCLayerColor::create(ccc4(0, 0, 255, 255), width, height);
    // The element's red at opacity 128 differs on purpose from the node's opaque blue, so a test
    // can tell whether the element's tint was applied to the node.
    return RichElementCustomNode::create(tag, ccc3(255, 0, 0), 128, node);
}

RichElementText* text(const std::string& value, const ccColor3B& color = ccc3(255, 255, 255)) {
    // Opacity 200, the font and the size 20 are relied on elsewhere: widthOf() measures with the
    // same font and size, so changing them here alone breaks the expected widths.
    return RichElementText::create(0, color, 200, value.c_str(), kFont, 20);
}

class RichTextTest : public spritetest::SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        // Running one frame first makes the scene live, so that later frame() calls update the
        // rich text and lay it out.
        frame();
        rich = RichText::create();
        rich->setPosition(CCPoint(160, 240));
        scene->addChild(rich);
    }
    // Wrapping at the width; lines run down from the height.
    void wrapAt(float width, float height = 100) {
        rich->ignoreContentAdaptWithSize(false);
        rich->setSize(CCSize(width, height));
    }
    // The nodes hang under a container with tag -1, not under the rich text directly. The
    // qualified call searches the plain CCNode child list.
    CCNode* container() { return rich->CCNode::getChildByTag(-1); }
    CCNode* placed(int tag) { return container()->getChildByTag(tag); }
    std::string textAt(int tag) {
        auto* label = dynamic_cast<CCLabelTTF*>(placed(tag));
        // "(none)" stands both for a tag with no node and for a node that is not a label, such as
        // a block, which keeps it apart from a label with an empty string.
        return label ? label->getString() : "(none)";
    }
    static float widthOf(const std::string& value) {
        return CCLabelTTF::create(value.c_str(), kFont, 20)->getContentSize().width;
    }

    RichText* rich = nullptr;
};

TEST_F(RichTextTest, TextSplitsInProportionToTheSpaceLeft) {
    const std::string thirty = "abcdefghijklmnopqrstuvwxyzABCD";
    const float w = widthOf(thirty);
    // The line holds two thirds of the text's width, so the split falls after 30 * 2/3 = 20
    // characters, whatever the widths of the single letters. The extra 0.01 keeps float rounding
    // from landing just below 20.
    wrapAt(w * 2 / 3 + 0.01f);
    rich->pushBackElement(text(thirty, ccc3(0, 255, 0)));
    rich->formatText();
    EXPECT_EQ(textAt(0), thirty.substr(0, 20));
    EXPECT_EQ(textAt(10), thirty.substr(20));
    EXPECT_EQ(container()->getChildrenCount(), 2u) << "the whole-text label is not used";
    // The part that moves to the second line must carry the element's colour and opacity as the
    // first part does.
    auto* second = static_cast<CCLabelTTF*>(placed(10));
    EXPECT_TRUE(ccc3BEqual(second->getColor(), ccc3(0, 255, 0)));
    EXPECT_EQ(second->getOpacity(), 200);

    // The same split inside a three-byte character moves back to its start.
    std::string wide;
    for (int i = 0; i < 10; ++i) {
        wide += "\xE4\xB8\xAD";
    }
    rich->removeElement(0);
    // Ten characters are 30 bytes, so two thirds is byte 20. That lies inside the seventh
    // character, which starts at byte 18, and the cut goes back to 18.
    wrapAt(widthOf(wide) * 2 / 3 + 0.01f);
    rich->pushBackElement(text(wide));
    rich->formatText();
    EXPECT_EQ(textAt(0), wide.substr(0, 18));
    EXPECT_EQ(textAt(10), wide.substr(18));
}

TEST_F(RichTextTest, TextThatCannotFitStillEndsTheLayout) {
    struct Case {
        float width;
        const char* before; // a block of this width first, when not empty
        std::string text;
        std::vector<std::pair<int, std::string>> placed;
    };
    const Case cases[] = {
        // Not one character fits a line: one character a line.
        {0, "", "abc", {{0, "a"}, {10, "b"}, {20, "c"}}},
        {-10, "", "ab", {{0, "a"}, {10, "b"}}},
        {-10, "", "", {{0, ""}}},
        {3, "", "\xE4\xB8\xAD\xE6\x96\x87", {{0, "\xE4\xB8\xAD"}, {10, "\xE6\x96\x87"}}},
        // After a block wider than the line an empty text moves to the next line.
        {100, "150", "", {{10, "(none)"}, {20, ""}}},
    };
    for (const Case& c : cases) {
        // A fresh rich text for each case starts without elements. It is not added to the scene,
        // which is enough because formatText() is called directly.
        rich = RichText::create();
        wrapAt(c.width);
        if (*c.before) {
            rich->pushBackElement(block(150, 10));
        }
        rich->pushBackElement(text(c.text));
        rich->formatText();
        for (const auto& p : c.placed) {
            EXPECT_EQ(textAt(p.first), p.second) << c.width << " '" << c.text << "' tag " << p.first;
        }
        // The count catches leftover labels that the tag checks alone would miss.
        EXPECT_EQ(container()->getChildrenCount(), c.placed.size()) << c.width;
    }
}

TEST_F(RichTextTest, LinesRunDownFromTheTopEachAfterTheVerticalSpace) {
    wrapAt(100, 100);
    rich->setVerticalSpace(5);
    rich->pushBackElement(block(60, 20));
    rich->pushBackElement(block(60, 30));
    rich->formatText();
    // Each line's bottom is the previous bottom less the line's height and the space: 100 - 20 - 5
    // = 75, then 75 - 30 - 5 = 40.
    EXPECT_FLOAT_EQ(placed(0)->getPositionY(), 75);
    EXPECT_FLOAT_EQ(placed(10)->getPositionY(), 40);
    EXPECT_FLOAT_EQ(placed(10)->getPositionX(), 0);
    EXPECT_FLOAT_EQ(rich->getContentSize().width, 100);
    EXPECT_FLOAT_EQ(rich->getSize().height, 100);

    // The space alone does not ask for a new layout; the next change applies it.
    rich->setVerticalSpace(10);
    frame();
    EXPECT_FLOAT_EQ(placed(0)->getPositionY(), 75);
    rich->pushBackElement(block(10, 10));
    frame();
    // With the space at 10 the bottoms become 100 - 20 - 10 = 70 and 70 - 30 - 10 = 30. The new 10
    // wide block still fits beside the second one, since 60 + 10 is below 100, so it gets tag 11
    // at x 60.
    EXPECT_FLOAT_EQ(placed(0)->getPositionY(), 70);
    EXPECT_FLOAT_EQ(placed(10)->getPositionY(), 30);
    EXPECT_FLOAT_EQ(placed(11)->getPositionX(), 60);
}

TEST_F(RichTextTest, BlocksWrapAndTagsCountLinesByTen) {
    wrapAt(100);
    // At width 100 the lines become 60, then 50 + 40, then 70 + 30, then 101. The second block
    // opens a new line because 60 + 50 is 110.
    for (float w : {60.f, 50.f, 40.f, 70.f, 30.f, 101.f}) {
        rich->pushBackElement(block(w, 10));
    }
    rich->formatText();
    EXPECT_FLOAT_EQ(placed(0)->getContentSize().width, 60);
    EXPECT_FLOAT_EQ(placed(10)->getContentSize().width, 50);
    EXPECT_FLOAT_EQ(placed(11)->getContentSize().width, 40);
    EXPECT_FLOAT_EQ(placed(20)->getContentSize().width, 70);
    EXPECT_FLOAT_EQ(placed(21)->getContentSize().width, 30) << "what fits exactly stays on the line";
    EXPECT_FLOAT_EQ(placed(30)->getContentSize().width, 101) << "a block wider than the line stands alone";
    EXPECT_FLOAT_EQ(placed(21)->getPositionX(), 70);
    // Blocks keep their own colour while wrapping.
    auto* layer = static_cast<CCLayerColor*>(placed(0));
    EXPECT_TRUE(ccc3BEqual(layer->getColor(), ccc3(0, 0, 255)));
    EXPECT_EQ(layer->getOpacity(), 255);
}

TEST_F(RichTextTest, IgnoringTheSizeKeepsOneLineAndTintsEveryNode) {
    const std::string long1 = "a long run of text that is far wider than anything";
    // No size is set here, so this relies on a new rich text ignoring its size and keeping one
    // line.
    rich->pushBackElement(text(long1));
    rich->pushBackElement(block(30, 50, 7));
    rich->pushBackElement(text("tail"));
    frame();
    const float w = widthOf(long1);
    EXPECT_EQ(textAt(0), long1);
    EXPECT_FLOAT_EQ(placed(1)->getPositionX(), w);
    EXPECT_FLOAT_EQ(placed(2)->getPositionX(), w + 30);
    EXPECT_FLOAT_EQ(rich->getSize().width, w + 30 + widthOf("tail"));
    // The height is that of the tallest element, the 50 high block.
    EXPECT_FLOAT_EQ(rich->getSize().height, 50);
    auto* layer = static_cast<CCLayerColor*>(placed(1));
    // On a single line the element's red and 128 replace the node's own colour and opacity, unlike
    // when wrapping.
    EXPECT_TRUE(ccc3BEqual(layer->getColor(), ccc3(255, 0, 0)));
    EXPECT_EQ(layer->getOpacity(), 128);

    // Switching the flag lays out again; the same value does not.
    rich->ignoreContentAdaptWithSize(false);
    rich->setSize(CCSize(w / 2, 200));
    frame();
    // At half its width the long text has to split, so a second line and its tag 10 must exist.
    EXPECT_NE(placed(10), nullptr);
    EXPECT_FLOAT_EQ(rich->getSize().width, w / 2);
}

TEST_F(RichTextTest, ElementChangesOutsideTheElementsAreIgnored) {
    RichElementText* a = text("a");
    RichElementText* b = text("b");
    rich->pushBackElement(a);
    rich->pushBackElement(nullptr);
    // With one element present, index 2 lies past the end and is refused. An index equal to the
    // count is accepted as an append, as the insert of "c" at 1 shows further down.
    rich->insertElement(b, 2);
    rich->insertElement(b, -1);
    rich->insertElement(nullptr, 0);
    rich->insertElement(b, 0);
    rich->removeElement(5);
    rich->removeElement(-1);
    rich->removeElement(nullptr);
    rich->formatText();
    EXPECT_EQ(textAt(0), "b");
    EXPECT_EQ(textAt(1), "a");
    EXPECT_EQ(container()->getChildrenCount(), 2u);
    // The list goes from b, a to b, then b, c, and finally c, covering removal both by index and
    // by pointer.
    rich->removeElement(1);
    rich->insertElement(text("c"), 1);
    rich->removeElement(b);
    rich->formatText();
    EXPECT_EQ(textAt(0), "c");
    EXPECT_EQ(container()->getChildrenCount(), 1u);
}

TEST_F(RichTextTest, ABareElementIsOfNoKindAndTakesNoPlace) {
    // What a script's `new` of the base class makes: no text, image or node behind it.
    auto* bare = new RichElement();
    bare->autorelease();
    ASSERT_TRUE(bare->init(1, ccc3(255, 0, 0), 255));
    rich->pushBackElement(bare);
    rich->pushBackElement(text("a"));
    // Both layouts are tried. The text keeps tag 0 in each, so the bare element uses up no place
    // on the line.
    for (bool ignoreSize : {true, false}) {
        rich->ignoreContentAdaptWithSize(ignoreSize);
        rich->setSize(CCSize(200, 50));
        rich->formatText();
        EXPECT_EQ(container()->getChildrenCount(), 1u) << ignoreSize;
        EXPECT_EQ(textAt(0), "a") << ignoreSize;
    }
}

TEST_F(RichTextTest, ADisabledRichTextNeitherLaysOutNorDraws) {
    write("red.png", spritetest::png(Picture(20, 20, kRed)));
    wrapAt(100, 50);
    rich->pushBackElement(RichElementImage::create(0, ccc3(255, 255, 255), 255, "red.png"));
    rich->pushBackElement(RichElementImage::create(0, ccc3(255, 255, 255), 255, "missing.png"));
    rich->pushBackElement(block(30, 10));
    frame();
    // The box spans x 110..210 and y 215..265; the first line is 20 high.
    EXPECT_EQ(at(115, 260), kRed);
    EXPECT_EQ(at(135, 250), kBlue) << "the missing image takes no room";
    EXPECT_EQ(at(135, 258), kClear);
    EXPECT_EQ(at(165, 250), kClear);

    rich->setEnabled(false);
    rich->pushBackElement(block(30, 10));
    frame();
    EXPECT_EQ(at(115, 260), kClear);
    // The two nodes are the red image and the first block; the missing image made none.
    EXPECT_EQ(container()->getChildrenCount(), 2u) << "not laid out while disabled";
    rich->setEnabled(true);
    frame();
    EXPECT_EQ(container()->getChildrenCount(), 3u);
    // The second block follows the first at x 160..190, so the point that was clear before is now
    // covered.
    EXPECT_EQ(at(165, 250), kBlue);
}

} // namespace
