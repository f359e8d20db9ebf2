/*
 * Checks how a nine-slice sprite cuts an image into slices, lays them out and draws them. A
 * generated image with nine differently coloured cells is written to a file before each test, so a
 * pixel read back from the screen tells which slice was drawn there. The tests compare numbers on
 * the slices (texture rects, scales, positions, opacity) and, after a frame has run, colours on
 * the screen. A changed content size reaches the slices only with a frame, so layout and pixel
 * checks come after one. Texture rects count y downwards from the top of the image, while node and
 * screen positions count it upwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cocoa/CCArray.h"
#include "support/sprite_test_support.h"
#include "extensions/controls/CCScale9Sprite.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

using namespace engine;
using namespace engine::extension;
using namespace spritetest;

namespace {

// A 30 x 30 image of nine 10 x 10 cells, each its own colour; cells listed top row first.
const RGBA kCells[9] = {
    {255, 0, 0, 255},   {0, 255, 0, 255},     {0, 0, 255, 255}, {255, 255, 0, 255}, {255, 0, 255, 255},
    {0, 255, 255, 255}, {255, 255, 255, 255}, {128, 0, 0, 255}, {0, 128, 0, 255},
};

Picture nineCells() {
    Picture p(30, 30, kWhite);
    for (unsigned int i = 0; i < 9; ++i) {
        // i % 3 is the column and i / 3 the row from the top: cell 5 fills from (20, 10).
        p.fill((i % 3) * 10, (i / 3) * 10, 10, 10, kCells[i]);
    }
    return p;
}

// Slices are children of the batch node, not of the sprite itself. The batch node is used
// unchecked, so call this only for a sprite made from an image. An unknown tag gives null.
CCSprite* slice(CCScale9Sprite* s, int tag) {
    return static_cast<CCSprite*>(s->getBatchNode()->getChildByTag(tag));
}

class Scale9Test : public SpriteSceneTest {
protected:
    // The base set-up runs first; the tests then load the image by the name it is written under
    // here.
    void SetUp() override {
        SpriteSceneTest::SetUp();
        write("nine.png", png(nineCells()));
    }
};

// Follows one sprite from slicing, through a size change that is still pending, to the laid-out
// slices and their pixels.
TEST_F(Scale9Test, SlicesAndLaysOutWithCapInsets) {
    // A zero rect takes the whole image, hence the original size of 30 below.
    CCScale9Sprite* s = CCScale9Sprite::create("nine.png", CCRectZero, CCRect(10, 10, 10, 10));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getChildrenCount(), 1u);
    EXPECT_EQ(s->getOriginalSize().width, 30);
    EXPECT_EQ(s->getContentSize().height, 30);
    EXPECT_EQ(s->getAnchorPoint().x, 0.5f);

    // Add order, z-order and tag of each slice.
    struct Expect {
        int tag;
        int z;
    };
    // One slice lies at z 0, four at z 1 and four at z 2. The loop over this table checks only tag
    // and z; the order is checked through tagsByArrival.
    const Expect order[] = {{0, 0}, {1, 1}, {4, 1}, {2, 1}, {3, 1}, {6, 2}, {5, 2}, {8, 2}, {7, 2}};
    CCArray* children = s->getBatchNode()->getChildren();
    ASSERT_EQ(children->count(), 9u);
    std::vector<int> tagsByArrival;
    for (unsigned int i = 0; i < 9; ++i) {
        CCSprite* c = static_cast<CCSprite*>(children->objectAtIndex(i));
        tagsByArrival.push_back(c->getTag());
    }
    // Children are sorted by z; within one z they keep the order of arrival.
    EXPECT_EQ(tagsByArrival, (std::vector<int>{0, 1, 4, 2, 3, 6, 5, 8, 7}));
    for (const Expect& e : order) {
        ASSERT_NE(slice(s, e.tag), nullptr);
        EXPECT_EQ(slice(s, e.tag)->getZOrder(), e.z) << e.tag;
    }
    EXPECT_TRUE(slice(s, CCScale9Sprite::kSliceTopLeft)->getTextureRect().equals(CCRect(0, 0, 10, 10)));
    EXPECT_TRUE(slice(s, CCScale9Sprite::kSliceBottomRight)->getTextureRect().equals(CCRect(20, 20, 10, 10)));

    // Layout waits for the next visit.
    s->setContentSize(CCSize(100, 50));
    // The new size is stored, but the slices and the preferred size still show the old 30 x 30
    // layout.
    EXPECT_EQ(slice(s, CCScale9Sprite::kSliceCentre)->getScaleX(), 1.0f);
    EXPECT_EQ(s->getPreferredSize().width, 30);
    s->setPosition(ccp(60, 40));
    scene->addChild(s);
    EXPECT_EQ(frame(), 1u);
    CCSprite* centre = slice(s, CCScale9Sprite::kSliceCentre);
    // The corners keep 10 on each side, so the centre gets 100 - 20 = 80 across and 50 - 20 = 30
    // up: 8 and 3 times its 10 x 10 cell.
    EXPECT_FLOAT_EQ(centre->getScaleX(), 8.0f);
    EXPECT_FLOAT_EQ(centre->getScaleY(), 3.0f);
    // The right column starts after the left corner and the stretched centre, 10 + 80 = 90; the
    // top row starts at 10 + 30 = 40.
    EXPECT_FLOAT_EQ(slice(s, CCScale9Sprite::kSliceRight)->getPositionX(), 90);
    EXPECT_FLOAT_EQ(slice(s, CCScale9Sprite::kSliceTop)->getPositionY(), 40);
    EXPECT_FLOAT_EQ(slice(s, CCScale9Sprite::kSliceTopRight)->getPositionX(), 90);
    EXPECT_FLOAT_EQ(slice(s, CCScale9Sprite::kSliceTop)->getScaleX(), 8.0f);
    EXPECT_FLOAT_EQ(slice(s, CCScale9Sprite::kSliceLeft)->getScaleY(), 3.0f);

    // On screen: the node spans (10, 15) to (110, 65); corners keep 10 x 10, edges stretch.
    struct Probe {
        int x, y, cell;
    };
    // The last four probes sit just inside the centre slice, which covers (20, 25) to (100, 55),
    // so a centre stretched too little would show.
    const Probe probes[] = {
        {12, 63, 0}, {60, 63, 1}, {108, 63, 2}, // top row
        {12, 40, 3}, {60, 40, 4}, {108, 40, 5}, // middle row
        {12, 17, 6}, {60, 17, 7}, {108, 17, 8}, // bottom row
        {26, 40, 4}, {94, 40, 4}, {60, 28, 4},  {60, 52, 4},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(at(p.x, p.y), kCells[p.cell]);
    }
    EXPECT_EQ(at(8, 40), kClear);
    EXPECT_EQ(at(112, 40), kClear);
    EXPECT_EQ(at(60, 67), kClear);
}

TEST_F(Scale9Test, ZeroInsetsSliceInThirdsAndInsetsKeepTheSize) {
    CCScale9Sprite* s = CCScale9Sprite::create("nine.png");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->getCapInsets().equals(CCRectZero));
    EXPECT_TRUE(slice(s, CCScale9Sprite::kSliceCentre)->getTextureRect().equals(CCRect(10, 10, 10, 10)));

    s->setPreferredSize(CCSize(80, 60));
    EXPECT_EQ(s->getPreferredSize().width, 80);
    s->setInsetLeft(4);
    s->setInsetTop(6);
    s->setInsetRight(8);
    s->setInsetBottom(2);
    // Changing insets must not bring the size back to the image's 30 x 30.
    EXPECT_EQ(s->getContentSize().width, 80);
    EXPECT_EQ(s->getContentSize().height, 60);
    // The insets become the centre's rect: 30 - 4 - 8 = 18 wide and 30 - 6 - 2 = 22 high, starting
    // at (4, 6).
    EXPECT_TRUE(s->getCapInsets().equals(CCRect(4, 6, 18, 22)));
    EXPECT_TRUE(slice(s, CCScale9Sprite::kSliceTopLeft)->getTextureRect().equals(CCRect(0, 0, 4, 6)));
    // Starts at 30 - 8 = 22 and 30 - 2 = 28.
    EXPECT_TRUE(slice(s, CCScale9Sprite::kSliceBottomRight)->getTextureRect().equals(CCRect(22, 28, 8, 2)));

    // Back to all zero: thirds again.
    s->setInsetLeft(0);
    s->setInsetTop(0);
    s->setInsetRight(0);
    s->setInsetBottom(0);
    EXPECT_TRUE(slice(s, CCScale9Sprite::kSliceCentre)->getTextureRect().equals(CCRect(10, 10, 10, 10)));
    EXPECT_EQ(s->getContentSize().width, 80);

    // A rect inside the image is sliced on its own.
    CCScale9Sprite* part = CCScale9Sprite::create("nine.png", CCRect(10, 0, 20, 30));
    ASSERT_NE(part, nullptr);
    // Slice rects stay in the coordinates of the whole image, so x starts at 10. The thirds are
    // those of the 20 x 30 part.
    const CCRect topLeft = slice(part, CCScale9Sprite::kSliceTopLeft)->getTextureRect();
    EXPECT_FLOAT_EQ(topLeft.origin.x, 10);
    EXPECT_FLOAT_EQ(topLeft.origin.y, 0);
    EXPECT_NEAR(topLeft.size.width, 20.0f / 3, 1e-4);
    EXPECT_FLOAT_EQ(topLeft.size.height, 10);
}

TEST_F(Scale9Test, ColourAndOpacityReachTheSlicesAndSurviveReslicing) {
    CCScale9Sprite* empty = CCScale9Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    empty->setOpacity(10);
    EXPECT_EQ(empty->getOpacity(), 255); // lost: nothing to pass it to
    // Must be harmless with no image to slice.
    empty->setCapInsets(CCRect(1, 1, 1, 1));
    scene->addChild(empty);
    frame(); // an empty sprite lays out and draws nothing

    CCScale9Sprite* s = CCScale9Sprite::create("nine.png");
    ASSERT_NE(s, nullptr);
    s->setOpacity(100);
    s->setColor(ccc3(0, 255, 0));
    EXPECT_EQ(slice(s, CCScale9Sprite::kSliceTop)->getOpacity(), 100);
    // New insets slice the image again; the colour and opacity set before must be on all nine
    // slices afterwards.
    s->setCapInsets(CCRect(5, 5, 5, 5));
    for (int tag = 0; tag < 9; ++tag) {
        EXPECT_EQ(slice(s, tag)->getOpacity(), 100) << tag;
        EXPECT_EQ(slice(s, tag)->getColor().r, 0) << tag;
        EXPECT_EQ(slice(s, tag)->getColor().g, 255) << tag;
    }
    // A parent's displayed opacity replaces the slices' own.
    s->updateDisplayedOpacity(50);
    EXPECT_EQ(slice(s, 0)->getOpacity(), 50);
    // The sprite reports the displayed 50 too, no longer the 100 set on it.
    EXPECT_EQ(s->getOpacity(), 50);
}

TEST_F(Scale9Test, MissingImagesAndFramesGiveNull) {
    EXPECT_EQ(CCScale9Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(CCScale9Sprite::createWithSpriteFrameName("missing"), nullptr);
    EXPECT_EQ(CCScale9Sprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(Scale9Test, RotatedFrameDrawsUpright) {
    // The nine cells stored a quarter turn in a 30 x 30 sheet, read back through a plain sprite of the
    // same frame for the expected picture.
    Picture sheet(30, 30, kWhite);
    Picture upright = nineCells();
    // Rotated frames lie turned clockwise in the sheet: upright (x, y) is at sheet (29 - y, x).
    for (unsigned int y = 0; y < 30; ++y) {
        for (unsigned int x = 0; x < 30; ++x) {
            // The upright top left (0, 0) lands at the sheet's top right (29, 0).
            sheet.at(29 - y, x) = upright.at(x, y);
        }
    }
    write("sheet.png", png(sheet));
    using namespace spritetest::pl;
    write("sheet.plist",
          doc(dict(entry("frames", dict(entry("nine", dict(entry("frame", str("{{0,0},{30,30}}")) +
                                                           entry("offset", str("{0,0}")) +
                                                           entry("sourceSize", str("{30,30}")) +
                                                           entry("rotated", boolean(true)))))) +
                   entry("metadata", dict(entry("format", integer(2)))))));
    // Must come before either sprite is created, since both look the frame up by name and an
    // unknown name gives null.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    CCSprite* plain = CCSprite::createWithSpriteFrameName("nine");
    ASSERT_NE(plain, nullptr);
    plain->setAnchorPoint(ccp(0, 0));
    plain->setPosition(ccp(20, 20));
    scene->addChild(plain);
    CCScale9Sprite* s = CCScale9Sprite::createWithSpriteFrameName("nine", CCRect(10, 10, 10, 10));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isSpriteFrameRotated());
    s->setAnchorPoint(ccp(0, 0));
    s->setPosition(ccp(100, 20));
    scene->addChild(s);
    frame();
    for (int y = 0; y < 30; y += 5) {
        for (int x = 0; x < 30; x += 5) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // Adding 2 to steps of 5 samples 2, 7, 12 and so on, which keeps clear of the cell
            // borders at 10 and 20 and hits each cell four times.
            EXPECT_EQ(at(100 + x + 2, 20 + y + 2), at(20 + x + 2, 20 + y + 2));
        }
    }
    // Needed because the comparison above would also pass if both sprites were turned the same
    // wrong way.
    EXPECT_EQ(at(22, 48), kCells[0]); // the plain sprite is upright

    // Stretched, the corners stay upright and the edges stretch.
    s->setContentSize(CCSize(60, 30));
    frame();
    // The sprite now spans (100, 20) to (160, 50), with the centre column from 110 to 150.
    EXPECT_EQ(at(102, 48), kCells[0]);
    EXPECT_EQ(at(158, 48), kCells[2]);
    EXPECT_EQ(at(130, 35), kCells[4]);
    EXPECT_EQ(at(130, 22), kCells[7]);
}

} // namespace
