/*
 * Checks a progress timer from two sides: the vertices it builds when its percentage changes, and
 * the white pixels a drawn frame then shows. The tests start from a timer over a square sprite at
 * a fixed place, set the type, direction, midpoint or rate, and set the percentage last, because
 * the geometry is built then. A frame has to be drawn before pixels are probed, and its return
 * value is compared with the number of draw calls expected. The remaining tests cover clamping,
 * the dropping of outdated geometry, and the sprite as the holder of colour and opacity.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/sprite_test_support.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace spritetest;

namespace {

// One pixel to look at: shown expects the sprite's white there, otherwise the clear colour, so a
// wrong tint fails either way.
struct Probe {
    int x;
    int y;
    bool shown;
};

// The timer sits at (100, 100) over a 40 x 40 white sprite: it covers 80..120 both ways.
class ProgressTimerTest : public SpriteSceneTest {
protected:
    // Adds the timer to the scene, which then keeps and draws it. A second call puts another timer
    // on the same spot, so a test that loops has to remove the previous one first.
    CCProgressTimer* whiteTimer() {
        write("white.png", png(Picture(40, 40, kWhite)));
        CCSprite* sprite = CCSprite::create("white.png");
        EXPECT_NE(sprite, nullptr);
        CCProgressTimer* timer = CCProgressTimer::create(sprite);
        timer->setPosition(ccp(100, 100));
        scene->addChild(timer);
        return timer;
    }
    // Reads the last drawn frame, so a change to the timer needs a new frame() before the probes
    // mean anything.
    void expectShown(const std::vector<Probe>& probes) {
        for (const Probe& p : probes) {
            EXPECT_EQ(at(p.x, p.y), p.shown ? kWhite : kClear) << "at (" << p.x << ", " << p.y << ")";
        }
    }
    // One probe well inside each quadrant of the sprite, then the centre of each edge's outside.
    void expectQuadrants(bool topLeft, bool topRight, bool bottomLeft, bool bottomRight) {
        // y grows upwards, so 110 is in the upper half. The inner probes lie 10 from the centre
        // and the outer ones 2 beyond the edges at 80 and 120, which keeps all of them off the
        // borders.
        expectShown({{90, 110, topLeft},
                     {110, 110, topRight},
                     {90, 90, bottomLeft},
                     {110, 90, bottomRight},
                     {78, 100, false},
                     {122, 100, false},
                     {100, 122, false},
                     {100, 78, false}});
    }
};

TEST_F(ProgressTimerTest, DefaultsAndClampedSetters) {
    CCProgressTimer* timer = whiteTimer();
    EXPECT_EQ(timer->getType(), kCCProgressTimerTypeRadial);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0.0f);
    EXPECT_FALSE(timer->isReverseDirection());
    EXPECT_TRUE(timer->getMidpoint().equals(ccp(0.5f, 0.5f)));
    EXPECT_TRUE(timer->getBarChangeRate().equals(ccp(1, 1)));
    EXPECT_TRUE(timer->getAnchorPoint().equals(ccp(0.5f, 0.5f)));
    EXPECT_FLOAT_EQ(timer->getContentSize().width, 40.0f);
    // Creating the timer builds no vertices; they come with the first change of the percentage.
    EXPECT_EQ(timer->getVertexData(), nullptr);

    timer->setPercentage(150);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.0f);
    timer->setPercentage(-5);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0.0f);
    // Each axis is clamped to 0..1 by itself: 2 becomes 1 and -1 becomes 0.
    timer->setMidpoint(ccp(2, -1));
    EXPECT_TRUE(timer->getMidpoint().equals(ccp(1, 0)));

    // Corners clockwise from the upper right; reversed, counter-clockwise from the upper left.
    const CCPoint clockwise[] = {ccp(1, 1), ccp(1, 0), ccp(0, 0), ccp(0, 1), ccp(0, 0)};
    // The reversed order is the clockwise one read backwards: index 0 here is index 3 there. Index
    // 4 is past the last corner and gives (0, 0) in both directions.
    const CCPoint counter[] = {ccp(0, 1), ccp(0, 0), ccp(1, 0), ccp(1, 1), ccp(0, 0)};
    for (unsigned int i = 0; i < 5; ++i) {
        EXPECT_TRUE(timer->cornerPoint(i).equals(clockwise[i])) << i;
    }
    timer->setReverseDirection(true);
    for (unsigned int i = 0; i < 5; ++i) {
        EXPECT_TRUE(timer->cornerPoint(i).equals(counter[i])) << i;
    }
}

TEST_F(ProgressTimerTest, RadialVertexCountsFollowTheCrossedCorners) {
    CCProgressTimer* timer = whiteTimer();
    const struct {
        float percentage;
        int count;
    } cases[] = {{10, 3}, {25, 4}, {40, 5}, {60, 5}, {80, 6}, {100, 7}, {99, 7}, {0, 3}};
    // One timer runs through all the cases, so the vertex array has to grow from 3 to 7 and shrink
    // back to 3. The last case leaves it at 0 percent for the checks below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percentage);
        timer->setPercentage(c.percentage);
        EXPECT_EQ(timer->getVertexDataCount(), c.count);
    }
    // At 0 the fan is the centre and twice the 12 o'clock point: nothing to see.
    EXPECT_EQ(frame(), 1u);
    expectQuadrants(false, false, false, false);
    const ccV2F_C4B_T2F* v = timer->getVertexData();
    // Vertices are in the sprite's own space, not the scene's: the centre of the 40 x 40 sprite is
    // (20, 20) and its top edge is at y = 40.
    EXPECT_FLOAT_EQ(v[0].vertices.x, 20.0f);
    EXPECT_FLOAT_EQ(v[0].vertices.y, 20.0f);
    EXPECT_FLOAT_EQ(v[1].vertices.y, 40.0f);
    EXPECT_FLOAT_EQ(v[2].vertices.x, 20.0f);
    EXPECT_FLOAT_EQ(v[2].vertices.y, 40.0f);
}

// A quarter of the percentage is a quarter turn here: 25 fills the top right quadrant, or the top
// left one when reversed, and 75 leaves only the top left empty.
TEST_F(ProgressTimerTest, RadialSweepsFromTwelveOClock) {
    const struct {
        float percentage;
        bool reverse;
        bool tl, tr, bl, br;
    } cases[] = {
        {25, false, false, true, false, false},
        {25, true, true, false, false, false},
        {75, false, false, true, true, true},
        {100, false, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percentage << " reverse " << c.reverse);
        CCProgressTimer* timer = whiteTimer();
        timer->setReverseProgress(c.reverse);
        timer->setPercentage(c.percentage);
        EXPECT_EQ(frame(), 1u);
        expectQuadrants(c.tl, c.tr, c.bl, c.br);
        // Without this the old timer would stay under the next one, adding a draw call and filling
        // quadrants that should be empty.
        timer->removeFromParent();
    }
}

TEST_F(ProgressTimerTest, BarsGrowFromTheMidpoint) {
    CCProgressTimer* timer = whiteTimer();
    timer->setType(kCCProgressTimerTypeBar);
    // The rate says which axes follow the percentage. With (1, 0) only the width does: 50 percent
    // of 40 is 20, and with the midpoint on the left edge the bar covers x 80..100.
    timer->setBarChangeRate(ccp(1, 0));
    timer->setMidpoint(ccp(0, 0.5f));
    timer->setPercentage(50);
    EXPECT_EQ(timer->getVertexDataCount(), 4);
    EXPECT_EQ(frame(), 1u);
    // The left half at full height.
    expectShown({{81, 119, true}, {99, 81, true}, {101, 100, false}, {119, 100, false}, {100, 121, false}});

    // Growing both ways from the centre.
    timer->setBarChangeRate(ccp(1, 1));
    timer->setMidpoint(ccp(0.5f, 0.5f));
    // The value differs from the 50 already set, so it counts as a change and rebuilds the
    // geometry with the new rate and midpoint. Both sides become 40 x 0.505 = 20.2, which covers
    // about 89.9..110.1 each way: 91 and 109 are inside, 85 and 115 outside.
    timer->setPercentage(50.5f);
    frame();
    expectShown({{100, 100, true}, {91, 109, true}, {85, 100, false}, {100, 115, false}, {115, 85, false}});
}

TEST_F(ProgressTimerTest, ReversedBarShowsTheOutside) {
    CCProgressTimer* timer = whiteTimer();
    timer->setType(kCCProgressTimerTypeBar);
    timer->setBarChangeRate(ccp(1, 0));
    timer->setReverseProgress(true);
    // The timer starts at 0, so it goes to 1 first; the 0 that follows is then a change and builds
    // vertices.
    timer->setPercentage(1);
    timer->setPercentage(0);
    EXPECT_EQ(timer->getVertexDataCount(), 8);
    // Two strips, two draw calls.
    EXPECT_EQ(frame(), 2u);
    expectShown({{81, 100, true},
                 {99, 100, true},
                 {101, 100, true},
                 {119, 100, true},
                 {100, 119, true},
                 {78, 100, false}});

    // The cut now takes the full width. Both strips are empty but are still drawn, hence two calls
    // and no white pixel.
    timer->setPercentage(100);
    EXPECT_EQ(frame(), 2u);
    expectQuadrants(false, false, false, false);

    timer->setPercentage(50); // the middle half is cut out
    frame();
    // Half of 40 is cut out around the centre, x 90..110, so 85 and 115 stay white while 95 and
    // 105 are clear.
    expectShown({{85, 100, true}, {115, 100, true}, {95, 100, false}, {105, 100, false}});
}

TEST_F(ProgressTimerTest, ChangesThatDropTheGeometryHideItUntilThePercentageChanges) {
    CCProgressTimer* timer = whiteTimer();
    timer->setPercentage(100);
    EXPECT_EQ(frame(), 1u);
    expectQuadrants(true, true, true, true);

    // Vertices of a radial fan are no use to a bar, so the change of type discards them and the
    // frame has nothing to draw.
    timer->setType(kCCProgressTimerTypeBar);
    EXPECT_EQ(timer->getVertexData(), nullptr);
    EXPECT_EQ(frame(), 0u);
    expectQuadrants(false, false, false, false);

    timer->setPercentage(40);
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(timer->getVertexDataCount(), 4);

    // A reversed bar needs twice the vertices: the flag change drops the 4-vertex array by either
    // setter, so the rebuild cannot write past it.
    timer->setReverseDirection(true);
    EXPECT_TRUE(timer->isReverseDirection());
    EXPECT_EQ(timer->getVertexData(), nullptr);
    // A new percentage brings the bar back, now as two strips of four vertices.
    timer->setPercentage(60);
    EXPECT_EQ(timer->getVertexDataCount(), 8);
    EXPECT_EQ(frame(), 2u);

    // A new sprite drops it too; a null sprite keeps the content size and draws nothing.
    timer->setSprite(nullptr);
    EXPECT_FLOAT_EQ(timer->getContentSize().width, 40.0f);
    // Even a changed percentage builds nothing while there is no sprite to take the size and
    // texture from.
    timer->setPercentage(10);
    EXPECT_EQ(timer->getVertexData(), nullptr);
    EXPECT_EQ(frame(), 0u);
    // Without a sprite, colour and opacity are the timer's own.
    timer->setColor(ccc3(1, 2, 3));
    timer->setOpacity(9);
    EXPECT_EQ(timer->getOpacity(), 9);
    EXPECT_EQ(timer->getColor().b, 3);
}

TEST_F(ProgressTimerTest, ColourAndOpacityLiveInTheSprite) {
    CCProgressTimer* timer = whiteTimer();
    timer->setPercentage(100);
    // Taken before the colour is set: the reference has to show the new value afterwards, which
    // works because it refers to the sprite's own colour and not to a copy.
    const ccColor3B& color = timer->getColor();
    timer->setColor(ccc3(255, 0, 0));
    EXPECT_EQ(color.r, 255);
    EXPECT_EQ(color.g, 0);
    EXPECT_EQ(&color, &timer->getSprite()->getColor());
    timer->setOpacity(128);
    EXPECT_EQ(timer->getSprite()->getOpacity(), 128);
    EXPECT_EQ(timer->getOpacity(), 128);
    // The vertices were built before the opacity changed, so setOpacity has to write the new alpha
    // into the existing ones. Index 3 is valid because a full sweep has 7 vertices.
    EXPECT_EQ(timer->getVertexData()[3].colors.a, 128);
    frame();
    // Red at half opacity over the black clear colour.
    EXPECT_TRUE(engine::test::colorNear(at(100, 100), RGBA{128, 0, 0, 255}, 2));
    // The request is accepted without effect: the flag still reads false.
    timer->setOpacityModifyRGB(true);
    EXPECT_FALSE(timer->isOpacityModifyRGB());
}

} // namespace
