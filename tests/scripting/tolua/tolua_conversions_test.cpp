/*
 * Pins how a Lua number, a double, becomes each C++ type. Int, long and their unsigned forms drop
 * the fraction and clamp to the 32-bit range, with NaN giving 0. Narrower integers and
 * enumerations go through int first, while float rounds to the nearest value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "tolua/tolua_conversions.h"

namespace {

enum Direction { kLeft = 0, kRight = 1 };

// The expected value is a long long so that both -2147483648 and 4294967295 fit in one table.
struct IntCase {
    double in;
    long long expected;
};

TEST(ToluaConversions, IntTruncatesAndSaturates) {
    const IntCase cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {2147483647.0, 2147483647},
        {3e9, 2147483647},
        {-3e9, -2147483648LL},
        {1e300, 2147483647},
        {-1e300, -2147483648LL},
        {NAN, 0},
        {INFINITY, 2147483647},
        {-INFINITY, -2147483648LL},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(toluafix_numberTo<int>(c.in), c.expected) << c.in;
        // Long has to stop at the 32-bit limits too, even on platforms where it is 64 bits wide.
        EXPECT_EQ(toluafix_numberTo<long>(c.in), c.expected) << c.in;
    }
}

TEST(ToluaConversions, UnsignedGivesZeroForNegatives) {
    const IntCase cases[] = {
        {-1.0, 0},
        {-0.5, 0},
        {0.9, 0},
        {2.9, 2},
        {4294967295.0, 4294967295LL},
        {5e9, 4294967295LL},
        {-1e300, 0},
        {NAN, 0},
        {INFINITY, 4294967295LL},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(toluafix_numberTo<unsigned int>(c.in), static_cast<unsigned int>(c.expected)) << c.in;
        // As with the signed pair, unsigned long is held to 4294967295 whatever its width.
        EXPECT_EQ(toluafix_numberTo<unsigned long>(c.in), static_cast<unsigned long>(c.expected)) << c.in;
    }
}

TEST(ToluaConversions, NarrowTypesKeepTheLowBits) {
    EXPECT_EQ(toluafix_numberTo<unsigned char>(256), 0);
    EXPECT_EQ(toluafix_numberTo<unsigned char>(255.9), 255);
    EXPECT_EQ(toluafix_numberTo<unsigned char>(-1), 255);
    EXPECT_EQ(toluafix_numberTo<unsigned char>(1e20), 255); // low bits of the saturated int
    EXPECT_EQ(toluafix_numberTo<short>(65535), -1);
    // -32769 has the low 16 bits 0x7FFF, which read as a short is 32767.
    EXPECT_EQ(toluafix_numberTo<short>(-32769), 32767);
    EXPECT_EQ(toluafix_numberTo<short>(-2.5), -2);
    EXPECT_EQ(toluafix_numberTo<unsigned short>(70000), 70000 - 65536);
}

TEST(ToluaConversions, FloatsRoundToNearest) {
    EXPECT_EQ(toluafix_numberTo<float>(0.1), 0.1f);
    EXPECT_EQ(toluafix_numberTo<float>(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(toluafix_numberTo<float>(-1e300), -std::numeric_limits<float>::infinity());
    // Slightly above FLT_MAX as a double, yet nearer to it than to the next step, so it must not
    // become infinity.
    EXPECT_EQ(toluafix_numberTo<float>(3.4028235e38), FLT_MAX);
    EXPECT_TRUE(std::isnan(toluafix_numberTo<float>(NAN)));
    EXPECT_EQ(toluafix_numberTo<double>(1e300), 1e300);
}

TEST(ToluaConversions, EnumerationsGoThroughInt) {
    EXPECT_EQ(toluafix_numberTo<Direction>(1.7), kRight);
    EXPECT_EQ(toluafix_numberTo<Direction>(0), kLeft);
    // Any nonzero number is true; keeping only the low bit of 2 would give false.
    EXPECT_EQ(toluafix_numberTo<bool>(2), true);
}

} // namespace
