/*
 * Exercises the headless SDL view on a live GL context: surface formats, frame capture at the
 * swap, row order, the one-view rule and the multisample resolve. The GLTest cases share the view
 * that glTestView() returns and draw into it directly or through the director. A capture has to be
 * requested before the swap, and taking it hands over the RGBA bytes and leaves the view without a
 * captured frame. The multisampled case needs a view with other settings, so it runs in a child
 * process and reports through its exit code.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "support/gl_test_support.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCSDLView.h"

using namespace engine;
using engine::test::clearTo;
using engine::test::GLTest;
using engine::test::kGLTestHeight;
using engine::test::kGLTestWidth;
using engine::test::readPixel;
using engine::test::RGBA;

namespace {

// Rows are tightly packed at four bytes per pixel, so in a frame 32 wide pixel (3, 1) starts at
// byte (1 * 32 + 3) * 4 = 140. Nothing is range-checked: callers assert the frame's size or that
// it is not empty before they index it.
RGBA capturedAt(const std::vector<unsigned char>& frame, int width, int x, int y) {
    const unsigned char* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
    return RGBA{p[0], p[1], p[2], p[3]};
}

} // namespace

TEST_F(GLTest, ContextHasTheRequestedFormats) {
    GLint bits[6] = {0, 0, 0, 0, 0, 0};
    const GLenum names[6] = {GL_RED_BITS,   GL_GREEN_BITS, GL_BLUE_BITS,
                             GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
    for (int i = 0; i < 6; ++i) {
        glGetIntegerv(names[i], &bits[i]);
    }
    EXPECT_EQ(std::vector<GLint>(bits, bits + 6), (std::vector<GLint>{8, 8, 8, 8, 24, 8}));
    CCSDLView* view = engine::test::glTestView();
    EXPECT_EQ(view->getWidth(), kGLTestWidth);
    EXPECT_EQ(view->getHeight(), kGLTestHeight);
    EXPECT_TRUE(view->isHeadless());
    EXPECT_FALSE(view->isMultiSampling());
}

TEST_F(GLTest, DirectorFrameClearsToOpaqueBlackAndIsCapturedBeforeTheSwap) {
    CCSDLView* view = engine::test::glTestView();
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(CCEGLView::sharedOpenGLView());
    EXPECT_GT(CCConfiguration::sharedConfiguration()->getMaxTextureSize(), 0)
        << "installing the view gathers";

    clearTo(1, 0, 0, 1);            // a stale red frame, and a red clear colour...
    director->setGLDefaultValues(); // ...until the director's defaults put back its opaque black
    view->requestFrameCapture();
    // The director is shared, so the counter is compared with its value before the draw, not with
    // a fixed number.
    const unsigned int frames = director->getTotalFrames();
    director->drawScene();
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
    ASSERT_TRUE(view->hasCapturedFrame());
    std::vector<unsigned char> frame = view->takeCapturedFrame();
    ASSERT_EQ(frame.size(), static_cast<size_t>(kGLTestWidth * kGLTestHeight * 4));
    EXPECT_FALSE(view->hasCapturedFrame());
    // Two opposite corners and an inner point, so a clear that covered only part of the surface
    // would show up.
    for (auto xy : {std::make_pair(0, 0), std::make_pair(kGLTestWidth - 1, kGLTestHeight - 1),
                    std::make_pair(kGLTestWidth / 2, kGLTestHeight / 3)}) {
        EXPECT_EQ(capturedAt(frame, kGLTestWidth, xy.first, xy.second), (RGBA{0, 0, 0, 255}));
    }
    // The offscreen surface keeps the presented image.
    EXPECT_EQ(readPixel(5, 5), (RGBA{0, 0, 0, 255}));
}

TEST_F(GLTest, CapturedFrameIsBottomRowFirst) {
    CCSDLView* view = engine::test::glTestView();
    clearTo(0, 0, 1, 1);
    glEnable(GL_SCISSOR_TEST);
    // GL puts y = 0 at the bottom, so this one-pixel strip turns the bottom row green and leaves
    // the rows above it blue.
    glScissor(0, 0, kGLTestWidth, 1);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Scissoring also limits later clears and framebuffer blits, so it goes off before the swap.
    glDisable(GL_SCISSOR_TEST);
    view->requestFrameCapture();
    view->swapBuffers();
    std::vector<unsigned char> frame = view->takeCapturedFrame();
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(capturedAt(frame, kGLTestWidth, 3, 0), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(capturedAt(frame, kGLTestWidth, 3, 1), (RGBA{0, 0, 255, 255}));
}

TEST_F(GLTest, OnlyOneViewAtATime) {
    engine::test::glTestView();
    CCSDLViewConfig config;
    config.headless = true;
    std::string error;
    EXPECT_EQ(CCSDLView::create(config, &error), nullptr);
    EXPECT_EQ(error, "a view is already open");
    // The message is not compared this time, so either reason for refusing, the open view or the
    // zero width, satisfies the check.
    config.width = 0;
    EXPECT_EQ(CCSDLView::create(config, &error), nullptr);
}

namespace {

// Runs in a child process of its own (no other view may exist): the multisampled view resolves into
// the frame it presents. Exit code 0 on success, a distinct code per failure.
void multisampledViewChild() {
    CCSDLViewConfig config;
    config.width = 32;
    config.height = 32;
    config.headless = true;
    config.multiSampling = true;
    config.samples = 64; // more than any implementation allows
    std::string error;
    CCSDLView* view = CCSDLView::create(config, &error);
    if (!view) {
        std::exit(10);
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES_EXT, &maxSamples);
    if (!view->isMultiSampling() || maxSamples <= 0 ||
        view->getSamples() != static_cast<unsigned>(maxSamples)) {
        std::exit(11);
    }
    // Starts at -1 so that a query that writes nothing cannot pass for a match. Drawing has to go
    // to the view's own framebuffer, never to 0.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (bound != static_cast<GLint>(view->getDrawFramebuffer()) || bound == 0) {
        std::exit(12);
    }
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    view->requestFrameCapture();
    view->swapBuffers();
    std::vector<unsigned char> frame = view->takeCapturedFrame();
    // The size, 4096 bytes, is tested first, so the indexing after it only happens on a complete
    // frame. Bytes 0, 1 and 3 are red, green and alpha of the first pixel.
    if (frame.size() != 32u * 32u * 4u || frame[0] != 0 || frame[1] != 255 || frame[3] != 255) {
        std::exit(13);
    }
    // Presenting must leave the draw framebuffer bound, or the next frame would be drawn into the
    // wrong target.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (bound != static_cast<GLint>(view->getDrawFramebuffer())) {
        std::exit(14);
    }
    std::exit(0);
}

} // namespace

TEST(SDLViewMultisampling, SamplesAreCappedByTheImplementationAndResolvedAtTheSwap) {
    // The threadsafe style starts the test binary anew for the child instead of only forking, so
    // the child does not inherit a view opened by an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(multisampledViewChild(), ::testing::ExitedWithCode(0), "");
}
