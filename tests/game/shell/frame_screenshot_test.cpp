/*
 * Saves small frames as PNG files and checks the result by decoding it again with the engine's
 * image class. The first test covers row order and alpha, the second the frames and paths for
 * which saving must return false.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/CCImage.h"
#include "shell/FrameScreenshot.h"

namespace {

// The process id keeps test processes that run at the same time from writing to each other's
// files.
std::string tempPath(const char* name) {
    return std::string(::testing::TempDir()) + "wm_shot_" + std::to_string(::getpid()) + "_" + name;
}

} // namespace

TEST(FrameScreenshot, WritesTopRowFirstWithAlpha) {
    // 2 x 3 frame as GL reads it: bottom row first.
    const int w = 2;
    const int h = 3;
    std::vector<unsigned char> frame(w * h * 4, 0);
    for (int x = 0; x < w; ++x) {
        // Bottom pixels start at bytes 0 and 4 and are opaque red; top pixels start at (2 * 2 + x)
        // * 4, bytes 16 and 20, and are half transparent blue. Different colours make a missing
        // flip visible.
        unsigned char* bottom = &frame[(0 * w + x) * 4];
        bottom[0] = 255;
        bottom[3] = 255;
        unsigned char* top = &frame[((h - 1) * w + x) * 4];
        top[2] = 255;
        top[3] = 128;
    }
    const std::string path = tempPath("ok.png");
    ASSERT_TRUE(saveFrameAsPNG(path, frame, w, h));

    engine::CCImage* image = new engine::CCImage();
    ASSERT_TRUE(image->initWithImageFileThreadSafe(path.c_str(), engine::CCImage::kFmtPng));
    ASSERT_EQ(image->getWidth(), w);
    ASSERT_EQ(image->getHeight(), h);
    EXPECT_TRUE(image->hasAlpha());
    const unsigned char* px = image->getData();
    // First row of the file is the top of the frame. Alpha may be premultiplied by the reader.
    EXPECT_EQ(px[2] > 0, true);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[3], 128);
    const unsigned char* last = px + (h - 1) * w * 4;
    EXPECT_EQ(last[0], 255);
    EXPECT_EQ(last[3], 255);
    image->release();
    std::remove(path.c_str());
}

TEST(FrameScreenshot, RefusesFramesThatDoNotMatchTheirSize) {
    // Sixteen bytes, enough for 2 x 2 pixels. The negative case also multiplies out to 16, so
    // comparing the product alone would let it through. The missing folder has a matching size and
    // fails only on its path.
    const std::vector<unsigned char> four(4 * 4, 0);
    struct Case {
        const char* name;
        const std::vector<unsigned char>* pixels;
        int w, h;
        std::string path;
    };
    const std::vector<unsigned char> empty;
    const Case cases[] = {
        {"too few pixels", &four, 3, 2, tempPath("a.png")},
        {"too many pixels", &four, 1, 1, tempPath("b.png")},
        {"empty", &empty, 0, 0, tempPath("c.png")},
        {"negative", &four, -2, -2, tempPath("d.png")},
        {"folder missing", &four, 2, 2, "/nonexistent-folder/x.png"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(saveFrameAsPNG(c.path, *c.pixels, c.w, c.h)) << c.name;
    }
}
