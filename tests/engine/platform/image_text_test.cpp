/*
 * Checks how CCImage draws text into a bitmap: measuring, alignment, wrapping, shadow, stroke and
 * font choice. Glyph shapes depend on the installed fonts, so hardly any absolute position is
 * expected; a test draws the same text plainly and compares sizes and the bounds of the drawn
 * pixels with that. The fixture's helper creates the images and its destructor releases them, so
 * tests that create an image themselves must add it to the same list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files_test_support.h"
#include "platform/CCImage.h"
#include "platform/linux/CCFontLookup.h"

using engine::CCImage;
using filestest::TempDir;

namespace {

// Rows and columns that hold any drawn pixel, optionally only pixels of the (non-black) fill.
struct Ink {
    // The value -1 means that nothing was drawn; otherwise all four are inclusive pixel positions.
    int top = -1, bottom = -1, left = -1, right = -1;
};

// Rows are visited from top to bottom, so the first hit fixes top and the latest one sets bottom,
// while left and right need a comparison on each hit.
Ink inkOf(CCImage* img, bool fillOnly) {
    Ink ink;
    const int w = img->getWidth();
    const int h = img->getHeight();
    const unsigned char* p = img->getData();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* px = p + (static_cast<size_t>(y) * w + x) * 4;
            // Black shadow pixels have red near 0, so fillOnly drops them. It also drops the
            // faintest edges of the white fill, so compare only results taken with the same flag.
            if (px[3] == 0 || (fillOnly && px[0] < 16))
                continue;
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
            if (ink.left < 0 || x < ink.left)
                ink.left = x;
            if (x > ink.right)
                ink.right = x;
        }
    }
    return ink;
}

// Members are destroyed after the destructor body has run, so the images are released while the
// directories and the file lookup still exist.
class ImageTextTest : public ::testing::Test {
protected:
    TempDir res;
    TempDir writable;
    filestest::FileUtilsScope scope{res.path(), writable.path()};
    std::vector<CCImage*> images;

    // A width or height of 0 leaves that side to the measured text. The fixture keeps ownership of
    // the returned image, so callers must not release it. The check is EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    CCImage* text(const char* s, int w = 0, int h = 0, CCImage::ETextAlign align = CCImage::kAlignCenter,
                  const char* font = "Helvetica", int size = 20) {
        CCImage* img = new CCImage();
        images.push_back(img);
        EXPECT_TRUE(img->initWithString(s, w, h, align, font, size)) << s;
        return img;
    }
    ~ImageTextTest() override {
        for (CCImage* img : images)
            img->release();
    }
};

TEST_F(ImageTextTest, WhiteGlyphsArePremultiplied) {
    CCImage* img = text("Wildmarch 123");
    ASSERT_NE(img->getData(), nullptr);
    EXPECT_TRUE(img->hasAlpha());
    EXPECT_TRUE(img->isPremultipliedAlpha());
    EXPECT_EQ(img->getBitsPerComponent(), 8);
    int inked = 0;
    for (int i = 0; i < img->getDataLen(); ++i) {
        const unsigned char* p = img->getData() + i * 4;
        // Premultiplied white has each colour equal to its alpha, even on soft edges.
        ASSERT_TRUE(p[0] == p[3] && p[1] == p[3] && p[2] == p[3]) << i;
        inked += p[3] > 0;
    }
    EXPECT_GT(inked, 50);
}

TEST_F(ImageTextTest, LinesAreMeasuredSeparately) {
    CCImage* a = text("a");
    CCImage* bb = text("bb");
    CCImage* both = text("a\nbb");
    // Width is that of the widest line and height is the sum of the lines.
    EXPECT_GT(bb->getWidth(), a->getWidth());
    EXPECT_EQ(both->getWidth(), bb->getWidth());
    EXPECT_EQ(both->getHeight(), a->getHeight() + bb->getHeight());
    CCImage* blank = text("a\n\nbb");
    EXPECT_EQ(blank->getHeight(), 3 * a->getHeight()); // an empty line still takes its height
}

TEST_F(ImageTextTest, RequestedSizeAndVerticalPlacement) {
    CCImage* natural = text("Hi");
    const int textH = natural->getHeight();
    // The text has to be lower than the 100-pixel box, or the offsets below would not be positive.
    ASSERT_LT(textH, 100);
    CCImage* top = text("Hi", 200, 100, CCImage::kAlignTop);
    CCImage* centre = text("Hi", 200, 100, CCImage::kAlignCenter);
    CCImage* bottom = text("Hi", 200, 100, CCImage::kAlignBottom);
    for (CCImage* img : {top, centre, bottom}) {
        EXPECT_EQ(img->getWidth(), 200);
        EXPECT_EQ(img->getHeight(), 100);
    }
    const int topInk = inkOf(top, false).top;
    EXPECT_EQ(inkOf(natural, false).top, topInk);
    // Half the spare height goes above the text, rounded down: with a text height of 23 the offset
    // is 77 / 2 = 38.
    EXPECT_EQ(inkOf(centre, false).top, topInk + (100 - textH) / 2);
    EXPECT_EQ(inkOf(bottom, false).top, topInk + (100 - textH));
}

TEST_F(ImageTextTest, HorizontalAlignment) {
    CCImage* natural = text("Hi");
    const Ink naturalInk = inkOf(natural, false);
    const int w = natural->getWidth();
    const Ink left = inkOf(text("Hi", 200, 0, CCImage::kAlignLeft), false);
    const Ink right = inkOf(text("Hi", 200, 0, CCImage::kAlignRight), false);
    const Ink centre = inkOf(text("Hi", 200, 0, CCImage::kAlignCenter), false);
    EXPECT_EQ(left.left, naturalInk.left);
    // The spare width is 200 - w: all of it goes before right-aligned text, half before centred
    // text and none before left-aligned text.
    EXPECT_EQ(right.left, naturalInk.left + 200 - w);
    EXPECT_EQ(centre.left, naturalInk.left + (200 - w) / 2);
}

TEST_F(ImageTextTest, WrapsWordsToTheRequestedWidth) {
    CCImage* one = text("The quick brown fox");
    CCImage* wrapped = text("The quick brown fox", 80, 0, CCImage::kAlignTopLeft);
    EXPECT_EQ(wrapped->getWidth(), 80);
    EXPECT_GE(wrapped->getHeight(), 2 * one->getHeight());
    // The bitmap is 80 wide, so 79 is its last column.
    EXPECT_LE(inkOf(wrapped, false).right, 79);
    // A word wider than the line breaks between characters.
    CCImage* longWord = text("Wildmarchwildmarchwildmarch", 60, 0, CCImage::kAlignTopLeft);
    EXPECT_EQ(longWord->getWidth(), 60);
    EXPECT_GT(longWord->getHeight(), one->getHeight());
    // A requested height cuts each line's wrapped measure to the lines that fit; lines are measured
    // one by one, so separate lines still add up.
    CCImage* cut = text("one two three four", 50, one->getHeight() * 2, CCImage::kAlignTopLeft);
    EXPECT_EQ(cut->getHeight(), one->getHeight() * 2);
    CCImage* separate = text("one\ntwo\nthree", 0, one->getHeight() * 2, CCImage::kAlignTopLeft);
    // Three explicit lines give three line heights although room for two was requested.
    EXPECT_EQ(separate->getHeight(), one->getHeight() * 3);
}

TEST_F(ImageTextTest, ShadowMovesTheTextAndGrowsTheBitmap) {
    CCImage* plain = text("Shadow");
    CCImage* shadowed = new CCImage();
    images.push_back(shadowed);
    // The shadow offset is 3 to the left and 2 up, with positive y meaning up. The bitmap grows by
    // the size of each offset, whatever its sign.
    ASSERT_TRUE(shadowed->initWithStringShadowStroke("Shadow", 0, 0, CCImage::kAlignCenter, "Helvetica", 20,
                                                     1, 1, 1, true, -3, 2, 0.5f, 0, false, 1, 1, 1, 1));
    EXPECT_EQ(shadowed->getWidth(), plain->getWidth() + 3);
    EXPECT_EQ(shadowed->getHeight(), plain->getHeight() + 2);
    // Measured by fill only, so that the black shadow does not count as part of the letters.
    const Ink plainInk = inkOf(plain, true);
    const Ink fill = inkOf(shadowed, true);
    EXPECT_EQ(fill.left, plainInk.left + 3); // drawn 3 to the right
    EXPECT_EQ(fill.top, plainInk.top + 2);   // an upward shadow leaves room above
    const Ink all = inkOf(shadowed, false);
    EXPECT_EQ(all.left, fill.left - 3); // the shadow itself, left and up
    EXPECT_EQ(all.top, fill.top - 2);
    // The shadow is black at one third opacity.
    const unsigned char* p = shadowed->getData() + (static_cast<size_t>(all.top) * shadowed->getWidth()) * 4;
    // The topmost inked row lies 2 rows above the fill, so it holds shadow pixels only. A third of
    // 255 is 85, and the limit of 86 leaves one step for rounding.
    int shadowPixels = 0;
    for (int x = 0; x < shadowed->getWidth(); ++x, p += 4) {
        if (p[3] == 0)
            continue;
        EXPECT_EQ(p[0], 0);
        EXPECT_LE(p[3], 86);
        ++shadowPixels;
    }
    EXPECT_GT(shadowPixels, 0);
}

TEST_F(ImageTextTest, StrokeAddsItsRoundedWidth) {
    CCImage* plain = text("Stroke");
    CCImage* stroked = new CCImage();
    images.push_back(stroked);
    // A stroke width of 1.5 is rounded to 2, and the bitmap grows by that amount in each
    // direction.
    ASSERT_TRUE(stroked->initWithStringShadowStroke("Stroke", 0, 0, CCImage::kAlignCenter, "Helvetica", 20, 1,
                                                    1, 1, false, 0, 0, 0, 0, true, 1, 0, 0, 1.5f));
    EXPECT_EQ(stroked->getWidth(), plain->getWidth() + 2);
    EXPECT_EQ(stroked->getHeight(), plain->getHeight() + 2);
    // Red stroke pixels around white fill.
    int red = 0;
    for (int i = 0; i < stroked->getDataLen(); ++i) {
        const unsigned char* px = stroked->getData() + i * 4;
        // White fill has green as high as red, so the low green limit leaves only the stroke.
        red += px[3] > 200 && px[0] > 200 && px[1] < 60;
    }
    EXPECT_GT(red, 20);
}

TEST_F(ImageTextTest, FontsFallBackToAnInstalledFace) {
    // The list mixes known names, a style suffix, a font file that is absent from the empty
    // resource directory, an unknown family and an empty name; each must still produce text.
    for (const char* font : {"Helvetica", "Arial", "Marker Felt", "MarkerFelt-Thin", "Helvetica-Bold",
                             "fonts/Title.ttf", "no such family at all", ""}) {
        CCImage* img = text("Aa", 0, 0, CCImage::kAlignCenter, font);
        EXPECT_GT(img->getWidth(), 0) << font;
    }
    CCImage* systemFont = new CCImage();
    images.push_back(systemFont);
    EXPECT_TRUE(systemFont->initWithString("Aa", 0, 0, CCImage::kAlignCenter, nullptr, 20));
}

// Needs DejaVu Sans Mono installed; its file is copied into the resources and then requested by
// relative path.
TEST_F(ImageTextTest, FontFilesAmongTheResourcesAreUsed) {
    engine::CCFontFile sans;
    ASSERT_TRUE(engine::ccFindFontFile("DejaVu Sans Mono", &sans));
    filestest::writeFile(res.file("fonts/Mono.ttf"), filestest::readFile(sans.path));
    CCImage* byFile = text("iiii", 0, 0, CCImage::kAlignCenter, "fonts/Mono.ttf");
    CCImage* byFamily = text("iiii", 0, 0, CCImage::kAlignCenter, "DejaVu Sans Mono");
    CCImage* proportional = text("iiii", 0, 0, CCImage::kAlignCenter, "DejaVu Sans");
    // Equal widths alone could come from both requests falling back to one font. In a fixed-width
    // face the narrow letter i takes a full cell, so the difference from the proportional face
    // rules that out.
    EXPECT_EQ(byFile->getWidth(), byFamily->getWidth());
    EXPECT_NE(byFile->getWidth(), proportional->getWidth());
}

TEST_F(ImageTextTest, RefusesWhatCannotBeDrawn) {
    // Lives on the stack, so it is destroyed at the end of the test and must not join the list of
    // images to release.
    CCImage img;
    EXPECT_FALSE(img.initWithString(nullptr));
    EXPECT_FALSE(img.initWithString("")); // nothing to measure, no size asked: an empty bitmap
    EXPECT_FALSE(img.initWithString("x", 70000, 10));
    EXPECT_EQ(img.getData(), nullptr);
    // With a size requested, empty text is valid and gives a blank bitmap, for which inkOf reports
    // -1.
    CCImage* box = text("", 100, 50);
    EXPECT_EQ(box->getWidth(), 100);
    EXPECT_EQ(box->getHeight(), 50);
    EXPECT_EQ(inkOf(box, false).top, -1);
    // Malformed UTF-8 still renders (replacement glyphs), control characters take no room.
    CCImage* broken = text("a\xC3\x28\xFF\x01z");
    EXPECT_GT(broken->getWidth(), 0);
}

} // namespace
