/*
 * Checks colour layers and gradients in two ways: by the corner vertices and colours they compute,
 * and by the pixels of whole frames. The fixture runs a scene on the shared director over the
 * headless GL view; a pixel test adds layers to that scene, calls frame() to capture one picture
 * and reads it with at(). Corners are indexed bottom left, bottom right, top left, top right, and
 * picture rows count from the bottom as well. The corner tests need no frame, since the setters
 * are expected to refresh the corners at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "CCDirector.h"
#include "support/runtime_test_support.h"
#include "support/gl_test_support.h"
#include "layers_scenes/CCLayerColor.h"
#include "layers_scenes/CCLayerGradient.h"
#include "layers_scenes/CCScene.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCSDLView.h"
#include "shaders/CCGLProgram.h"

using namespace engine;
using engine::test::colorNear;
using engine::test::kGLTestHeight;
using engine::test::kGLTestWidth;
using engine::test::RGBA;

namespace {

// Draws whole director frames into the headless view and reads them back.
class LayerColorTest : public engine::test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        CCEGLView* glView = CCEGLView::sharedOpenGLView();
        // The design size equals the size of the picture read back, so one point in a scene is one
        // pixel in at().
        glView->setDesignResolutionSize(kGLTestWidth, kGLTestHeight, kResolutionExactFit);
        director = CCDirector::sharedDirector();
        director->setOpenGLView(glView);
        director->setGLDefaultValues();
        director->startAnimation();
        scene = CCScene::create();
        director->runWithScene(scene);
    }
    void TearDown() override {
        // Purged over a view without a context, so that the shared GL view stays up for other tests.
        director->setOpenGLView(&fakeView);
        // Ending takes both calls: endToLua and then a pass of the main loop.
        director->endToLua();
        director->mainLoop();
        GLTest::TearDown();
    }
    // Runs one frame and keeps the image it presented.
    void frame() {
        CCSDLView* view = engine::test::glTestView();
        // The capture has to be requested before the loop runs, as it applies to the frame
        // presented next.
        view->requestFrameCapture();
        director->mainLoop();
        ASSERT_TRUE(view->hasCapturedFrame());
        image = view->takeCapturedFrame();
    }
    RGBA at(int x, int y) const {
        // Rows lie one after another with four bytes to a pixel, so (20, 30) starts at byte (30 *
        // kGLTestWidth + 20) * 4. The cast makes the product a size_t, and vector::at throws if no
        // frame was captured yet.
        const unsigned char* p = &image.at((static_cast<size_t>(y) * kGLTestWidth + x) * 4);
        return RGBA{p[0], p[1], p[2], p[3]};
    }

    CCDirector* director = nullptr;
    CCScene* scene = nullptr;
    // A member rather than a local of TearDown, so it stays alive for as long as the director may
    // use it.
    engine_test::FakeGLView fakeView{kGLTestWidth, kGLTestHeight};
    std::vector<unsigned char> image;
};

TEST_F(LayerColorTest, InitWithColorSetsCornersColoursBlendAndProgram) {
    CCLayerColor* layer = CCLayerColor::create(ccc4(255, 0, 0, 128), 100, 50);
    ASSERT_NE(layer, nullptr);
    // The pointer is read again after each resize below, so the layer has to update this same
    // array in place.
    const ccVertex2F* v = layer->getSquareVertices();
    const float expected[4][2] = {{0, 0}, {100, 0}, {0, 50}, {100, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]);
        EXPECT_EQ(v[i].y, expected[i][1]);
        const ccColor4F& c = layer->getSquareColors()[i];
        EXPECT_EQ(c.r, 1.0f);
        EXPECT_EQ(c.g, 0.0f);
        EXPECT_EQ(c.b, 0.0f);
        // 128 / 255 = 0.50196. The colours are not premultiplied: red stays 1 although the alpha
        // is about one half, which goes with the GL_SRC_ALPHA blend below.
        EXPECT_NEAR(c.a, 0.502f, 1e-3);
    }
    EXPECT_EQ(layer->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(layer->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    ASSERT_NE(layer->getShaderProgram(), nullptr);

    // Changing one side has to keep the other: the top right corner moves from (100, 50) to (10,
    // 50).
    layer->changeWidth(10);
    EXPECT_EQ(layer->getContentSize().width, 10.0f);
    EXPECT_EQ(layer->getContentSize().height, 50.0f);
    EXPECT_EQ(v[3].x, 10.0f);
    EXPECT_EQ(v[3].y, 50.0f);
    layer->changeHeight(20);
    EXPECT_EQ(v[2].y, 20.0f);
    layer->changeWidthAndHeight(1, 2);
    EXPECT_EQ(v[1].x, 1.0f);
    EXPECT_EQ(v[3].y, 2.0f);

    // Colour and opacity setters refresh the corners.
    layer->setColor(ccc3(0, 51, 0));
    layer->setOpacity(255);
    // 51 / 255 = 0.2.
    EXPECT_NEAR(layer->getSquareColors()[2].g, 0.2f, 1e-6);
    EXPECT_EQ(layer->getSquareColors()[2].a, 1.0f);

    // Made with new and never initialised: the premultiplied default blend, and nothing to draw with.
    auto* bare = new CCLayerColor();
    EXPECT_EQ(bare->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(bare->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    const unsigned int draws = ccDrawCallCount;
    bare->draw();
    EXPECT_EQ(ccDrawCallCount, draws);
    bare->release();

    CCLayerColor* plain = CCLayerColor::create();
    // Without arguments the layer takes the whole window and is fully transparent.
    EXPECT_EQ(plain->getContentSize().width, static_cast<float>(kGLTestWidth));
    EXPECT_EQ(plain->getDisplayedOpacity(), 0);
}

TEST_F(LayerColorTest, RedLayerAtHalfOpacityOverTheDefaultClear) {
    scene->addChild(CCLayerColor::create(ccc4(255, 0, 0, 128)));
    const unsigned int draws = ccDrawCallCount;
    frame();
    EXPECT_EQ(ccDrawCallCount, draws + 1);
    // Two opposite corners and the middle show that the layer covers the whole window.
    for (auto xy : {std::make_pair(0, 0), std::make_pair(kGLTestWidth / 2, kGLTestHeight / 2),
                    std::make_pair(kGLTestWidth - 1, kGLTestHeight - 1)}) {
        // 255 x 0.502 over black; alpha 0.502 x 0.502 + 1 x 0.498.
        EXPECT_TRUE(colorNear(at(xy.first, xy.second), RGBA{128, 0, 0, 191}, 2));
    }
}

TEST_F(LayerColorTest, SizedLayerCoversExactlyItsRectangleAtItsPosition) {
    CCLayerColor* layer = CCLayerColor::create(ccc4(0, 255, 0, 255), 100, 50);
    layer->setPosition(CCPoint(20, 30));
    scene->addChild(layer);
    frame();
    const RGBA green{0, 255, 0, 255};
    const RGBA black{0, 0, 0, 255};
    // The layer covers columns 20 to 119 and rows 30 to 79, so the first two points are its
    // outermost corner pixels.
    EXPECT_EQ(at(20, 30), green);
    EXPECT_EQ(at(119, 79), green);
    EXPECT_EQ(at(70, 55), green);
    // One pixel beyond the left, bottom, right and top edge in turn.
    EXPECT_EQ(at(19, 30), black);
    EXPECT_EQ(at(20, 29), black);
    EXPECT_EQ(at(120, 79), black);
    EXPECT_EQ(at(119, 80), black);
}

TEST_F(LayerColorTest, ChildrenDrawBehindOrInFrontByZ) {
    CCLayerColor* parent = CCLayerColor::create(ccc4(0, 0, 255, 255), 100, 100);
    CCLayerColor* behind = CCLayerColor::create(ccc4(255, 0, 0, 255), 200, 50);
    CCLayerColor* front = CCLayerColor::create(ccc4(0, 255, 0, 255), 50, 200);
    // The front child is added first, so the result has to come from the z values and not from the
    // order of adding.
    parent->addChild(front, 1);
    parent->addChild(behind, -1);
    scene->addChild(parent);
    frame();
    // All three layers overlap here. At (80, 10) the front child, 50 wide, is gone; at (150, 10)
    // the parent, 100 wide, is gone too.
    EXPECT_EQ(at(10, 10), (RGBA{0, 255, 0, 255})) << "front child over the parent";
    EXPECT_EQ(at(80, 10), (RGBA{0, 0, 255, 255})) << "the parent over the child behind";
    EXPECT_EQ(at(150, 10), (RGBA{255, 0, 0, 255})) << "the child behind, outside the parent";
    EXPECT_EQ(at(80, 80), (RGBA{0, 0, 255, 255}));
}

TEST_F(LayerColorTest, InvisibleLayerDrawsNothing) {
    CCLayerColor* layer = CCLayerColor::create(ccc4(255, 255, 255, 255));
    layer->setVisible(false);
    scene->addChild(layer);
    frame();
    EXPECT_EQ(at(160, 240), (RGBA{0, 0, 0, 255}));
}

TEST_F(LayerColorTest, VerticalGradientRunsFromTheStartColourAtTheTop) {
    scene->addChild(CCLayerGradient::create(ccc4(255, 255, 255, 255), ccc4(0, 0, 0, 255)));
    frame();
    for (int y : {0, 120, 240, 360, kGLTestHeight - 1}) {
        // The colour is interpolated at pixel centres, hence the half: row 0 gives 127.5 /
        // kGLTestHeight, which rounds to 0, and the last row rounds to 255.
        const int expected = static_cast<int>(std::lround(255.0 * (y + 0.5) / kGLTestHeight));
        const RGBA got = at(kGLTestWidth / 2, y);
        EXPECT_TRUE(colorNear(got,
                              RGBA{static_cast<uint8_t>(expected), static_cast<uint8_t>(expected),
                                   static_cast<uint8_t>(expected), 255},
                              3))
            << "row " << y;
    }
}

TEST_F(LayerColorTest, HorizontalGradientStartsOnTheSideTheVectorPointsAwayFrom) {
    CCLayerGradient* g = CCLayerGradient::create(ccc4(255, 0, 0, 255), ccc4(0, 0, 255, 255), CCPoint(1, 0));
    scene->addChild(g);
    frame();
    // The vector (1, 0) points right, so the start colour is on the left and the end colour on the
    // right, with an even mix in the middle.
    EXPECT_TRUE(colorNear(at(0, 240), RGBA{255, 0, 0, 255}, 2));
    EXPECT_TRUE(colorNear(at(kGLTestWidth - 1, 240), RGBA{0, 0, 255, 255}, 2));
    EXPECT_TRUE(colorNear(at(kGLTestWidth / 2, 240), RGBA{128, 0, 128, 255}, 2));
}

// Expected red and alpha of one corner. The cases start in red and end in black, so red tells
// directly how much of the start colour is left there.
struct Corner {
    float r, a;
};

TEST_F(LayerColorTest, GradientCornersFollowTheVector) {
    struct Case {
        const char* name;
        ccColor4B start, end;
        CCPoint vector;
        bool compressed;
        Corner corners[4];
    };
    // The share of the start colour falls along the vector. Compressed, the vector is divided by
    // |x| + |y|, so (2, 1) counts as (2/3, 1/3): bottom left gets (1 + 2/3 + 1/3) / 2 = 1, bottom
    // right (1 - 2/3 + 1/3) / 2 = 1/3 and top right 0. Not compressed, (1, 0) gives (√2 + 1) /
    // (2√2) = 0.853553 on the left and 0.146447 on the right. A zero vector has no direction; the
    // corners then keep the layer's colour, and the start alpha of 10 does not show.
    const Case cases[] = {
        {"default vector: start on top",
         ccc4(255, 0, 0, 255),
         ccc4(0, 0, 0, 0),
         CCPoint(0, -1),
         true,
         {{0, 0}, {0, 0}, {1, 1}, {1, 1}}},
        {"diagonal, compressed: full colours in the corners",
         ccc4(255, 0, 0, 255),
         ccc4(0, 0, 0, 255),
         CCPoint(1, 1),
         true,
         {{1, 1}, {0.5f, 1}, {0.5f, 1}, {0, 1}}},
        {"horizontal, not compressed: the corners stop short",
         ccc4(255, 0, 0, 255),
         ccc4(0, 0, 0, 255),
         CCPoint(1, 0),
         false,
         {{0.853553f, 1}, {0.146447f, 1}, {0.853553f, 1}, {0.146447f, 1}}},
        {"horizontal, compressed",
         ccc4(255, 0, 0, 255),
         ccc4(0, 0, 0, 255),
         CCPoint(1, 0),
         true,
         {{1, 1}, {0, 1}, {1, 1}, {0, 1}}},
        {"steep, compressed",
         ccc4(255, 0, 0, 255),
         ccc4(0, 0, 0, 255),
         CCPoint(2, 1),
         true,
         {{1, 1}, {1.0f / 3, 1}, {2.0f / 3, 1}, {0, 1}}},
        {"zero vector: the plain layer colour",
         ccc4(255, 0, 0, 10),
         ccc4(0, 0, 0, 0),
         CCPoint(0, 0),
         true,
         {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCLayerGradient* g = CCLayerGradient::create(c.start, c.end, c.vector);
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->isCompressedInterpolation());
        // A new gradient is compressed, so the uncompressed case also shows that this setter
        // computes the corners again.
        g->setCompressedInterpolation(c.compressed);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(g->getSquareColors()[i].r, c.corners[i].r, 1e-5) << "corner " << i;
            EXPECT_NEAR(g->getSquareColors()[i].a, c.corners[i].a, 1e-5) << "corner " << i;
        }
    }

    // The start colour is the layer's own colour; the layer opacity scales both ends.
    CCLayerGradient* g = CCLayerGradient::create(ccc4(255, 255, 255, 255), ccc4(255, 255, 255, 0));
    EXPECT_TRUE(ccc3BEqual(g->getStartColor(), ccWHITE));
    EXPECT_EQ(g->getStartOpacity(), 255);
    EXPECT_EQ(g->getEndOpacity(), 0);
    // The default vector points down, so the opaque start is at the top (corner 3) and the
    // transparent end at the bottom (corner 0).
    EXPECT_EQ(g->getSquareColors()[3].a, 1.0f);
    EXPECT_EQ(g->getSquareColors()[0].a, 0.0f);
    g->setOpacity(51);
    // Layer opacity 51 / 255 = 0.2 times the start opacity of 1.
    EXPECT_NEAR(g->getSquareColors()[3].a, 0.2f, 1e-6);
    g->setStartColor(ccc3(0, 0, 0));
    EXPECT_TRUE(ccc3BEqual(g->getColor(), ccBLACK));
    g->setEndColor(ccc3(255, 0, 0));
    // Both ends and the layer are made opaque again, so that only the colours differ in the checks
    // below.
    g->setEndOpacity(255);
    g->setStartOpacity(255);
    g->setOpacity(255);
    EXPECT_EQ(g->getSquareColors()[0].r, 1.0f);
    EXPECT_EQ(g->getSquareColors()[3].r, 0.0f);
    g->setVector(CCPoint(0, 1));
    EXPECT_EQ(g->getVector().y, 1.0f);
    // With the vector turned upwards the black start colour moves to the bottom, where the red end
    // was.
    EXPECT_EQ(g->getSquareColors()[0].r, 0.0f);

    CCLayerGradient* black = CCLayerGradient::create();
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->getSquareColors()[0].a, 1.0f);
    EXPECT_TRUE(ccc3BEqual(black->getEndColor(), ccBLACK));
}

} // namespace
