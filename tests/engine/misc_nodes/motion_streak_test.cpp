// The motion streak: its capacity, when it samples a point, its fading tail and what a frame shows.

#include <gtest/gtest.h>

#include "support/sprite_test_support.h"
#include "misc_nodes/CCMotionStreak.h"
#include "textures/CCTextureCache.h"

using namespace engine;
using namespace spritetest;

namespace {

class MotionStreakTest : public SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        write("stroke.png", png(Picture(4, 4, kWhite)));
    }
    CCMotionStreak* streak(float fade, float minSeg, float stroke) {
        return CCMotionStreak::create(fade, minSeg, stroke, ccc3(255, 0, 0), "stroke.png");
    }
};

TEST_F(MotionStreakTest, CapacityAndMinimumSegment) {
    EXPECT_EQ(streak(0.5f, 1, 10)->getMaxPoints(), 32u);
    EXPECT_EQ(streak(1.0f, 1, 10)->getMaxPoints(), 62u);
    EXPECT_FLOAT_EQ(streak(1.0f, -1, 10)->getMinSegment(), 4.0f) << "a fifth of the stroke, squared";
    EXPECT_FLOAT_EQ(streak(1.0f, 3, 10)->getMinSegment(), 9.0f);
    // A fade that is no positive time would size the arrays from a wrapped count.
    EXPECT_EQ(streak(0.0f, 1, 10), nullptr);
    EXPECT_EQ(streak(-2.0f, 1, 10), nullptr);

    CCMotionStreak* s = streak(1.0f, 1, 10);
    EXPECT_EQ(s->getPositionX(), 0.0f);
    s->setPosition(ccp(50, 60));
    EXPECT_EQ(s->getPositionX(), 0.0f) << "the node stays at the origin";
    EXPECT_TRUE(s->isStartingPositionInitialized());
    s->setOpacity(128);
    EXPECT_EQ(s->getOpacity(), 0);
}

TEST_F(MotionStreakTest, SamplesOnlyWhenTheHeadMovedFarEnough) {
    CCMotionStreak* s = streak(1.0f, 5, 10);
    s->update(0.01f);
    EXPECT_EQ(s->getPointCount(), 0u) << "nothing before the first position";
    s->setPosition(ccp(10, 10));
    s->update(0.01f);
    EXPECT_EQ(s->getPointCount(), 1u);
    s->setPosition(ccp(13, 10)); // 3 < 5
    s->update(0.01f);
    EXPECT_EQ(s->getPointCount(), 1u);
    s->setPosition(ccp(16, 10));
    s->update(0.01f);
    EXPECT_EQ(s->getPointCount(), 2u);
    s->setPosition(ccp(16, 14)); // 4 from the newest, but under 5 x sqrt(2) from the one before
    s->update(0.01f);
    EXPECT_EQ(s->getPointCount(), 2u);
    s->setPosition(ccp(16, 22));
    s->update(0.01f);
    EXPECT_EQ(s->getPointCount(), 3u);
    s->reset();
    EXPECT_EQ(s->getPointCount(), 0u);
}

TEST_F(MotionStreakTest, KeepsAtMostItsCapacityAndFadesItsTail) {
    CCMotionStreak* s = streak(0.5f, 1, 10);
    for (int i = 0; i < 100; ++i) {
        s->setPosition(ccp(10.0f + i * 3.0f, 100));
        s->update(0.001f);
        ASSERT_LE(s->getPointCount(), 32u);
    }
    EXPECT_EQ(s->getPointCount(), 32u);
    // Oldest first: the alpha bytes of both vertices grow towards the head.
    for (int i = 0; i < 10; ++i) {
        s->setPosition(ccp(400.0f + i * 3.0f, 100));
        s->update(0.02f);
    }
    const unsigned int n = s->getPointCount();
    ASSERT_GE(n, 2u);
    const GLubyte* colours = s->getColors();
    for (unsigned int i = 1; i < n; ++i) {
        EXPECT_LE(colours[(i - 1) * 8 + 3], colours[i * 8 + 3]);
        EXPECT_EQ(colours[i * 8 + 3], colours[i * 8 + 7]);
    }
    EXPECT_LT(colours[3], colours[(n - 1) * 8 + 3]);
    EXPECT_EQ(colours[0], 255);

    // Tinting keeps each point's alpha.
    const GLubyte tailAlpha = colours[3];
    s->tintWithColor(ccc3(0, 0, 200));
    EXPECT_EQ(colours[0], 0);
    EXPECT_EQ(colours[2], 200);
    EXPECT_EQ(colours[3], tailAlpha);

    // Without movement everything fades within the fade time; the still head alone is no ribbon.
    for (int i = 0; i < 30; ++i)
        s->update(0.02f);
    EXPECT_LE(s->getPointCount(), 1u);
}

TEST_F(MotionStreakTest, AFrameShowsTheRibbon) {
    CCMotionStreak* s = streak(2.0f, 1, 12);
    scene->addChild(s);
    for (int x = 40; x <= 280; x += 20) {
        s->setPosition(ccp(static_cast<float>(x), 240));
        s->update(0.001f);
    }
    EXPECT_EQ(frame(), 1u);
    const RGBA head = at(270, 240);
    EXPECT_GT(head.r, 200);
    EXPECT_LT(head.g, 20);
    EXPECT_EQ(at(160, 260), kClear) << "outside the stroke";
    EXPECT_EQ(at(20, 240), kClear) << "before the first point";

    // Without a texture nothing is drawn.
    s->setTexture(nullptr);
    EXPECT_EQ(frame(), 0u);
}

} // namespace
