/*
 * Opens one headless GL view per test program and lets tests draw from a known state and check the
 * pixels. GLTest::SetUp goes through glTestView, so the context is current before its first GL
 * call. A test then draws, reads back with readPixel or readPixels and compares with colorNear,
 * and TearDown reports a leftover GL error. bytesOf and png work on plain pixel vectors and make
 * no GL calls.
 */
#include "support/gl_test_support.h"

#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <string>

#include "platform/linux/CCEGLView.h"
#include "support/image_support/CCImageDecoders.h"
#include "platform/linux/CCSDLView.h"
#include "shaders/ccGLStateCache.h"

namespace engine {
namespace test {

namespace {

// Lives until process exit, like the client's view: destroying a context that has drawn makes Mesa's
// llvmpipe leak memory its JIT code allocated, which the leak checker cannot attribute to the driver.
CCSDLView* s_view = nullptr;

} // namespace

void PrintTo(const RGBA& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

::testing::AssertionResult colorNear(const RGBA& actual, const RGBA& expected, int tolerance) {
    // The channels widen to int, so 3 - 5 is -2 and not a wrapped byte. The limit is inclusive; a
    // tolerance of 0 asks for equality.
    auto near = [tolerance](int x, int y) { return std::abs(x - y) <= tolerance; };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b) &&
        near(actual.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "colour ";
    std::ostringstream a;
    PrintTo(actual, &a);
    std::ostringstream e;
    PrintTo(expected, &e);
    failure << a.str() << " is not within " << tolerance << " of " << e.str();
    return failure;
}

CCSDLView* glTestView() {
    if (!s_view) {
        // No display is needed or looked for.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        CCSDLViewConfig config;
        config.width = kGLTestWidth;
        config.height = kGLTestHeight;
        config.headless = true;
        config.title = "engine tests";
        std::string error;
        s_view = CCSDLView::create(config, &error);
        if (!s_view) {
            std::fprintf(stderr, "cannot open the headless GL view: %s\n", error.c_str());
            std::abort();
        }
        // Done only when the view is opened; later calls just make the context current.
        CCEGLView::sharedOpenGLView()->updateFrameSizeFromView();
    }
    s_view->makeCurrent();
    return s_view;
}

RGBA readPixel(int x, int y) {
    unsigned char px[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return RGBA{px[0], px[1], px[2], px[3]};
}

std::vector<RGBA> readPixels(int x, int y, int width, int height) {
    std::vector<RGBA> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    // With an alignment of 8, a row of 3 pixels (12 bytes) would be padded to 16 and the read
    // would run past the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rows arrive bottom first, so pixel (x + i, y + j) is out[j * width + i]. Reverse the rows
    // before passing them to png, which takes the top row first.
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

void clearTo(float r, float g, float b, float a) {
    // The scissor box limits glClear but the viewport does not; the viewport is set for drawing
    // that follows.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, kGLTestWidth, kGLTestHeight);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GLTest::SetUp() {
    CCSDLView* view = glTestView();
    // An earlier test may have left its own frame buffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, view->getDrawFramebuffer());
    glViewport(0, 0, view->getWidth(), view->getHeight());
    glDisable(GL_SCISSOR_TEST);
    // The cache skips calls it thinks are redundant, so it must forget what it recorded before
    // this test.
    ccGLInvalidateStateCache();
    // GL can hold several error flags and each call clears one, so this loops until earlier errors
    // are gone and cannot be blamed on this test.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void GLTest::TearDown() {
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "a GL error was left";
}

std::string bytesOf(const std::vector<RGBA>& pixels) {
    std::string out;
    out.reserve(pixels.size() * 4);
    for (const RGBA& p : pixels) {
        out.push_back(static_cast<char>(p.r));
        out.push_back(static_cast<char>(p.g));
        out.push_back(static_cast<char>(p.b));
        out.push_back(static_cast<char>(p.a));
    }
    return out;
}

std::string png(const std::vector<RGBA>& pixels, unsigned int width, unsigned int height) {
    const std::string raw = bytesOf(pixels);
    std::vector<unsigned char> encoded;
    // The encoder gets no buffer length, so pixels must hold at least width * height entries.
    image::encodePNG(reinterpret_cast<const unsigned char*>(raw.data()), width, height, 4, &encoded);
    return std::string(encoded.begin(), encoded.end());
}

} // namespace test
} // namespace engine
