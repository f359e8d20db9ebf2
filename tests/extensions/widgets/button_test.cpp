/*
 * Checks a button through its drawn pixels and through the scale, size and visibility of its
 * renderer nodes. The fixture builds buttons over small one-colour images, so a pixel's colour
 * tells which state is on show, and a pixel just inside or outside an edge tells how far the image
 * is stretched. A drawing test adds the button to the group, sends touches or sets the state, and
 * runs a frame before it reads pixels. Scales, flags and visibility come straight from the nodes.
 */
#include <gtest/gtest.h>

#include "extensions/controls/CCScale9Sprite.h"
#include "extensions/widgets/Button.h"
#include "extensions/widgets/leaf_test_support.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::ui;
using leaftest::expectScale;
using leaftest::expectSize;
using spritetest::kBlue;
using spritetest::kClear;
using spritetest::kGreen;
using spritetest::kRed;
using spritetest::kWhite;

namespace {

class UiButtonTest : public leaftest::LeafTest {
protected:
    // A button of the given size at the centre of the view, over a 40 x 20 red normal image.
    Button* button(float width = 80, float height = 40) {
        // The box covers x 120 to 200 and y 220 to 260, and the 40 x 20 image fills it at scale 2.
        // The tests choose their pixels from these edges. The caller adds the button to the group.
        Button* b = Button::create();
        b->loadTextureNormal(image("normal.png", 40, 20, kRed).c_str());
        // While this flag is on, the size follows the image, so it goes off for the given size to
        // count.
        b->ignoreContentAdaptWithSize(false);
        b->setSize(CCSize(width, height));
        b->setPosition(ccp(160, 240));
        return b;
    }
    // The renderers of the three states, read in each state.
    struct Faces {
        CCNode* normal;
        CCNode* pressed;
        CCNode* disabled;
    };
    // Walks the button through highlight, disabled and normal, and takes the current renderer at
    // each stop. setBright(true) also ends the highlight set first, so the last read gives the
    // normal renderer and the button is left in its normal state. setScale9Enabled replaces the
    // renderers, so faces must be read again after it.
    Faces faces(Button* b) {
        Faces f{};
        b->setBrightStyle(BRIGHT_HIGHLIGHT);
        f.pressed = b->getVirtualRenderer();
        b->setBright(false);
        f.disabled = b->getVirtualRenderer();
        b->setBright(true);
        f.normal = b->getVirtualRenderer();
        return f;
    }
};

TEST_F(UiButtonTest, FitsTheNormalImageToItsSize) {
    Button* b = Button::create();
    EXPECT_TRUE(b->isTouchEnabled());
    EXPECT_EQ(b->getDescription(), "Button");
    // The pointer is read once and checked again after the loads below: loading an image must
    // refit this node, not put another in its place.
    CCNode* normal = b->getVirtualRenderer();
    // No image: whatever the size, the renderer keeps scale 1.
    b->ignoreContentAdaptWithSize(false);
    b->setSize(CCSize(80, 40));
    expectScale(normal, 1, 1);

    b->loadTextureNormal(image("normal.png", 40, 20, kRed).c_str());
    // 80 / 40 and 40 / 20 both give 2. The load refits at once, without a new setSize;
    // getContentSize stays with the image while getSize gives the box.
    expectScale(normal, 2, 2);
    expectSize(b->getContentSize(), 40, 20);
    expectSize(b->getSize(), 80, 40);

    b->ignoreContentAdaptWithSize(true);
    expectScale(normal, 1, 1);
    expectSize(b->getSize(), 40, 20);

    // Drawn stretched over its 80 x 40 box, tinted by the widget's colour while the title keeps its own.
    b->ignoreContentAdaptWithSize(false);
    // A white image takes on the tint unchanged, so the blue set below is drawn as pure blue.
    b->loadTextureNormal(image("white.png", 40, 20, kWhite).c_str());
    b->setTitleColor(ccc3(0, 255, 0));
    b->setColor(ccc3(0, 0, 255));
    EXPECT_TRUE(ccc3BEqual(b->getTitleColor(), ccc3(0, 255, 0)));
    b->setPosition(ccp(160, 240));
    group->addWidget(b);
    frame();
    // The box runs from (120, 220) to (200, 260): the first two points lie just inside opposite
    // corners, the other two just outside the left and top edges.
    EXPECT_EQ(at(121, 221), kBlue);
    EXPECT_EQ(at(198, 258), kBlue);
    EXPECT_EQ(at(119, 240), kClear);
    EXPECT_EQ(at(160, 261), kClear);
}

// Without a pressed image, or with one that failed to load, the normal image grows by a tenth while
// held.
TEST_F(UiButtonTest, HoldingWithoutAPressedImageGrowsTheNormalOne) {
    for (const char* pressedFile : {"", "missing.png"}) {
        SCOPED_TRACE(pressedFile);
        Button* b = button();
        b->loadTexturePressed(pressedFile);
        b->setPressedActionEnabled(true);
        group->addWidget(b);
        CCNode* normal = b->getVirtualRenderer();

        begin(160, 240);
        frame();
        // The tenth is added to the fitted scale, not multiplied by it: 2 + 0.1 = 2.1. The image
        // then spans x 118 to 202, so x 201 is red while held and clear after release, when the
        // edge is back at 200.
        expectScale(normal, 2.1f, 2.1f);
        EXPECT_EQ(at(160 + 41, 240), kRed); // 84 points wide now
        end(160, 240);
        frame();
        expectScale(normal, 2, 2);
        EXPECT_EQ(at(160 + 41, 240), kClear);
        // The next pass puts its button in the same place, so this one must go first or its pixels
        // would mix with the new one's.
        b->removeFromParent();
    }
}

TEST_F(UiButtonTest, ThePressedImageZoomsInAndTheNormalOneBackOut) {
    Button* b = button();
    b->loadTexturePressed(image("pressed.png", 40, 20, kGreen).c_str());
    group->addWidget(b);
    // Taken before any touch, because faces() changes the button's state itself.
    const Faces f = faces(b);

    // Without the pressed action the pressed image just replaces the normal one.
    begin(160, 240);
    frame();
    EXPECT_EQ(at(160, 240), kGreen);
    expectScale(f.pressed, 2, 2);
    EXPECT_EQ(f.pressed->numberOfRunningActions(), 0u);
    end(160, 240);

    b->setPressedActionEnabled(true);
    begin(160, 240);
    // begin() alone swaps the faces and starts the zoom, with no frame between; 0.05 seconds of
    // actions then bring it to its end.
    EXPECT_FALSE(f.normal->isVisible());
    EXPECT_EQ(f.pressed->numberOfRunningActions(), 1u);
    runActions(0.05f);
    expectScale(f.pressed, 2.1f, 2.1f);
    frame();
    EXPECT_EQ(at(160 + 41, 240), kGreen);

    end(160, 240);
    // On release the normal image takes over at the enlarged 2.1, so the size does not jump, and
    // shrinks to 2 in 0.05 seconds. Halfway it lies strictly between the two.
    EXPECT_TRUE(f.normal->isVisible());
    expectScale(f.normal, 2.1f, 2.1f);
    runActions(0.025f);
    EXPECT_GT(f.normal->getScaleX(), 2.0f);
    EXPECT_LT(f.normal->getScaleX(), 2.1f);
    runActions(0.025f);
    expectScale(f.normal, 2, 2);
    expectScale(f.pressed, 2, 2);
    frame();
    EXPECT_EQ(at(160, 240), kRed);
    EXPECT_EQ(at(160 + 41, 240), kClear);
}

TEST_F(UiButtonTest, Scale9RemembersTheIgnoreSizeFlagAndReplacesTheRenderers) {
    Button* b = Button::create();
    b->loadTextureNormal(image("normal.png", 40, 20, kRed).c_str());
    ASSERT_TRUE(b->isIgnoreContentAdaptWithSize());
    CCNode* plain = b->getVirtualRenderer();

    b->setScale9Enabled(true);
    // Nine-slice mode works with a size of its own, so it turns the flag off and ignores attempts
    // to set it. Switching the mode off brings back the earlier value, true here, and with it the
    // image's 40 x 20.
    EXPECT_FALSE(b->isIgnoreContentAdaptWithSize());
    b->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(b->isIgnoreContentAdaptWithSize());
    CCNode* sliced = b->getVirtualRenderer();
    EXPECT_NE(sliced, plain);
    EXPECT_NE(dynamic_cast<extension::CCScale9Sprite*>(sliced), nullptr);
    // Without a bright style there is no current renderer to return, yet the normal face stays on
    // show: the pixels below are red.
    b->setBrightStyle(BRIGHT_NONE);
    EXPECT_EQ(b->getVirtualRenderer(), nullptr);

    // The nine slices stretch to the button's size rather than scaling.
    b->setCapInsets(CCRect(5, 5, 30, 10));
    b->setSize(CCSize(120, 30));
    b->setPosition(ccp(160, 240));
    group->addWidget(b);
    frame();
    expectSize(sliced->getContentSize(), 120, 30);
    expectScale(sliced, 1, 1);
    // 120 x 30 about (160, 240) spans x 100 to 220 and y 225 to 255, so these points sit just
    // inside two opposite corners.
    EXPECT_EQ(at(101, 226), kRed);
    EXPECT_EQ(at(218, 254), kRed);
    EXPECT_EQ(at(99, 240), kClear);

    b->setScale9Enabled(false);
    EXPECT_TRUE(b->isIgnoreContentAdaptWithSize());
    expectSize(b->getSize(), 40, 20);
    EXPECT_EQ(dynamic_cast<extension::CCScale9Sprite*>(b->getVirtualRenderer()), nullptr);
}

TEST_F(UiButtonTest, FlippingMirrorsEveryState) {
    Button* b = button();
    b->loadTexturePressed(image("pressed.png", 40, 20, kGreen).c_str());
    b->setFlipX(true);
    Faces f = faces(b);
    for (CCNode* face : {f.normal, f.pressed, f.disabled}) {
        EXPECT_TRUE(static_cast<CCSprite*>(face)->isFlipX());
    }

    // Nine-slice renderers are mirrored by their scale, which replaces the fitted one.
    b->setScale9Enabled(true);
    // The switch replaced the renderers, so the pointers read before it must not be used any more.
    f = faces(b);
    b->setFlipX(true);
    for (CCNode* face : {f.normal, f.pressed, f.disabled}) {
        EXPECT_FLOAT_EQ(face->getScaleX(), -1);
        EXPECT_FLOAT_EQ(face->getScaleY(), 1);
    }
}

TEST_F(UiButtonTest, ACloneKeepsImagesInsetsAndTitle) {
    Button* b = button(100, 40);
    b->loadTexturePressed(image("pressed.png", 40, 20, kGreen).c_str());
    b->loadTextureDisabled(image("disabled.png", 40, 20, kBlue).c_str());
    b->setScale9Enabled(true);
    b->setCapInsetsNormalRenderer(CCRect(4, 4, 32, 12));
    b->setCapInsetsDisabledRenderer(CCRect(2, 2, 36, 16));
    b->setTitleText("Go");
    b->setTitleFontName("Thonburi");
    b->setTitleFontSize(18);
    b->setTitleColor(ccc3(10, 20, 30));

    auto* copy = dynamic_cast<Button*>(b->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_TRUE(copy->getCapInsetNormalRenderer().equals(CCRect(4, 4, 32, 12)));
    // The pressed insets were not set, so the clone must report the zero rectangle here and not
    // one of the other two.
    EXPECT_TRUE(copy->getCapInsetPressedRenderer().equals(CCRectZero));
    EXPECT_TRUE(copy->getCapInsetDisabledRenderer().equals(CCRect(2, 2, 36, 16)));
    EXPECT_EQ(copy->getTitleText(), "Go");
    EXPECT_STREQ(copy->getTitleFontName(), "Thonburi");
    EXPECT_FLOAT_EQ(copy->getTitleFontSize(), 18);
    EXPECT_TRUE(ccc3BEqual(copy->getTitleColor(), ccc3(10, 20, 30)));
    expectSize(copy->getSize(), 100, 40);

    group->addWidget(copy);
    copy->setBright(false);
    frame();
    // Only the clone is in the group, so these pixels are its own. It took over the position too:
    // 100 x 40 about (160, 240) spans x 110 to 210.
    EXPECT_EQ(at(111, 222), kBlue);
    EXPECT_EQ(at(208, 258), kBlue);
    copy->setBright(true);
    copy->setBrightStyle(BRIGHT_HIGHLIGHT);
    frame();
    EXPECT_EQ(at(111, 222), kGreen);
}

} // namespace
