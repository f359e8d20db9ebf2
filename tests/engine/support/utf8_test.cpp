/*
 * Checks counting, cutting and converting UTF-8 text, and searching and trimming 16-bit units.
 * Most non-ASCII input is spelled as raw bytes, so a limit can fall inside a character or a
 * sequence can be broken on purpose. Conversions pass through one helper that copies the units and
 * frees the array.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ccUTF8.h"

using namespace engine;

namespace {

// The length of the vector comes from the terminator of the array and not from count, so the tests
// compare the two separately. The array belongs to the caller and goes back with delete[].
std::vector<unsigned short> toUnits(const char* bytes, int length, int* count) {
    unsigned short* units = ccUTF8ToUTF16(bytes, length, count);
    std::vector<unsigned short> v = ccUTF16ToVector(units);
    delete[] units;
    return v;
}

TEST(UTF8, LengthCountsCharactersWithinTheLimit) {
    // The limit is in bytes and may reach past the end: counting stops at the terminator.
    EXPECT_EQ(ccUTF8Length("ab", 5), 2);
    EXPECT_EQ(ccUTF8Length("ab", 1), 1);
    EXPECT_EQ(ccUTF8Length("\xC3\xA9", 1), 0); // cut off by the limit
    EXPECT_EQ(ccUTF8Length("\xC3\xA9", 2), 1);
    // A length of -1 means up to the terminator: one byte for the a and three for the next
    // character make a count of 2.
    EXPECT_EQ(ccUTF8Length("a\xE2\x82\xAC", -1), 2);
    EXPECT_EQ(ccUTF8Length("", -1), 0);
    EXPECT_EQ(ccUTF8Length("abc", 0), 0);
    EXPECT_EQ(ccUTF8Length(nullptr, 4), 0);
}

TEST(UTF8, NeverStepsOverTheTerminator) {
    // A lead byte announcing four bytes right before the end counts once and stops.
    const char text[] = {'a', static_cast<char>(0xF0), 0, 'z', 'z', 0};
    EXPECT_EQ(ccUTF8Length(text, -1), 2);
    int count = -1;
    const std::vector<unsigned short> units = toUnits(text, -1, &count);
    EXPECT_EQ(count, 2);
    // The z letters behind the terminator must not show up. The broken lead byte gives the single
    // unit 0xFFFF.
    EXPECT_EQ(units, (std::vector<unsigned short>{'a', 0xFFFF}));
}

// The four-byte sequence below is U+1F600. It leaves the one unit 0xF600 and no surrogate pair.
TEST(UTF8, ConvertsToUTF16Units) {
    int count = -1;
    EXPECT_EQ(toUnits("A\xC3\xA9", -1, &count), (std::vector<unsigned short>{0x0041, 0x00E9}));
    EXPECT_EQ(count, 2);
    // A broken sequence gives one 0xFFFF unit and skips the bytes its lead byte announced.
    EXPECT_EQ(toUnits("\xE2\x41\x42\x43", -1, &count), (std::vector<unsigned short>{0xFFFF, 0x0043}));
    EXPECT_EQ(count, 2);
    // The literal is split because a directly after \xFF would be read as another hex digit.
    EXPECT_EQ(toUnits("\x80\xFF"
                      "a",
                      -1, &count),
              (std::vector<unsigned short>{0xFFFF, 0xFFFF, 0x61}));
    // Beyond 16 bits the code point is cut to its low 16 bits.
    EXPECT_EQ(toUnits("\xF0\x9F\x98\x80", -1, &count), (std::vector<unsigned short>{0xF600}));
    // With a byte length, the conversion stops there.
    EXPECT_EQ(toUnits("abcdef", 3, &count), (std::vector<unsigned short>{'a', 'b', 'c'}));
}

TEST(UTF8, CutsAndPrefixesFallOnCharacterBoundaries) {
    // The characters end at bytes 1, 4, 8 and 9, the only results besides 0 that the tables below
    // may expect.
    const std::string text = "a\xE4\xB8\xAD\xF0\x9F\x98\x80"
                             "b"; // 1 + 3 + 4 + 1 bytes
    // max is a number of bytes for the cut point but a number of characters for the prefix length.
    struct Cut {
        size_t max, expected;
    };
    // Byte 7 lies inside the four-byte character, so the cut falls back to its start at 4.
    for (const Cut& c : {Cut{0, 0}, Cut{1, 1}, Cut{2, 1}, Cut{3, 1}, Cut{4, 4}, Cut{7, 4}, Cut{8, 8},
                         Cut{9, 9}, Cut{100, 9}}) {
        EXPECT_EQ(ccUTF8CutPoint(text.data(), text.size(), c.max), c.expected) << "max " << c.max;
    }
    // Two characters take 1 + 3 bytes, so a count of 2 gives 4.
    for (const Cut& c : {Cut{0, 0}, Cut{1, 1}, Cut{2, 4}, Cut{3, 8}, Cut{4, 9}, Cut{50, 9}}) {
        EXPECT_EQ(ccUTF8PrefixLength(text.data(), text.size(), c.max), c.expected) << "count " << c.max;
    }
    EXPECT_EQ(ccUTF8CutPoint(nullptr, 0, 5), 0u);
    EXPECT_EQ(ccUTF8PrefixLength(nullptr, 0, 5), 0u);
}

TEST(UTF16, Helpers) {
    const unsigned short text[] = {'h', 'i', 0};
    EXPECT_EQ(ccUTF16Length(text), 2);
    EXPECT_EQ(ccUTF16Length(nullptr), 0);
    EXPECT_TRUE(ccIsUnicodeSpace(0x3000));
    EXPECT_TRUE(ccIsUnicodeSpace(0x0A));
    EXPECT_FALSE(ccIsUnicodeSpace('x'));
    // The zero width space is not white space in Unicode, despite its name.
    EXPECT_FALSE(ccIsUnicodeSpace(0x200B));

    // The result is an index: b stands at 1. With no other character than the given one the result
    // is -1, as for empty input.
    EXPECT_EQ(ccUTF16FindLastNotChar({'a', 'b', ' ', ' '}, ' '), 1);
    EXPECT_EQ(ccUTF16FindLastNotChar({' ', ' '}, ' '), -1);
    EXPECT_EQ(ccUTF16FindLastNotChar({}, ' '), -1);

    std::vector<unsigned short> trailing{'x', 0x3000, 0x0020};
    ccUTF16TrimTrailingSpace(trailing);
    EXPECT_EQ(trailing, (std::vector<unsigned short>{'x'}));
    std::vector<unsigned short> allSpace{' ', 0x2028};
    ccUTF16TrimTrailingSpace(allSpace);
    EXPECT_TRUE(allSpace.empty());
    std::vector<unsigned short> none{' ', 'x'};
    // Only the end is trimmed, so a leading blank stays.
    ccUTF16TrimTrailingSpace(none);
    EXPECT_EQ(none.size(), 2u);
}

} // namespace
