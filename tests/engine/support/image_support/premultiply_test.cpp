#include <gtest/gtest.h>

#include <vector>

#include "support/image_support/CCImageDecoders.h"

using namespace engine;

namespace {

// Every colour value under every alpha, in whole groups of four pixels and in the pixels left over,
// against (c * a + 127) / 255; alpha stays as it was.
TEST(PremultiplyAlpha, EveryColourUnderEveryAlphaRoundsToNearest) {
    constexpr size_t kPixels = 256 * 256 + 3;
    std::vector<unsigned char> px(kPixels * 4);
    for (size_t i = 0; i < kPixels; ++i) {
        const unsigned c = i % 256;
        const unsigned a = (i / 256) % 256;
        px[i * 4 + 0] = static_cast<unsigned char>(c);
        px[i * 4 + 1] = static_cast<unsigned char>(255 - c);
        px[i * 4 + 2] = static_cast<unsigned char>((c * 7) & 0xFF);
        px[i * 4 + 3] = static_cast<unsigned char>(a);
    }
    std::vector<unsigned char> expected = px;
    for (size_t i = 0; i < kPixels; ++i) {
        for (int k = 0; k < 3; ++k)
            expected[i * 4 + k] = static_cast<unsigned char>((px[i * 4 + k] * px[i * 4 + 3] + 127) / 255);
    }
    image::premultiplyAlpha(px.data(), kPixels);
    for (size_t i = 0; i < kPixels; ++i) {
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(px[i * 4 + k], expected[i * 4 + k]) << "pixel " << i << " channel " << k;
    }
}

} // namespace
