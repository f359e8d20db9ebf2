/*
 * Pins down what base64Decode returns for good, sloppy and malformed text, and how large its
 * output buffer is. The decoder hands over a new buffer through its last argument and returns the
 * byte count; the caller frees the buffer with delete[]. Failure is a null buffer with length 0,
 * so the pointer, not the length, tells an empty result from an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/base64.h"

using engine::base64Decode;

namespace {

// The texts are std::string rather than C strings because some hold NUL bytes; decoded stays empty
// and unread when ok is false.
struct Base64Case {
    const char* name;
    std::string text;
    bool ok;
    std::string decoded;
};

class Base64DecodeTest : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64DecodeTest, DecodesOrFails) {
    const Base64Case& c = GetParam();
    unsigned char* out = reinterpret_cast<unsigned char*>(0x1); // must be overwritten
    const unsigned int len = base64Decode(reinterpret_cast<const unsigned char*>(c.text.data()),
                                          static_cast<unsigned int>(c.text.size()), &out);
    if (!c.ok) {
        EXPECT_EQ(len, 0u);
        EXPECT_EQ(out, nullptr);
        return;
    }
    ASSERT_NE(out, nullptr);
    // The string is built with the returned length, so NUL bytes in the output are compared too.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), len), c.decoded);
    delete[] out;
}

INSTANTIATE_TEST_SUITE_P(
    Base64Texts, Base64DecodeTest,
    ::testing::Values(Base64Case{"ThreeDigitsGroup", "TWFu", true, "Man"},
                      Base64Case{"OnePad", "TWE=", true, "Ma"}, Base64Case{"TwoPads", "TQ==", true, "M"},
                      Base64Case{"LineBreakSkipped", "TWFu\nTWFu", true, "ManMan"},
                      Base64Case{"JunkSkipped", " T*W\tF-u\r\n", true, "Man"},
                      Base64Case{"DanglingDigitsDropped", "TWFuT", true, "Man"},
                      Base64Case{"DanglingDigitBeforePadIsError", "TWFuT=", false, ""},
                      Base64Case{"OnlyPadding", "====", true, ""},
                      Base64Case{"AfterPadIgnored", "TQ==TWFu", true, "M"},
                      Base64Case{"AllBinaryValues", "AP8Afw==", true, std::string("\x00\xff\x00\x7f", 4)},
                      Base64Case{"HighBytesSkipped", "\xff\xfeTWFu\x80", true, "Man"},
                      Base64Case{"EmbeddedNulSkipped", std::string("TW\0Fu", 5), true, "Man"}),
    [](const ::testing::TestParamInfo<Base64Case>& info) { return std::string(info.param.name); });

// Zero length is a success here: the buffer exists and must be freed although nothing was decoded.
TEST(Base64Decode, EmptyTextHandsOverAOneByteBuffer) {
    unsigned char* out = nullptr;
    EXPECT_EQ(base64Decode(reinterpret_cast<const unsigned char*>(""), 0, &out), 0u);
    ASSERT_NE(out, nullptr);
    delete[] out;
}

TEST(Base64Decode, CapacityIsExactForLongTexts) {
    // The float form of floor(n * 3 / 4 + 1) loses a byte from 33,554,428 on; integers do not.
    EXPECT_EQ(engine::base64DecodedCapacity(33554428u), 25165822ul);
    EXPECT_EQ(engine::base64DecodedCapacity(4294967292u), 3221225470ul);
    EXPECT_EQ(engine::base64DecodedCapacity(0u), 1ul);
}

TEST(Base64Decode, LongTextFillsItsBufferExactly) {
    // 4 * 100000 digits decode to 300000 bytes; ASan catches any write past the buffer.
    std::string text;
    // "QUJD" decodes to "ABC", so the first byte is 'A' and the last, index 299999, is 'C'.
    for (int i = 0; i < 100000; ++i)
        text += "QUJD";
    unsigned char* out = nullptr;
    const unsigned int len = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                          static_cast<unsigned int>(text.size()), &out);
    // Stops the test on a wrong length, as the reads below rely on 300000 bytes being there.
    ASSERT_EQ(len, 300000u);
    EXPECT_EQ(out[0], 'A');
    EXPECT_EQ(out[299999], 'C');
    delete[] out;
}

} // namespace
