/*
 * Checks how a progress bar shows its percentage, by reading pixels of the drawn scene and the
 * state of its renderer. Most bars sit at the centre of the view in a touch group; a percentage is
 * set, a frame drawn, and points just inside and outside the expected edge are compared. The
 * two-colour image tells a cropped bar from a squeezed one.
 */
#include <gtest/gtest.h>

#include "extensions/widgets/LoadingBar.h"
#include "extensions/widgets/leaf_test_support.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::ui;
using leaftest::expectPoint;
using leaftest::expectScale;
using leaftest::expectSize;
using leaftest::Picture;
using spritetest::kClear;
using spritetest::kGreen;
using spritetest::kRed;

namespace {

class UiLoadingBarTest : public leaftest::LeafTest {
protected:
    // A 100 x 20 bar at the centre of the view, red on its left half and green on its right.
    LoadingBar* bar() {
        Picture picture(100, 20, kRed);
        picture.fill(50, 0, 50, 20, kGreen);
        LoadingBar* b = LoadingBar::create();
        b->loadTexture(image("bar.png", picture).c_str());
        b->setPosition(ccp(160, 240));
        group->addWidget(b);
        return b;
    }
    // The cast is unchecked and meant for plain image bars; the nine-slice test reads its renderer
    // without it.
    CCSprite* renderer(LoadingBar* b) { return static_cast<CCSprite*>(b->getVirtualRenderer()); }
};

TEST_F(UiLoadingBarTest, APercentNeedsALengthAndARange) {
    LoadingBar* empty = LoadingBar::create();
    EXPECT_FALSE(empty->isTouchEnabled());
    // With no image and no size the bar has no length to take a share of, so the call changes
    // nothing.
    empty->setPercent(50);
    EXPECT_EQ(empty->getPercent(), 100);

    LoadingBar* b = bar();
    expectSize(b->getSize(), 100, 20);
    // The last value is the smallest int, written as a subtraction because its digits alone do not
    // fit an int.
    for (int ignored : {-1, 101, -2147483647 - 1}) {
        b->setPercent(ignored);
        EXPECT_EQ(b->getPercent(), 100) << ignored;
    }

    b->setPercent(50);
    frame();
    EXPECT_EQ(at(111, 240), kRed);
    // The bar spans 110..210, so half of it ends at 160. Red right up to there means the image is
    // cropped; squeezing it would show green here.
    EXPECT_EQ(at(158, 240), kRed);
    EXPECT_EQ(at(161, 240), kClear);

    b->setPercent(0);
    EXPECT_FLOAT_EQ(renderer(b)->getTextureRect().size.width, 0);
    frame();
    EXPECT_EQ(at(111, 240), kClear);
}

TEST_F(UiLoadingBarTest, ARightToLeftBarGrowsFromTheRightEdge) {
    LoadingBar* b = bar();
    b->setPercent(30);
    b->setDirection(LoadingBarTypeRight);
    EXPECT_TRUE(renderer(b)->isFlipX());
    expectPoint(renderer(b)->getAnchorPoint(), 1, 0.5f);
    frame();
    // 30 percent from the right covers 180..210. The image is mirrored, so its red half lies at
    // this end.
    EXPECT_EQ(at(208, 240), kRed);
    EXPECT_EQ(at(181, 240), kRed);
    EXPECT_EQ(at(179, 240), kClear);

    // The widget's flip has no look on a bar.
    b->setFlipX(true);
    EXPECT_TRUE(renderer(b)->isFlipX());
    // The direction alone decides the mirroring, so turning left clears it although the widget was
    // told to flip.
    b->setDirection(LoadingBarTypeLeft);
    EXPECT_FALSE(renderer(b)->isFlipX());
    frame();
    EXPECT_EQ(at(111, 240), kRed);
    EXPECT_EQ(at(141, 240), kClear);

    auto* copy = dynamic_cast<LoadingBar*>(b->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPercent(), 30);
    EXPECT_EQ(copy->getDirection(), LoadingBarTypeLeft);
}

TEST_F(UiLoadingBarTest, ABarWithoutAnImageIsNotScaledOrPlaced) {
    LoadingBar* b = LoadingBar::create();
    b->ignoreContentAdaptWithSize(false);
    b->setSize(CCSize(100, 20));
    // There is no image size to divide the widget's size by, so the scale must stay at 1.
    expectScale(b->getVirtualRenderer(), 1, 1);
    expectPoint(b->getVirtualRenderer()->getPosition(), 0, 0);
    // Its length is the widget's width now.
    b->setPercent(50);
    EXPECT_EQ(b->getPercent(), 50);
}

TEST_F(UiLoadingBarTest, ANineSliceBarStretchesItsShareOfTheWidth) {
    LoadingBar* b = LoadingBar::create();
    b->loadTexture(image("red.png", 20, 20, kRed).c_str());
    b->setCapInsets(CCRect(5, 5, 10, 10));
    b->setScale9Enabled(true);
    b->setSize(CCSize(200, 20));
    b->setPercent(25);
    b->setPosition(ccp(160, 240));
    group->addWidget(b);
    // A quarter of 200 is 50, so the bar, starting at 60, ends at 110.
    expectSize(b->getVirtualRenderer()->getContentSize(), 50, 20);
    frame();
    EXPECT_EQ(at(61, 240), kRed);
    EXPECT_EQ(at(108, 240), kRed);
    EXPECT_EQ(at(111, 240), kClear);

    // Leaving nine-slice mode drops the size of 200 x 20 and returns to that of the image.
    b->setScale9Enabled(false);
    EXPECT_TRUE(b->isIgnoreContentAdaptWithSize());
    expectSize(b->getSize(), 20, 20);
}

} // namespace
