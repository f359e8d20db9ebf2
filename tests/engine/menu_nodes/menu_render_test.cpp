// Menus drawn by the director into the headless view: what a touch on an item shows.

#include <gtest/gtest.h>

#include "support/sprite_test_support.h"
#include "label_nodes/CCLabelTTF.h"
#include "menu_nodes/CCMenu.h"
#include "menu_nodes/CCMenuItem.h"

using namespace engine;
using spritetest::kBlue;
using spritetest::kClear;
using spritetest::kGreen;
using spritetest::kRed;
using spritetest::Picture;

namespace {

// Callback target that counts activations, so a test can tell one tap from none or two.
class Tapped : public CCObject {
public:
    void onTap(CCObject*) { ++taps; }
    int taps = 0;
};

class MenuRenderTest : public spritetest::SpriteSceneTest {
protected:
    // The phase is a pointer to member, so begin and end send the same one-finger arrays. The id
    // must match between the two for the end to belong to the touch that began.
    void touch(void (CCEGLViewProtocol::*phase)(int, intptr_t[], float[], float[]), float x, float y) {
        intptr_t ids[1] = {3};
        float xs[1] = {x};
        float ys[1] = {y};
        (CCEGLView::sharedOpenGLView()->*phase)(1, ids, xs, ys);
    }
};

TEST_F(MenuRenderTest, TouchShowsTheSelectedImageAndEndsInActivation) {
    write("normal.png", spritetest::png(Picture(20, 20, kRed)));
    write("pressed.png", spritetest::png(Picture(20, 20, kGreen)));
    write("off.png", spritetest::png(Picture(20, 20, kBlue)));
    Tapped target;
    CCMenuItemImage* item = CCMenuItemImage::create("normal.png", "pressed.png", "off.png", &target,
                                                    menu_selector(Tapped::onTap));
    ASSERT_NE(item, nullptr);
    // The menu's origin is the window centre (160, 240), so the offset gives 160 - 100 = 60 and
    // 240 + 50 = 290.
    item->setPosition(ccp(-100, 50)); // centre at (60, 290) in the window
    scene->addChild(CCMenu::createWithItem(item));

    frame();
    EXPECT_EQ(at(60, 290), kRed);
    // The 20-point image reaches from y 280 to 300, so 310 lies outside it.
    EXPECT_EQ(at(60, 310), kClear);

    // View coordinates count from the top.
    touch(&CCEGLViewProtocol::handleTouchesBegin, 60, 480 - 290);
    frame();
    EXPECT_EQ(at(60, 290), kGreen);
    // Lifting the finger on the item brings the normal image back and activates it once.
    touch(&CCEGLViewProtocol::handleTouchesEnd, 60, 480 - 290);
    frame();
    EXPECT_EQ(at(60, 290), kRed);
    EXPECT_EQ(target.taps, 1);

    item->setEnabled(false);
    frame();
    EXPECT_EQ(at(60, 290), kBlue);
    // A full touch on the disabled item must leave the count at 1.
    touch(&CCEGLViewProtocol::handleTouchesBegin, 60, 480 - 290);
    touch(&CCEGLViewProtocol::handleTouchesEnd, 60, 480 - 290);
    EXPECT_EQ(target.taps, 1);
}

TEST_F(MenuRenderTest, FontItemsTakeTheDefaultsOfTheirCreation) {
    // Font name and size are static defaults shared by all items, so they are saved here and put
    // back before the assertions, which may leave the test early.
    const unsigned int size = CCMenuItemFont::fontSize();
    const std::string name = CCMenuItemFont::fontName();
    CCMenuItemFont::setFontName("DejaVu Sans");
    CCMenuItemFont* item = CCMenuItemFont::create("Go");
    CCMenuItemFont::setFontSize(40);
    CCMenuItemFont* bigger = CCMenuItemFont::create("Go");
    CCMenuItemFont::setFontSize(size);
    CCMenuItemFont::setFontName(name.c_str());
    ASSERT_NE(item, nullptr);
    ASSERT_NE(bigger, nullptr);
    // The item keeps the size in force when it was created; the later change to 40 does not reach
    // it.
    EXPECT_EQ(item->fontSizeObj(), 32u);
    EXPECT_EQ(bigger->fontSizeObj(), 40u);
    EXPECT_GT(bigger->getContentSize().height, item->getContentSize().height);

    // Rebuilt with the item's own size, keeping its text.
    item->setFontSizeObj(40);
    EXPECT_EQ(item->getContentSize().height, bigger->getContentSize().height);
    EXPECT_STREQ(static_cast<CCLabelTTF*>(item->getLabel())->getString(), "Go");

    // White text on the clear colour, around the item's centre (window centre).
    CCMenu* menu = CCMenu::createWithItem(item);
    scene->addChild(menu);
    frame();
    int lit = 0;
    const CCSize s = item->getContentSize();
    // Scans the item's box around the window centre and counts bright pixels, so the check does
    // not depend on exact glyph shapes.
    for (int y = 240 - static_cast<int>(s.height / 2); y < 240 + static_cast<int>(s.height / 2); ++y) {
        for (int x = 160 - static_cast<int>(s.width / 2); x < 160 + static_cast<int>(s.width / 2); ++x) {
            lit += at(x, y).r > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 20);
    // A full height above the centre is outside the box, which ends at half of it.
    EXPECT_EQ(at(160, 240 + static_cast<int>(s.height)), kClear);

    // Disabled: grey text.
    item->setEnabled(false);
    frame();
    int white = 0;
    int grey = 0;
    for (int y = 240 - static_cast<int>(s.height / 2); y < 240 + static_cast<int>(s.height / 2); ++y) {
        for (int x = 160 - static_cast<int>(s.width / 2); x < 160 + static_cast<int>(s.width / 2); ++x) {
            white += at(x, y).r > 200 ? 1 : 0;
            // Pixels at glyph edges are blended with the background and miss the exact value, so a
            // small count is enough.
            grey += at(x, y).r == 126 ? 1 : 0;
        }
    }
    EXPECT_EQ(white, 0);
    EXPECT_GT(grey, 5);
}

} // namespace
