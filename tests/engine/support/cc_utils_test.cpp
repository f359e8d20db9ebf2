/*
 * Tests the number helpers that keep values within their target type where plain C++ would
 * overflow or be undefined. Truncation, arithmetic and text parsing each run through a table that
 * gives one input and the expected result for each target type, with rows placed on both sides of
 * the limits. Out-of-range values stop at the nearest limit, and input with no number in it yields
 * the fallback the caller passes in. The 32-bit word parser differs: it first keeps the bit
 * pattern over a wider range and holds values only beyond that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "ccTypes.h"
#include "support/ccUtils.h"

using namespace engine;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each type's range: truncation inside it, its limits beyond it (where a plain cast is undefined), and
// the caller's value for NaN.
TEST(TruncateToTest, SaturatesAtEachTypesLimits) {
    // Truncation comes before the range check: 2147483647.9 still fits an int, and -0.99 is 0 even
    // for unsigned types. The large rows use neighbouring doubles, because INT64_MAX and
    // UINT64_MAX have no exact double: 9223372036854774784 is the last one below 2^63 and
    // 18446744073709549568 the last one below 2^64. The smallest int is written as -2147483647 - 1
    // since the literal 2147483648 does not fit an int.
    const struct {
        double v;
        int asInt;
        unsigned int asUnsigned;
        GLubyte asByte;
        int64_t asInt64;
        uint64_t asUInt64;
    } cases[] = {
        {0.0, 0, 0, 0, 0, 0},
        {-0.99, 0, 0, 0, 0, 0},
        {-1.0, -1, 0, 0, -1, 0},
        {254.99, 254, 254, 254, 254, 254},
        {255.5, 255, 255, 255, 255, 255},
        {256.0, 256, 256, 255, 256, 256},
        {-129.7, -129, 0, 0, -129, 0},
        {2147483647.9, 2147483647, 2147483647u, 255, 2147483647, 2147483647u},
        {2147483648.0, 2147483647, 2147483648u, 255, 2147483648LL, 2147483648u},
        {-2147483648.9, -2147483647 - 1, 0, 0, -2147483648LL, 0},
        {-2147483649.0, -2147483647 - 1, 0, 0, -2147483649LL, 0},
        {4294967295.5, 2147483647, 4294967295u, 255, 4294967295LL, 4294967295u},
        {4294967296.0, 2147483647, 4294967295u, 255, 4294967296LL, 4294967296u},
        {9223372036854774784.0, 2147483647, 4294967295u, 255, 9223372036854774784LL, 9223372036854774784u},
        {9223372036854775808.0, 2147483647, 4294967295u, 255, INT64_MAX, 9223372036854775808u},
        {-9223372036854775808.0, -2147483647 - 1, 0, 0, INT64_MIN, 0},
        {18446744073709549568.0, 2147483647, 4294967295u, 255, INT64_MAX, 18446744073709549568u},
        {18446744073709551616.0, 2147483647, 4294967295u, 255, INT64_MAX, UINT64_MAX},
        {1e300, 2147483647, 4294967295u, 255, INT64_MAX, UINT64_MAX},
        {-1e300, -2147483647 - 1, 0, 0, INT64_MIN, 0},
        {kInf, 2147483647, 4294967295u, 255, INT64_MAX, UINT64_MAX},
        {-kInf, -2147483647 - 1, 0, 0, INT64_MIN, 0},
    };
    // The fallback 7 appears in no expected column, so a row that wrongly took the NaN path would
    // fail.
    for (const auto& c : cases) {
        EXPECT_EQ(ccTruncateTo<int>(c.v, 7), c.asInt) << c.v;
        EXPECT_EQ(ccTruncateTo<unsigned int>(c.v, 7u), c.asUnsigned) << c.v;
        EXPECT_EQ(ccTruncateTo<GLubyte>(c.v, 7), c.asByte) << c.v;
        EXPECT_EQ(ccTruncateTo<int64_t>(c.v, 7), c.asInt64) << c.v;
        EXPECT_EQ(ccTruncateTo<uint64_t>(c.v, 7u), c.asUInt64) << c.v;
        EXPECT_EQ(ccTruncateToInt(c.v), c.asInt) << c.v;
    }
    // NaN has no nearest limit, so the second argument comes back unchanged, whatever the sign of
    // the NaN; ccTruncateToInt takes no such argument and gives 0.
    EXPECT_EQ(ccTruncateTo<int>(kNaN, -5), -5);
    EXPECT_EQ(ccTruncateTo<unsigned int>(-kNaN, 9u), 9u);
    EXPECT_EQ(ccTruncateTo<GLubyte>(kNaN, 255), 255);
    EXPECT_EQ(ccTruncateTo<uint64_t>(kNaN, 1u), 1u);
    EXPECT_EQ(ccTruncateToInt(kNaN), 0);
    EXPECT_EQ(ccTruncateToInt(std::nanf("")), 0);
    // A float argument is held as well: 2^31 is one past the largest int.
    EXPECT_EQ(ccTruncateToInt(2147483648.0f), 2147483647);
}

// Sums, differences and products of file values: exact inside the type, its limits past them.
TEST(HeldArithmeticTest, HoldsAtEachTypesLimits) {
    const int kMax = std::numeric_limits<int>::max();
    const int kMin = std::numeric_limits<int>::min();
    // Rows near the limits mix held and exact results. kMin * -1 would be 2147483648 and is held
    // at kMax, while kMax * -1 fits exactly. 0 - kMin is one too large and is held, but -1 - kMin
    // is exactly kMax.
    const struct {
        int a, b, add, sub, mul;
    } cases[] = {
        {2, 3, 5, -1, 6},
        {kMax, 1, kMax, kMax - 1, kMax},
        {kMax, -1, kMax - 1, kMax, -kMax},
        {kMin, 1, kMin + 1, kMin, kMin},
        {kMin, -1, kMin, kMin + 1, kMax},
        {kMax, kMin, -1, kMax, kMin},
        {kMin, kMax, -1, kMin, kMin},
        {0, kMin, kMin, kMax, 0},
        {-1, kMin, kMin, kMax, kMax},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ccHeldAdd(c.a, c.b), c.add) << c.a << " + " << c.b;
        EXPECT_EQ(ccHeldSub(c.a, c.b), c.sub) << c.a << " - " << c.b;
        EXPECT_EQ(ccHeldMul(c.a, c.b), c.mul) << c.a << " * " << c.b;
    }
    // Unsigned results are held too instead of wrapping: 3 - 5 stops at 0, and 65536 * 65536 =
    // 2^32 stops at 4294967295.
    EXPECT_EQ(ccHeldSub(3u, 5u), 0u);
    EXPECT_EQ(ccHeldAdd(4294967295u, 1u), 4294967295u);
    EXPECT_EQ(ccHeldMul(65536u, 65536u), 4294967295u);
    // The span is the second argument minus the first, in a type wide enough for the whole int
    // range, so it needs no holding and keeps its sign.
    EXPECT_EQ(ccSpan(kMin, kMax), 4294967295LL);
    EXPECT_EQ(ccSpan(kMax, kMin), -4294967295LL);
}

// Text as atoi reads it, with the result held to the type instead of undefined past it.
TEST(HeldArithmeticTest, ParsesTextHeldToTheType) {
    // Reading skips leading blanks, takes a sign and decimal digits, and stops at the first other
    // character: "1e30" gives 1 and "0x10" gives 0. Digits too many for any type still end at the
    // limit, and a negative number becomes 0 for unsigned. Text without digits gives the fallback.
    const struct {
        const char* text;
        int asInt;
        unsigned int asUnsigned;
        long long asLong;
    } cases[] = {
        {"0", 0, 0, 0},
        {"  42px", 42, 42, 42},
        {"+7", 7, 7, 7},
        {"-1", -1, 0, -1},
        {"2147483647", 2147483647, 2147483647u, 2147483647LL},
        {"2147483648", 2147483647, 2147483648u, 2147483648LL},
        {"-2147483648", -2147483647 - 1, 0, -2147483648LL},
        {"-2147483649", -2147483647 - 1, 0, -2147483649LL},
        {"4294967296", 2147483647, 4294967295u, 4294967296LL},
        {"99999999999999999999999", 2147483647, 4294967295u, INT64_MAX},
        {"-99999999999999999999999", -2147483647 - 1, 0, INT64_MIN},
        {"1e30", 1, 1, 1},
        {"12ab", 12, 12, 12},
        {"0x10", 0, 0, 0},
        {"", -9, 9u, -9},
        {"-", -9, 9u, -9},
        {"nan", -9, 9u, -9},
        {"inf", -9, 9u, -9},
    };
    // The fallbacks -9 and 9 match no parsed row, so they show which rows found no number.
    for (const auto& c : cases) {
        EXPECT_EQ(ccParseHeld<int>(c.text, -9), c.asInt) << c.text;
        EXPECT_EQ(ccParseHeld<unsigned int>(c.text, 9u), c.asUnsigned) << c.text;
        EXPECT_EQ(ccParseHeld<long long>(c.text, -9), c.asLong) << c.text;
    }
    // Null text counts as having no number.
    EXPECT_EQ(ccParseHeld<int>(nullptr, 3), 3);
}

// Text as a 32-bit field kept it: -2^31 to 2^32-1 as their low 32 bits, past those ends held where the
// value stays large; base 16 as strtol reads it.
TEST(HeldArithmeticTest, ParsesTextAsA32BitWord) {
    const int kMax = std::numeric_limits<int>::max();
    const int kMin = std::numeric_limits<int>::min();
    // Both result columns hold the same 32 bits inside the accepted range: "3221225474" is
    // 3221225474 - 4294967296 = -1073741822 as an int. One step past the top, "4294967296" gives
    // each type its own maximum rather than the low bits, which would be 0. Below -2^31 the word
    // stays at 0x80000000, so unsigned reads 2147483648 and not 0. In base 16 the "0x" is
    // optional; in "0x" and "0xg" the leading 0 alone is the number, while "g" has no digit and
    // gives the fallback.
    const struct {
        const char* text;
        int base;
        int asInt;
        unsigned int asUnsigned;
    } cases[] = {
        {"0", 10, 0, 0u},
        {"  42px", 10, 42, 42u},
        {"+7", 10, 7, 7u},
        {"-1", 10, -1, 4294967295u},
        {"2147483647", 10, kMax, 2147483647u},
        {"2147483648", 10, kMin, 2147483648u},
        {"2147483651", 10, -2147483645, 2147483651u},
        {"3221225474", 10, -1073741822, 3221225474u},
        {"4294967295", 10, -1, 4294967295u},
        {"4294967296", 10, kMax, 4294967295u},
        {"99999999999999999999999", 10, kMax, 4294967295u},
        {"-2147483648", 10, kMin, 2147483648u},
        {"-2147483649", 10, kMin, 2147483648u},
        {"-4294967296", 10, kMin, 2147483648u},
        {"-99999999999999999999999", 10, kMin, 2147483648u},
        {"12ab", 10, 12, 12u},
        {"0x10", 10, 0, 0u},
        {"0x10", 16, 16, 16u},
        {"10", 16, 16, 16u},
        {" 0XfF", 16, 255, 255u},
        {"0x7fffffff", 16, kMax, 2147483647u},
        {"0x80000000", 16, kMin, 2147483648u},
        {"0xFFFFFFFF", 16, -1, 4294967295u},
        {"0x100000010", 16, kMax, 4294967295u},
        {"0xFFFFFFFFFFFFFFFFFFFF", 16, kMax, 4294967295u},
        {"-0x10", 16, -16, 4294967280u},
        {"0x", 16, 0, 0u},
        {"0xg", 16, 0, 0u},
        {"g", 16, -9, 9u},
        {"", 10, -9, 9u},
        {"-", 10, -9, 9u},
        {"nan", 10, -9, 9u},
    };
    // Each text is parsed for both types, since the parser must pick the same bits for signed and
    // unsigned unless the value lies above the range.
    for (const auto& c : cases) {
        EXPECT_EQ(ccParseWord32<int>(c.text, -9, c.base), c.asInt) << c.text << " in base " << c.base;
        EXPECT_EQ(ccParseWord32<unsigned int>(c.text, 9u, c.base), c.asUnsigned)
            << c.text << " in base " << c.base;
    }
    // Null gives the fallback with or without an explicit base.
    EXPECT_EQ(ccParseWord32<int>(nullptr, 3), 3);
    EXPECT_EQ(ccParseWord32<unsigned int>(nullptr, 3u, 16), 3u);
}

} // namespace
