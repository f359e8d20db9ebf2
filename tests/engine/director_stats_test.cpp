/*
 * Checks the director's on-screen statistics: what the three labels say, when they change, where
 * they sit and which pixels they light. A hand-moved clock decides every frame length, so the
 * expected texts are exact. Most tests move the clock, draw a frame and compare the label strings;
 * the pixel test reads the drawn picture back instead. The last test runs without GL labels and
 * looks only at the shared draw counter.
 */
#include <gtest/gtest.h>

#include <string>

#include "CCDirector.h"
#include "support/runtime_test_support.h"
#include "support/label_test_support.h"
#include "label_nodes/CCLabelAtlas.h"
#include "layers_scenes/CCLayerColor.h"
#include "platform/linux/CCEGLView.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace engine;
using spritetest::RGBA;

namespace {

// Moves the clock while it draws: the frame then lasts that long.
class SlowNode : public CCNode {
public:
    // The clock is borrowed and must outlive the node, because each draw moves it.
    SlowNode(engine_test::ManualClock* clock, long usec) : m_clock(clock), m_usec(usec) {}
    void draw() override { m_clock->advance(m_usec); }

private:
    engine_test::ManualClock* m_clock;
    long m_usec;
};

class StatisticsTest : public spritetest::SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        director->setDisplayStats(true);
    }
    void TearDown() override {
        // One test changes the design resolution of the shared view, so the size is put back
        // before the base teardown.
        CCEGLView::sharedOpenGLView()->setDesignResolutionSize(
            engine::test::kGLTestWidth, engine::test::kGLTestHeight, kResolutionExactFit);
        SpriteSceneTest::TearDown();
    }
    void frameAfter(long usec) {
        clock.advance(usec);
        frame();
    }
    void expectTexts(const char* fps, const char* spf, const char* draws) {
        ASSERT_NE(nullptr, director->getFPSLabel());
        EXPECT_STREQ(fps, director->getFPSLabel()->getString());
        EXPECT_STREQ(spf, director->getSPFLabel()->getString());
        EXPECT_STREQ(draws, director->getDrawsLabel()->getString());
    }

    engine_test::ManualClock clock;
};

TEST_F(StatisticsTest, LabelsStartAtZeroAndUpdateOnceHalfASecondHasPassed) {
    expectTexts("00.0", "0.000", "000");
    for (int i = 0; i < 3; ++i) {
        scene->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255), 10, 10));
    }
    // 29 frames of 17 ms make 0.493 s, still under the half second, so the texts must not have
    // moved.
    for (int i = 0; i < 29; ++i)
        frameAfter(17000);
    expectTexts("00.0", "0.000", "000");
    // The 30th frame takes the time past 0.51 s: 30 / 0.51.
    frameAfter(17000);
    expectTexts("58.8", "0.000", "   3");
    EXPECT_NEAR(58.82f, director->getFrameRate(), 0.01f);
}

TEST_F(StatisticsTest, ExactlyHalfASecondDoesNotUpdate) {
    frameAfter(250000);
    frameAfter(250000);
    expectTexts("00.0", "0.000", "000");
    // The limit must be passed, not just reached: 0.25 + 0.25 s changes nothing, and the third
    // frame gives 3 / 0.75 = 4.0.
    frameAfter(250000);
    expectTexts("4.0", "0.000", "   0");
}

TEST_F(StatisticsTest, SecondsPerFrameIsTheDurationOfTheLastFrame) {
    SlowNode* slow = new SlowNode(&clock, 12345);
    scene->addChild(slow);
    slow->release();
    frameAfter(250000);
    EXPECT_NEAR(0.012345f, director->getSecondsPerFrame(), 1e-6f);
    // The time spent drawing frame one counts towards the second: 0.25 + 0.262345 = 0.512345 s.
    // That passes the limit, and 2 / 0.512345 gives 3.9.
    frameAfter(250000);
    expectTexts("3.9", "0.012", "   0");
}

TEST_F(StatisticsTest, LabelsAreScaledAndStackedForTheDesignHeight) {
    ASSERT_NE(nullptr, director->getFPSLabel());
    EXPECT_FLOAT_EQ(1.5f, director->getFPSLabel()->getScale());
    EXPECT_TRUE(director->getFPSLabel()->getPosition().equals(CCPointZero));
    // Rows are 17 units apart before scaling: 17 * 1.5 = 25.5 here, and 17 * 2 = 34 after the
    // change to height 640.
    EXPECT_TRUE(director->getSPFLabel()->getPosition().equals(CCPoint(0, 25.5f)));
    EXPECT_TRUE(director->getDrawsLabel()->getPosition().equals(CCPoint(0, 51)));

    CCTexture2D* digits = CCTextureCache::sharedTextureCache()->textureForKey("cc_fps_images");
    ASSERT_NE(nullptr, digits);
    EXPECT_EQ(kCCTexture2DPixelFormat_RGBA4444, digits->getPixelFormat());
    EXPECT_EQ(256u, digits->getPixelsWide());
    EXPECT_EQ(32u, digits->getPixelsHigh());
    // The digits use a 16-bit format, but the default for later textures must still be the 32-bit
    // one.
    EXPECT_EQ(kCCTexture2DPixelFormat_RGBA8888, CCTexture2D::defaultAlphaPixelFormat());
    EXPECT_EQ('.', director->getFPSLabel()->getStartCharMap());
    EXPECT_EQ(12u, director->getFPSLabel()->getItemWidth());

    // Puts a real frame rate into the labels, so the zeros expected below prove that the new
    // resolution made them afresh.
    frameAfter(600000);
    CCEGLView::sharedOpenGLView()->setDesignResolutionSize(320, 640, kResolutionExactFit);
    ASSERT_NE(nullptr, director->getFPSLabel());
    EXPECT_FLOAT_EQ(2.0f, director->getDrawsLabel()->getScale());
    EXPECT_TRUE(director->getSPFLabel()->getPosition().equals(CCPoint(0, 34)));
    EXPECT_TRUE(director->getDrawsLabel()->getPosition().equals(CCPoint(0, 68)));
    expectTexts("00.0", "0.000", "000");
    // The same content scale does not make them again.
    CCLabelAtlas* fps = director->getFPSLabel();
    director->setContentScaleFactor(director->getContentScaleFactor());
    EXPECT_EQ(fps, director->getFPSLabel());
}

TEST_F(StatisticsTest, DigitsAreDrawnInTheBottomLeftCorner) {
    frame();
    int lit = 0;
    for (int y = 0; y < 48 * 3; ++y)
        for (int x = 0; x < 90; ++x)
            if (at(x, y).r > 200 && at(x, y).g > 200)
                ++lit;
    // The top row starts at 51 and the 32 pixel high digits grow to 48, so it ends at 99, just
    // below the area checked next.
    EXPECT_GT(lit, 100);
    // Nothing above the three rows of digits, nothing right of "0.000" (5 cells of 18 pixels).
    for (int y = 100; y < 200; y += 7)
        for (int x = 0; x < 320; x += 5)
            ASSERT_EQ(spritetest::kClear, at(x, y)) << x << "," << y;
    for (int y = 0; y < 80; y += 3)
        ASSERT_EQ(spritetest::kClear, at(100, y)) << y;

    // Off: the labels stay but are not drawn, and the draw count keeps counting.
    director->setDisplayStats(false);
    scene->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255), 1, 1));
    // Taken after the earlier frame: with the labels hidden, the one new layer must be the only
    // draw added.
    const unsigned int before = ccDrawCallCount;
    frame();
    EXPECT_EQ(before + 1, ccDrawCallCount);
    EXPECT_NE(nullptr, director->getFPSLabel());
    for (int x = 0; x < 60; ++x)
        ASSERT_NE(RGBA({255, 255, 255, 255}), at(x, 20));
}

// Without a GL context there are no labels; the counter is still read and reset.
class StatisticsWithoutGLTest : public engine_test::RuntimeTest {
protected:
    // Outlives the director's purge in TearDown.
    engine_test::FakeGLView view{320, 480};
};

TEST_F(StatisticsWithoutGLTest, OnlyResetsTheDrawCount) {
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(&view);
    director->setDisplayStats(true);
    director->startAnimation();
    EXPECT_EQ(nullptr, director->getFPSLabel());
    ccDrawCallCount = 7;
    director->mainLoop();
    EXPECT_EQ(0u, ccDrawCallCount);
}

} // namespace
