/*
 * Checks the MD5 class first against published digests, then against itself. The one-call `hex` is
 * anchored by the published vectors and then serves as the reference for the update, finalize,
 * toString sequence, so a failure in the first test makes the second one's results meaningless.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/MD5.h"

namespace {

struct Vector {
    const char* input;
    const char* digest;
};

// RFC 1321, appendix A.5.
const Vector kRfcVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5, MatchesRfcVectors) {
    for (const Vector& v : kRfcVectors) {
        EXPECT_EQ(MD5::hex(std::string(v.input)), v.digest) << '"' << v.input << '"';
    }
}

TEST(MD5, PiecesOfAnySizeGiveTheSameDigest) {
    std::string input;
    // Builds 2000 bytes that include zeros and values above 127, so the digest has to follow the
    // given length and not stop at a terminator.
    for (int i = 0; i < 1000; ++i) {
        input += char('a' + i % 26);
        input += char(i & 0xFF);
    }
    const std::string whole = MD5::hex(input);
    // MD5 works in 64-byte blocks and ends with an 8-byte length. 55 bytes still leave room for
    // the padding byte and that length in one block, 56 do not; 63 to 65 straddle the block
    // itself.
    for (size_t piece :
         {size_t(1), size_t(3), size_t(55), size_t(56), size_t(63), size_t(64), size_t(65), size_t(127)}) {
        MD5 md5;
        for (size_t at = 0; at < input.size(); at += piece) {
            md5.update(input.data() + at, std::min(piece, input.size() - at));
        }
        md5.finalize();
        EXPECT_EQ(md5.toString(), whole) << "piece " << piece;
    }
    // Lengths around the padding boundary, fed at once and byte by byte.
    for (size_t n = 50; n <= 130; ++n) {
        MD5 bytewise;
        for (size_t i = 0; i < n; ++i) {
            bytewise.update(&input[i], 1);
        }
        bytewise.finalize();
        EXPECT_EQ(bytewise.toString(), MD5::hex(input.data(), n)) << n;
    }
}

TEST(MD5, NotFinalizedIsEmptyAndFinalizeIsOnce) {
    MD5 md5;
    md5.update("abc", 3);
    EXPECT_EQ(md5.toString(), "");
    md5.finalize();
    // A second finalize must not pad again, or the digest would change.
    md5.finalize();
    md5.update("more", 4); // ignored once finished
    EXPECT_EQ(md5.toString(), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
