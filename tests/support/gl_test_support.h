#ifndef TESTS_SUPPORT_GL_TEST_SUPPORT_H
#define TESTS_SUPPORT_GL_TEST_SUPPORT_H

// Headless GL for tests: one offscreen SDL view (EGL + OpenGL ES 2.0 on Mesa's llvmpipe) per test binary,
// opened on first use and kept until the process exits. Derive GL tests from engine::test::GLTest, or call
// glTestView() from anywhere, then draw and read pixels back.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/CCGL.h"

namespace engine {

class CCSDLView;

namespace test {

// Drawable size of the test view, in pixels (half the game's 640 x 960).
constexpr int kGLTestWidth = 320;
constexpr int kGLTestHeight = 480;

struct RGBA {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    bool operator==(const RGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const RGBA& o) const { return !(*this == o); }
};

void PrintTo(const RGBA& c, std::ostream* os);

// The pixels as bytes, 4 a pixel (r, g, b, a).
std::string bytesOf(const std::vector<RGBA>& pixels);

// A PNG of straight-alpha pixels, top row first, encoded with the engine's own encoder.
std::string png(const std::vector<RGBA>& pixels, unsigned int width, unsigned int height);

// Whether every channel is within tolerance of the expected one.
::testing::AssertionResult colorNear(const RGBA& actual, const RGBA& expected, int tolerance);

// The shared headless view with its context current (opened on first call; a failure fails the test
// program). The CCEGLView's frame and design size are the view's drawable size.
CCSDLView* glTestView();

// Reads from the frame buffer bound now; (0, 0) is the bottom-left pixel.
RGBA readPixel(int x, int y);
std::vector<RGBA> readPixels(int x, int y, int width, int height);

// Fills the whole drawable with one colour (scissor off, full viewport); leaves that clear colour set.
void clearTo(float r, float g, float b, float a);

// Base of GL tests: opens the view, makes its context current, binds the default frame buffer, resets the
// viewport to the whole drawable, forgets the GL state cache and checks that each test leaves no GL error.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace test
} // namespace engine

#endif
