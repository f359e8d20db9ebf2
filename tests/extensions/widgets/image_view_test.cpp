/*
 * Checks the image widget by its measured sizes and by pixels read back after a frame: as a plain
 * sprite, as a frame of a sheet and as nine slices. Each test builds its picture, places the view
 * through one shared helper and then changes it step by step, so later checks rest on the state
 * left by earlier ones. Pixels show a change only once frame() has drawn it, while sizes and
 * scales are checked without waiting for a frame.
 */
#include <gtest/gtest.h>

#include "extensions/controls/CCScale9Sprite.h"
#include "extensions/widgets/ImageView.h"
#include "extensions/widgets/leaf_test_support.h"

using namespace engine;
using namespace engine::ui;
using leaftest::expectScale;
using leaftest::expectSize;
using leaftest::Picture;
using spritetest::kBlue;
using spritetest::kClear;
using spritetest::kGreen;
using spritetest::kRed;
using spritetest::kWhite;

namespace {

class UiImageViewTest : public leaftest::LeafTest {
protected:
    // At the centre of the view.
    ImageView* imageView(const char* file, int texType = UI_TEX_TYPE_LOCAL) {
        ImageView* view = ImageView::create();
        view->loadTexture(file, texType);
        view->setPosition(ccp(160, 240));
        group->addWidget(view);
        return view;
    }
};

TEST_F(UiImageViewTest, AdaptsToTheImageOrStretchesItAndFlips) {
    ImageView* view = imageView(image("q.png", spritetest::quadrants(40, 20)).c_str());
    EXPECT_FALSE(view->isTouchEnabled());
    EXPECT_EQ(view->getDescription(), "ImageView");
    expectSize(view->getSize(), 40, 20);
    expectSize(view->getContentSize(), 40, 20);

    view->ignoreContentAdaptWithSize(false);
    view->setSize(CCSize(80, 40));
    // The stretch sits on the renderer as 80 / 40 and 40 / 20, while the content size stays that
    // of the image.
    expectScale(view->getVirtualRenderer(), 2, 2);
    expectSize(view->getContentSize(), 40, 20);
    frame();
    // The view now covers 120..200 by 220..260 with y growing upwards, so the four probes lie just
    // inside its corners and x 119 lies just outside.
    EXPECT_EQ(at(121, 259), kRed);
    EXPECT_EQ(at(198, 259), kGreen);
    EXPECT_EQ(at(121, 221), kBlue);
    EXPECT_EQ(at(198, 221), kWhite);
    EXPECT_EQ(at(119, 240), kClear);

    view->setFlipX(true);
    view->setFlipY(true);
    frame();
    EXPECT_EQ(at(121, 259), kWhite);
    EXPECT_EQ(at(198, 221), kRed);

    // A rectangle of the texture: its top-left quadrant, at the scale of the whole image.
    view->setTextureRect(CCRect(0, 0, 20, 10));
    frame();
    // The 20 x 10 piece keeps the factor 2 and is drawn 40 x 20 about the centre, over 140..180 by
    // 230..250, which leaves the old corner empty.
    EXPECT_EQ(at(146, 244), kRed);
    EXPECT_EQ(at(174, 236), kRed);
    EXPECT_EQ(at(121, 259), kClear);
}

TEST_F(UiImageViewTest, LoadsAFrameOfASheet) {
    Picture picture(40, 20, kRed);
    picture.fill(20, 0, 20, 20, kGreen);
    sheet("ui", picture, {{"go.png", 20, 0, 20, 20}});
    ImageView* view = imageView("go.png", UI_TEX_TYPE_PLIST);
    expectSize(view->getSize(), 20, 20);
    frame();
    EXPECT_EQ(at(151, 231), kGreen);
    EXPECT_EQ(at(168, 248), kGreen);
    EXPECT_EQ(at(149, 240), kClear);

    // Nine slices are cut from the frame too.
    view->setScale9Enabled(true);
    // Nine-slice mode stops ignoring the set size, so the box grows from 20 x 20 to 130..190 by
    // 210..270.
    view->setSize(CCSize(60, 60));
    frame();
    EXPECT_EQ(at(131, 211), kGreen);
    EXPECT_EQ(at(188, 268), kGreen);
    EXPECT_EQ(at(129, 240), kClear);

    // A name the cache does not know leaves the image as it was.
    view->loadTexture("nothing.png", UI_TEX_TYPE_PLIST);
    expectSize(view->getVirtualRenderer()->getContentSize(), 60, 60);
    frame();
    EXPECT_EQ(at(160, 240), kGreen);
}

TEST_F(UiImageViewTest, Scale9StretchesTheSlicesAndRemembersTheIgnoreSizeFlag) {
    ImageView* view = imageView(image("r.png", 40, 20, kRed).c_str());
    view->setCapInsets(CCRect(4, 4, 32, 12));
    view->setScale9Enabled(true);
    auto* sliced = dynamic_cast<extension::CCScale9Sprite*>(view->getVirtualRenderer());
    ASSERT_NE(sliced, nullptr);
    // Insets given before the mode was switched on reach the sliced renderer. They leave a border
    // of 4 on each side, as in 40 - 4 - 32.
    EXPECT_TRUE(sliced->getCapInsets().equals(CCRect(4, 4, 32, 12)));
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());
    // The request is not taken while the slices are on. The flag from before comes back when the
    // mode ends, and the size returns to the image's 40 x 20.
    view->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());

    view->setSize(CCSize(200, 30));
    // A texture rectangle does not shrink the sliced box, which still covers 60..260 by 225..255.
    view->setTextureRect(CCRect(0, 0, 5, 5));
    expectSize(sliced->getContentSize(), 200, 30);
    frame();
    EXPECT_EQ(at(61, 226), kRed);
    EXPECT_EQ(at(258, 254), kRed);
    EXPECT_EQ(at(59, 240), kClear);

    auto* copy = dynamic_cast<ImageView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_TRUE(copy->getCapInsets().equals(CCRect(4, 4, 32, 12)));
    expectSize(copy->getVirtualRenderer()->getContentSize(), 200, 30);

    view->setScale9Enabled(false);
    EXPECT_TRUE(view->isIgnoreContentAdaptWithSize());
    expectSize(view->getSize(), 40, 20);
}

} // namespace
