/*
 * Checks how a system-font label turns its text and settings into a texture and a content size.
 * The expected sizes are not fixed numbers: rendered() runs the image renderer directly on the
 * same text, and the label has to arrive at the same bitmap size. Other tests compare texture
 * pointers to see when a label renders again, and read the font definition to see how sizes in
 * points become whole pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "CCDirector.h"
#include "support/label_test_support.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCImage.h"
#include "textures/CCTexture2D.h"

using namespace engine;

namespace {

constexpr const char* kFont = "DejaVu Sans";

// The size of the bitmap the image renderer makes for the text, in pixels.
CCSize rendered(const char* text, int size, int w = 0, int h = 0) {
    // The image starts with one reference, given back below. If rendering fails, out keeps its
    // default value. With w and h left at 0 the text gets its natural size.
    CCImage* image = new CCImage();
    CCSize out;
    if (image->initWithString(text, w, h, CCImage::kAlignTop, kFont, static_cast<float>(size))) {
        out = CCSize(image->getWidth(), image->getHeight());
    }
    image->release();
    return out;
}

class LabelTTFTest : public spritetest::ResourceGLTest {};

TEST_F(LabelTTFTest, DefaultsOfTheFactories) {
    CCLabelTTF* empty = CCLabelTTF::create();
    ASSERT_NE(nullptr, empty);
    EXPECT_STREQ("Helvetica", empty->getFontName());
    EXPECT_EQ(12.0f, empty->getFontSize());
    EXPECT_EQ(kCCTextAlignmentLeft, empty->getHorizontalAlignment());
    EXPECT_EQ(kCCVerticalTextAlignmentTop, empty->getVerticalAlignment());
    EXPECT_STREQ("", empty->getString());
    EXPECT_TRUE(empty->getContentSize().equals(CCSizeZero));

    CCLabelTTF* made = CCLabelTTF::create("Hi", kFont, 20);
    ASSERT_NE(nullptr, made);
    // The factory with a text centres it, while create() without arguments and initWithString
    // below align it left.
    EXPECT_EQ(kCCTextAlignmentCenter, made->getHorizontalAlignment());

    CCLabelTTF* initialised = new CCLabelTTF();
    ASSERT_TRUE(initialised->initWithString("Hi", kFont, 20));
    EXPECT_EQ(kCCTextAlignmentLeft, initialised->getHorizontalAlignment());
    initialised->release();
}

TEST_F(LabelTTFTest, TextureTakesTheRenderedTextSize) {
    const CCSize natural = rendered("Hello, world", 20);
    // Guards the comparisons below, which would prove little if the renderer had produced nothing.
    ASSERT_GT(natural.width, 0.0f);
    CCLabelTTF* label = CCLabelTTF::create("Hello, world", kFont, 20);
    ASSERT_NE(nullptr, label);
    ASSERT_NE(nullptr, label->getTexture());
    EXPECT_TRUE(label->getTexture()->getContentSizeInPixels().equals(natural));
    EXPECT_TRUE(label->getContentSize().equals(natural));
    EXPECT_TRUE(label->getTextureRect().equals(CCRect(0, 0, natural.width, natural.height)));

    // Two lines: the widest line by the sum of the heights.
    const CCSize twoLines = rendered("a\nbb", 20);
    CCLabelTTF* multi = CCLabelTTF::create("a\nbb", kFont, 20);
    EXPECT_TRUE(multi->getContentSize().equals(twoLines));
    EXPECT_GT(twoLines.height, natural.height);

    // A box larger than the text gives the box.
    CCLabelTTF* boxed = CCLabelTTF::create("Hi", kFont, 20, CCSize(200, 100), kCCTextAlignmentRight);
    // The box wins over the much smaller natural size of "Hi".
    EXPECT_TRUE(boxed->getContentSize().equals(CCSize(200, 100)));
}

TEST_F(LabelTTFTest, RendersOnlyWhenSomethingChanges) {
    CCLabelTTF* label = CCLabelTTF::create("same", kFont, 18);
    ASSERT_NE(nullptr, label);
    CCTexture2D* first = label->getTexture();
    label->setString("same");
    EXPECT_EQ(first, label->getTexture());
    label->setDimensions(CCSizeZero);
    label->setFontSize(18);
    label->setFontName(kFont);
    // Centre is what the factory already chose, so like the three calls before it this one changes
    // nothing and the texture must stay the same object.
    label->setHorizontalAlignment(kCCTextAlignmentCenter);
    EXPECT_EQ(first, label->getTexture());

    label->setString("other");
    CCTexture2D* second = label->getTexture();
    // A new text gives a new texture object instead of refilling the old one.
    EXPECT_NE(first, second);
    EXPECT_TRUE(label->getContentSize().equals(rendered("other", 18)));
    label->setFontSize(30);
    EXPECT_NE(second, label->getTexture());
    EXPECT_TRUE(label->getContentSize().equals(rendered("other", 30)));

    // While the text is empty the settings are only stored.
    CCLabelTTF* empty = CCLabelTTF::create("", kFont, 12);
    const CCSize before = empty->getContentSize();
    empty->setFontSize(30);
    empty->setDimensions(CCSize(50, 50));
    EXPECT_TRUE(empty->getContentSize().equals(before));
    // The 50 by 50 box is cleared so that the size below comes from the text alone; the stored
    // font size of 30 takes effect with the first real text.
    empty->setDimensions(CCSizeZero);
    empty->setString("A");
    EXPECT_TRUE(empty->getContentSize().equals(rendered("A", 30)));
    // A null string counts as the empty one.
    empty->setString(nullptr);
    EXPECT_STREQ("", empty->getString());
}

TEST_F(LabelTTFTest, FontSizeIsScaledToPixelsAndTruncated) {
    CCDirector::sharedDirector()->setContentScaleFactor(2.0f);
    // The empty text keeps the setters below from rendering, which matters for the huge font size
    // further down.
    CCLabelTTF* label = CCLabelTTF::create("", kFont, 15.5f);
    ASSERT_NE(nullptr, label);
    // 15.5 points at scale 2 are exactly 31 pixels.
    EXPECT_EQ(31, label->buildFontDefinition(true).m_fontSize);
    label->setFontSize(12.3f);
    // 12.3 x 2 = 24.6 is cut to 24, not rounded to 25. Without scaling, below, 12.3 becomes 12.
    EXPECT_EQ(24, label->buildFontDefinition(true).m_fontSize);
    EXPECT_EQ(12, label->buildFontDefinition(false).m_fontSize);
    label->setDimensions(CCSize(40, 10));
    EXPECT_TRUE(label->buildFontDefinition(true).m_dimensions.equals(CCSize(80, 20)));
    EXPECT_FALSE(label->buildFontDefinition(true).m_shadow.m_shadowEnabled);
    EXPECT_FALSE(label->buildFontDefinition(true).m_stroke.m_strokeEnabled);
    label->setFontSize(1e30f);
    // A float beyond the int range has no defined conversion in C++, so the size has to be limited
    // to the largest 32-bit int first.
    EXPECT_EQ(2147483647, label->buildFontDefinition(true).m_fontSize);

    // Rendered at 20 pixels, measured in points.
    label->setFontSize(10);
    label->setDimensions(CCSizeZero);
    label->setString("Scaled");
    const CCSize pixels = rendered("Scaled", 20);
    EXPECT_TRUE(label->getTexture()->getContentSizeInPixels().equals(pixels));
    EXPECT_TRUE(label->getContentSize().equals(CCSize(pixels.width / 2, pixels.height / 2)));
}

} // namespace
