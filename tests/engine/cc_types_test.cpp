/*
 * Pins down the byte layout of the vertex structs that GL reads by offset, and the colour
 * conversion and comparison helpers.
 */
#include <cstddef>

#include <gtest/gtest.h>

#include "ccTypes.h"

using namespace engine;

namespace {

TEST(CCTypesTest, VertexLayoutsMatchWhatGLReads) {
    EXPECT_EQ(offsetof(ccV3F_C4B_T2F, colors), 12u);
    EXPECT_EQ(offsetof(ccV3F_C4B_T2F, texCoords), 16u);
    EXPECT_EQ(offsetof(ccV2F_C4B_T2F, colors), 8u);
    EXPECT_EQ(offsetof(ccV2F_C4B_T2F, texCoords), 12u);
    // One vertex is 12 + 4 + 8 = 24 bytes, so bl is the second of the quad and br the fourth.
    EXPECT_EQ(offsetof(ccV3F_C4B_T2F_Quad, bl), 24u);
    EXPECT_EQ(offsetof(ccV3F_C4B_T2F_Quad, br), 72u);
    EXPECT_EQ(offsetof(ccQuad3, tl), 24u);
    EXPECT_EQ(sizeof(ccColor3B), 3u);
    EXPECT_EQ(sizeof(ccQuad3), 48u);
}

TEST(CCTypesTest, ColourHelpers) {
    ccColor4F f = ccc4FFromccc3B(ccc3(255, 0, 128));
    EXPECT_EQ(f.r, 1.0f);
    EXPECT_EQ(f.g, 0.0f);
    EXPECT_EQ(f.b, 128 / 255.0f);
    EXPECT_EQ(f.a, 1.0f);
    ccColor4F g = ccc4FFromccc4B(ccc4(0, 51, 255, 102));
    // Bytes are divided by 255: 51 gives 0.2 and 102 gives 0.4. A difference of 0.01 already
    // counts as unequal.
    EXPECT_TRUE(ccc4FEqual(g, ccc4f(0.0f, 0.2f, 1.0f, 0.4f)));
    EXPECT_FALSE(ccc4FEqual(g, ccc4f(0.0f, 0.2f, 1.0f, 0.41f)));
    EXPECT_TRUE(ccc3BEqual(ccWHITE, ccc3(255, 255, 255)));
    EXPECT_FALSE(ccc3BEqual(ccWHITE, ccGRAY));
    ccBlendFunc premultiplied = {CC_BLEND_SRC, CC_BLEND_DST};
    EXPECT_EQ(premultiplied.src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(premultiplied.dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
}

} // namespace
