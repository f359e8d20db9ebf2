/*
 * Checks the packet writer, the packet reader and the small value types they produce, byte by byte
 * and without a socket. Tables of cases run each encoding or decoding on a fresh object, so that
 * one case cannot disturb the next. For the reader, the value, the status and the position are
 * checked together, since a refused read shows mainly in the last two. The closing tests feed the
 * writer's output to the reader, whole and then cut at each length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "net/CLuaBitSet.h"
#include "net/CLuaBuffArray.h"
#include "net/CLuaIBuff.h"
#include "net/CLuaOBuff.h"
#include "net/MD5.h"
#include "net/TeamInfo.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Goes by size() because data() stops at the first zero byte, and packets are full of zeros.
Bytes Written(const CLuaOBuff& w) {
    return Bytes(w.bytes(), w.bytes() + w.size());
}

// ---- writer encodings ----

struct WriteCase {
    const char* name;
    std::function<void(CLuaOBuff&)> write;
    Bytes expected;
};

// Numbers arrive as doubles and lose their fraction first. Fields of 8 and 16 bits then keep the
// low bits: 300.9 becomes 300 = 0x12C and is written as 0x2C, and 70000 = 0x11170 as 70 11. Fields
// of 32 and 64 bits clamp to their range instead, so a negative number in an unsigned one is 0.
// The head writes its second argument before the first, with 0 for a missing one.
TEST(PacketWriter, EncodesEveryFieldLittleEndian) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const WriteCase cases[] = {
        {"char 65", [](CLuaOBuff& w) { w.outputChar(65); }, {0x41}},
        {"char -1", [](CLuaOBuff& w) { w.outputChar(-1); }, {0xFF}},
        {"byte 300.9 truncates then keeps low 8 bits", [](CLuaOBuff& w) { w.outputByte(300.9); }, {0x2C}},
        {"short -2", [](CLuaOBuff& w) { w.outputShort(-2); }, {0xFE, 0xFF}},
        {"ushort 0x1234", [](CLuaOBuff& w) { w.outputUShort(0x1234); }, {0x34, 0x12}},
        {"ushort 70000 keeps low 16 bits", [](CLuaOBuff& w) { w.outputUShort(70000); }, {0x70, 0x11}},
        {"int -1", [](CLuaOBuff& w) { w.outputInt(-1); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"int -2.7 truncates toward zero", [](CLuaOBuff& w) { w.outputInt(-2.7); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"int 0x01020304", [](CLuaOBuff& w) { w.outputInt(0x01020304); }, {4, 3, 2, 1}},
        {"int 1e12 saturates", [](CLuaOBuff& w) { w.outputInt(1e12); }, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"int -1e12 saturates", [](CLuaOBuff& w) { w.outputInt(-1e12); }, {0, 0, 0, 0x80}},
        {"int NaN is 0", [nan](CLuaOBuff& w) { w.outputInt(nan); }, {0, 0, 0, 0}},
        {"uint -1 is 0", [](CLuaOBuff& w) { w.outputUInt(-1); }, {0, 0, 0, 0}},
        {"uint 4294967295", [](CLuaOBuff& w) { w.outputUInt(4294967295.0); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"uint 1e20 saturates", [](CLuaOBuff& w) { w.outputUInt(1e20); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"int64 -2",
         [](CLuaOBuff& w) { w.outputInt64(-2); },
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"int64 2^40+5", [](CLuaOBuff& w) { w.outputInt64(1099511627781.0); }, {5, 0, 0, 0, 0, 1, 0, 0}},
        {"int64 +inf saturates",
         [inf](CLuaOBuff& w) { w.outputInt64(inf); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"uint64 -5 is 0", [](CLuaOBuff& w) { w.outputUInt64(-5); }, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"uint64 2^63",
         [](CLuaOBuff& w) { w.outputUInt64(9223372036854775808.0); },
         {0, 0, 0, 0, 0, 0, 0, 0x80}},
        {"uint64 1e30 saturates",
         [](CLuaOBuff& w) { w.outputUInt64(1e30); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"string abc", [](CLuaOBuff& w) { w.outputString("abc"); }, {4, 0, 'a', 'b', 'c', 0}},
        {"empty string", [](CLuaOBuff& w) { w.outputString(""); }, {1, 0, 0}},
        {"null string", [](CLuaOBuff& w) { w.outputString(nullptr); }, {0, 0}},
        {"head main 3", [](CLuaOBuff& w) { w.outputMsgHead(3); }, {0, 0, 3, 0}},
        {"head main 0x1234 sub 0x5678",
         [](CLuaOBuff& w) { w.outputMsgHead(0x1234, 0x5678); },
         {0x78, 0x56, 0x34, 0x12}},
        {"head main 40000", [](CLuaOBuff& w) { w.outputMsgHead(40000, 1); }, {1, 0, 0x40, 0x9C}},
        {"chained",
         [](CLuaOBuff& w) { w.outputMsgHead(7, 2)->outputChar(1)->outputShort(2); },
         {2, 0, 7, 0, 1, 2, 0}},
    };
    for (const WriteCase& c : cases) {
        CLuaOBuff w;
        c.write(w);
        EXPECT_EQ(Written(w), c.expected) << c.name;
    }
}

TEST(PacketWriter, StatusesAndRefusals) {
    CLuaOBuff fresh;
    EXPECT_EQ(fresh.getStatus(), 0);

    CLuaOBuff noText;
    // A null text still takes its two length bytes, as length 0. An empty text is different on the
    // wire: length 1 and a zero byte.
    noText.outputString(nullptr);
    EXPECT_EQ(noText.getStatus(), 2);
    EXPECT_EQ(noText.size(), 2);

    // A text whose length + 1 does not fit 16 bits is refused whole.
    for (size_t n : {size_t(65534), size_t(65535), size_t(70000)}) {
        CLuaOBuff w;
        std::string text(n, 'x');
        w.outputString(text.c_str());
        // The length field counts the closing zero. 65534 letters give 65535 = 0xFFFF, the largest
        // value that fits; one letter more would need 65536, and then not even the length is
        // written.
        if (n == 65534) {
            EXPECT_EQ(w.size(), 2 + 65534 + 1);
            EXPECT_EQ(w.bytes()[0], 0xFF);
            EXPECT_EQ(w.bytes()[1], 0xFF);
        } else {
            EXPECT_EQ(w.size(), 0) << n;
            EXPECT_EQ(w.getStatus(), 2) << n;
        }
    }

    // Filling the capacity exactly sets 1, and the status stays until another event.
    CLuaOBuff full;
    // 64 ints of 4 bytes fill the initial 256 bytes exactly.
    for (int i = 0; i < 64; ++i) {
        full.outputInt(i);
    }
    EXPECT_EQ(full.size(), 256);
    EXPECT_EQ(full.getStatus(), 1);
    // Byte 257 makes the buffer grow to 256 + 128 = 384. There is room again, yet the status keeps
    // reading 1, so it cannot be used to ask whether the writer is full now.
    full.outputChar(1);
    EXPECT_EQ(full.getStatus(), 1);
    EXPECT_EQ(full.getCapacity(), 384);
}

TEST(PacketWriter, GrowsFromInlineStorageByHalves) {
    CLuaOBuff w;
    for (int i = 0; i < 256; ++i) {
        w.outputByte(i);
    }
    // A buffer that is exactly full has not moved yet; growth waits for the write that does not
    // fit.
    EXPECT_TRUE(w.isInline());
    EXPECT_EQ(w.getCapacity(), 256);
    std::vector<int> capacities;
    for (int i = 256; i < 3000; ++i) {
        w.outputByte(i);
        // Notes a capacity only when it differs from the last one, which leaves one entry for each
        // growth.
        if (capacities.empty() || capacities.back() != w.getCapacity()) {
            capacities.push_back(w.getCapacity());
        }
    }
    EXPECT_FALSE(w.isInline());
    // Each step adds half of the current capacity: 256 + 128 = 384, 384 + 192 = 576, and so on up
    // to 2916 + 1458 = 4374, the first to hold all 3000 bytes.
    EXPECT_EQ(capacities, (std::vector<int>{384, 576, 864, 1296, 1944, 2916, 4374}));
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(w.bytes()[i], uint8_t(i)) << i; // preserved across every move
    }
}

TEST(PacketWriter, DataStopsAtFirstZero) {
    CLuaOBuff w;
    w.outputChar('h')->outputChar('i')->outputChar(0)->outputChar('x');
    EXPECT_EQ(w.data(), "hi");
    EXPECT_EQ(w.size(), 4);
    // With no zero written at all, the text has to end at the written size and not run on into the
    // unused part of the buffer.
    CLuaOBuff noZero;
    noZero.outputChar('a')->outputChar('b');
    EXPECT_EQ(noZero.data(), "ab");
}

TEST(PacketWriter, MD5FieldDigestsTextWithSalt) {
    // The salt is static and so shared by the writers of the whole process. It is put back at the
    // end, and the checks between are EXPECTs, which do not leave the test early and skip that.
    const std::string saved = CLuaOBuff::getMD5Salt();
    EXPECT_EQ(saved.size(), 18u);
    CLuaOBuff::setMD5Salt("0123456789abcdefgh");
    CLuaOBuff w;
    w.outputMD5(12.9, -3, "pass");
    // The digested text starts with the second argument, then the text, then the first argument
    // cut to a whole number (12.9 gives 12), then the salt, joined by underscores.
    const std::string digest = MD5::hex(std::string("-3_pass_12_0123456789abcdefgh"));
    // The digest travels as an ordinary string field: 32 hex digits and the closing zero make
    // length 33.
    Bytes expected = {33, 0};
    expected.insert(expected.end(), digest.begin(), digest.end());
    expected.push_back(0);
    EXPECT_EQ(Written(w), expected);

    CLuaOBuff none;
    // Unlike outputString, a null text here writes nothing, not even a length.
    none.outputMD5(1, 2, nullptr);
    EXPECT_EQ(none.size(), 0);
    CLuaOBuff::setMD5Salt(saved);
}

// ---- reader ----

struct ReadCase {
    const char* name;
    Bytes input;
    std::function<std::string(CLuaIBuff&)> read; // the result as text
    std::string expected;
    // 0 while bytes remain, 1 once a read has used up the last one, 2 or 3 after a refused read.
    // Which of the two depends on the method and on where it failed: one lone byte gives 3 from
    // inputString but 2 from inputPop.
    int status;
    // A number that does not fit leaves the position alone. A text refused after its length was
    // read leaves it behind those two bytes.
    int position;
};

// The quotes keep an empty text apart from a null one, and the check keeps null out of
// std::string, which may not be built from it.
std::string Text(const char* s) {
    return s ? "\"" + std::string(s) + "\"" : "nil";
}

// inputString expects the last byte of its block to be zero and moves over the whole declared
// block, even when the text ends sooner: length 4 with an inner zero returns "a" but ends at 2 + 4
// = 6. inputPop takes a block without a terminator, so the same three letters are sent with length
// 3 instead of 4. A length of 0 is an error for the first, while the second returns nil and
// carries on with a normal status.
TEST(PacketReader, DecodesFieldsAndReportsStatus) {
    const ReadCase cases[] = {
        {"char is unsigned",
         {0xFF, 1},
         [](CLuaIBuff& r) { return std::to_string(r.inputChar()); },
         "255",
         0,
         1},
        {"byte last", {0x80}, [](CLuaIBuff& r) { return std::to_string(r.inputByte()); }, "128", 1, 1},
        {"short signed",
         {0xFE, 0xFF},
         [](CLuaIBuff& r) { return std::to_string(r.inputShort()); },
         "-2",
         1,
         2},
        {"ushort", {0xFE, 0xFF}, [](CLuaIBuff& r) { return std::to_string(r.inputUShort()); }, "65534", 1, 2},
        {"int signed",
         {0xFF, 0xFF, 0xFF, 0xFF, 9},
         [](CLuaIBuff& r) { return std::to_string(r.inputInt()); },
         "-1",
         0,
         4},
        {"uint",
         {0xFF, 0xFF, 0xFF, 0xFF},
         [](CLuaIBuff& r) { return std::to_string(r.inputUInt()); },
         "4294967295",
         1,
         4},
        {"int64",
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         [](CLuaIBuff& r) { return std::to_string(r.inputInt64()); },
         "-2",
         1,
         8},
        {"uint64",
         {0, 0, 0, 0, 0, 0, 0, 0x80},
         [](CLuaIBuff& r) { return std::to_string(r.inputUInt64()); },
         "9223372036854775808",
         1,
         8},
        {"int with 3 bytes left",
         {1, 2, 3},
         [](CLuaIBuff& r) { return std::to_string(r.inputInt()); },
         "0",
         2,
         0},
        {"int64 with 7 bytes left",
         {1, 2, 3, 4, 5, 6, 7},
         [](CLuaIBuff& r) { return std::to_string(r.inputInt64()); },
         "0",
         2,
         0},
        {"string abc",
         {4, 0, 'a', 'b', 'c', 0},
         [](CLuaIBuff& r) { return Text(r.inputString()); },
         "\"abc\"",
         1,
         6},
        {"string stops at inner zero",
         {4, 0, 'a', 0, 'c', 0, 7},
         [](CLuaIBuff& r) { return Text(r.inputString()); },
         "\"a\"",
         0,
         6},
        {"string without terminator",
         {3, 0, 'a', 'b', 'c'},
         [](CLuaIBuff& r) { return Text(r.inputString()); },
         "nil",
         3,
         2},
        {"string length 0", {0, 0, 'a'}, [](CLuaIBuff& r) { return Text(r.inputString()); }, "nil", 3, 2},
        {"string longer than data",
         {9, 0, 'a', 0},
         [](CLuaIBuff& r) { return Text(r.inputString()); },
         "nil",
         3,
         2},
        {"string with 1 byte", {4}, [](CLuaIBuff& r) { return Text(r.inputString()); }, "nil", 3, 0},
        {"pop abc", {3, 0, 'a', 'b', 'c'}, [](CLuaIBuff& r) { return Text(r.inputPop()); }, "\"abc\"", 1, 5},
        {"pop length 0", {0, 0}, [](CLuaIBuff& r) { return Text(r.inputPop()); }, "nil", 1, 2},
        {"pop short block", {5, 0, 'a', 'b'}, [](CLuaIBuff& r) { return Text(r.inputPop()); }, "nil", 3, 2},
        {"pop without length", {5}, [](CLuaIBuff& r) { return Text(r.inputPop()); }, "nil", 2, 0},
    };
    for (const ReadCase& c : cases) {
        CLuaIBuff r(c.input.data(), int(c.input.size()));
        // The read has to come first, since the status and position checked next are what it
        // leaves behind.
        EXPECT_EQ(c.read(r), c.expected) << c.name;
        EXPECT_EQ(r.getStatus(), c.status) << c.name;
        EXPECT_EQ(r.getPosition(), c.position) << c.name;
    }
}

TEST(PacketReader, SizeIsZeroOnlyWhileStatusIsOne) {
    const Bytes bytes = {4, 0, 'a', 'b', 'c', 0};
    CLuaIBuff r(bytes.data(), int(bytes.size()));
    // size() gives the full length, not the bytes left.
    EXPECT_EQ(r.size(), 6);
    EXPECT_STREQ(r.inputString(), "abc");
    EXPECT_EQ(r.size(), 0);
    EXPECT_EQ(r.inputInt(), 0); // past the end: status 2, the full length again
    EXPECT_EQ(r.getStatus(), 2);
    EXPECT_EQ(r.size(), 6);
}

// A default reader, a zero length and a null pointer with a length all end up without state.
// Numbers then read as 0, which is also a valid value, so hasState() is what tells the two apart.
TEST(PacketReader, WithoutStateReadsNothing) {
    CLuaIBuff empty;
    CLuaIBuff zero("abc", 0);
    CLuaIBuff null(nullptr, 4);
    for (CLuaIBuff* r : {&empty, &zero, &null}) {
        EXPECT_FALSE(r->hasState());
        EXPECT_EQ(r->inputInt(), 0);
        EXPECT_EQ(r->inputUInt64(), 0u);
        EXPECT_EQ(r->inputString(), nullptr);
        EXPECT_EQ(r->inputPop(), nullptr);
        EXPECT_EQ(r->inputLuaBitSet(), nullptr);
        EXPECT_EQ(r->inputLuaBuffArray(), nullptr);
        EXPECT_EQ(r->inputLuaBuffArrayEx(3), nullptr);
        EXPECT_EQ(r->size(), 0);
        EXPECT_EQ(r->data(), "");
    }
}

TEST(PacketReader, InitReplacesStateAndBorrowsBytes) {
    const Bytes a = {1, 2};
    const Bytes b = {'h', 'i', 0, 'x'};
    CLuaIBuff r(a.data(), 2);
    EXPECT_EQ(r.inputChar(), 1);
    r.init(b.data(), 4);
    // A new init rewinds the position as well, so nothing carries over from the byte already read
    // from the first block.
    EXPECT_EQ(r.getPosition(), 0);
    EXPECT_EQ(r.data(), "hi");
    r.init(nullptr, 0);
    EXPECT_FALSE(r.hasState());
}

TEST(PacketReader, PopSharesOneBuffer) {
    const Bytes first = {3, 0, 'o', 'n', 'e', 6, 0, 'l', 'o', 'n', 'g', 'e', 'r', 2, 0, 'a', 'b'};
    CLuaIBuff r(first.data(), int(first.size()));
    const char* one = r.inputPop();
    EXPECT_STREQ(one, "one");
    std::string kept = one; // the script host copies before the next read
    const char* longer = r.inputPop();
    EXPECT_STREQ(longer, "longer");
    // A shorter text after a longer one shows that the end is marked anew on each pop; otherwise
    // "ab" would be followed by the rest of "longer".
    const char* shortText = r.inputPop();
    EXPECT_STREQ(shortText, "ab"); // the buffer's earlier content does not leak through
    EXPECT_EQ(kept, "one");
    // A short block returns nil rather than the previous message's text.
    const Bytes shortBlock = {4, 0, 'z'};
    CLuaIBuff s(shortBlock.data(), 3);
    EXPECT_EQ(s.inputPop(), nullptr);
    EXPECT_EQ(s.getStatus(), 3);
}

// Asking for 0 bytes gives status 2, asking for more than remain gives 3. Neither moves the
// position, which is why the full three bytes can still be read afterwards.
TEST(PacketReader, BlockReads) {
    Bytes out(4, 0xEE);
    const Bytes bytes = {1, 2, 3};
    CLuaIBuff r(bytes.data(), 3);
    EXPECT_FALSE(r.readBytes(out.data(), 0));
    EXPECT_EQ(r.getStatus(), 2);
    EXPECT_FALSE(r.readBytes(out.data(), 4));
    EXPECT_EQ(r.getStatus(), 3);
    // The refused read must not have copied the part that was there.
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_TRUE(r.readBytes(out.data(), 3));
    EXPECT_EQ(r.getStatus(), 1);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), bytes);
}

struct BitSetCase {
    const char* name;
    Bytes input;
    bool result; // a set came back
    int bits;
    std::vector<int> set; // bits expected set
    int status;
    int position;
};

// The field is a 32-bit count of bytes, not bits, followed by those bytes with the lowest bit
// first. In the five-byte case 0x10 is bit 4 of byte 4, so bit 4 * 8 + 4 = 36 is set. A refused
// set leaves the position before its count. The count 0xFFFFFFFF would be -1 as a signed int and
// could wrap when added to the position, so it must be held against the bytes left.
TEST(PacketReader, BitSetsNeverReadPastTheEnd) {
    const BitSetCase cases[] = {
        {"one byte 05", {1, 0, 0, 0, 0x05}, true, 8, {0, 2}, 1, 5},
        {"two bytes", {2, 0, 0, 0, 0x80, 0x01, 9}, true, 16, {7, 8}, 0, 6},
        {"five bytes span two words", {5, 0, 0, 0, 0, 0, 0, 0, 0x10}, true, 40, {36}, 1, 9},
        {"count 0", {0, 0, 0, 0}, true, 0, {}, 1, 4},
        {"count above the bytes left", {3, 0, 0, 0, 0xFF}, false, 0, {}, 2, 0},
        {"huge count from the server", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, false, 0, {}, 2, 0},
        {"count cut short", {1, 0}, false, 0, {}, 2, 0},
    };
    for (const BitSetCase& c : cases) {
        CLuaIBuff r(c.input.data(), int(c.input.size()));
        // The caller owns the returned set and has to delete it.
        std::unique_ptr<CLuaBitSet> set(r.inputLuaBitSet());
        // Stops the test on a mismatch; a null set that was expected skips the bit checks below.
        ASSERT_EQ(set != nullptr, c.result) << c.name;
        EXPECT_EQ(r.getStatus(), c.status) << c.name;
        EXPECT_EQ(r.getPosition(), c.position) << c.name;
        if (set) {
            EXPECT_EQ(set->bitCount(), c.bits) << c.name;
            // Runs one index past each end. Neither -1 nor the bit count is in the expected list,
            // so both must read as 0.
            for (int i = -1; i <= c.bits; ++i) {
                bool expected = std::find(c.set.begin(), c.set.end(), i) != c.set.end();
                EXPECT_EQ(set->at(i), expected ? 1 : 0) << c.name << " bit " << i;
            }
        }
    }
}

TEST(PacketReader, ByteArraysReturnNilForShortBlocks) {
    const Bytes good = {2, 0, 0xFF, 0x7F, 0x41};
    CLuaIBuff r(good.data(), int(good.size()));
    std::unique_ptr<CLuaBuffArray> a(r.inputLuaBuffArray());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->size(), 2);
    // Elements are signed: 0xFF reads as -1 and 0x7F as 127.
    EXPECT_EQ(a->at(0), -1);
    EXPECT_EQ(a->at(1), 127);
    // The Ex form takes its count from the argument and reads no length from the data, so the
    // single byte left is enough.
    std::unique_ptr<CLuaBuffArray> ex(r.inputLuaBuffArrayEx(1));
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->at(0), 0x41);
    EXPECT_EQ(r.getStatus(), 1);

    const Bytes shortBlock = {5, 0, 1, 2};
    CLuaIBuff s(shortBlock.data(), int(shortBlock.size()));
    EXPECT_EQ(s.inputLuaBuffArray(), nullptr);
    EXPECT_EQ(s.getStatus(), 3);
    // The length 5 was read before the two remaining bytes proved too few, so the position stays
    // behind it.
    EXPECT_EQ(s.getPosition(), 2);
    EXPECT_EQ(s.inputLuaBuffArrayEx(3), nullptr);
    EXPECT_EQ(s.getStatus(), 3);
    EXPECT_EQ(s.inputLuaBuffArrayEx(0), nullptr);
    EXPECT_EQ(s.inputLuaBuffArrayEx(-4), nullptr);
    const Bytes zero = {0, 0, 1};
    CLuaIBuff z(zero.data(), 3);
    // An array of length 0 comes back as nil, whereas a bit set with count 0 is a real, empty set.
    EXPECT_EQ(z.inputLuaBuffArray(), nullptr);
}

// ---- value types ----

TEST(PacketValues, BitSetFromBytes) {
    const uint8_t five = 0x05;
    CLuaBitSet set(&five, 1);
    EXPECT_EQ(set.at(0), 1);
    EXPECT_EQ(set.at(1), 0);
    EXPECT_EQ(set.at(2), 1);
    // Bit 8 is the first one past the single byte. It reads as 0, just like a clear bit, so only
    // bitCount() shows where the set ends.
    EXPECT_EQ(set.at(8), 0);
    EXPECT_EQ(set.wordCount(), 1);
    set.init(nullptr, 4); // nothing changes
    set.init(&five, 0);
    EXPECT_EQ(set.bitCount(), 8);
    const uint8_t two[] = {0, 0x80};
    // A valid init replaces the old content entirely: bit 0 was set before and is clear now, and
    // 0x80 in the second byte is bit 8 + 7 = 15.
    set.init(two, 2);
    EXPECT_EQ(set.bitCount(), 16);
    EXPECT_EQ(set.at(0), 0);
    EXPECT_EQ(set.at(15), 1);
    CLuaBitSet empty;
    EXPECT_EQ(empty.at(0), 0);
    EXPECT_EQ(empty.bitCount(), 0);
}

TEST(PacketValues, ByteArrayInitForms) {
    CLuaBuffArray a;
    EXPECT_EQ(a.at(0), -1);
    a.init("abc", 0); // length 0: the text's own length
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(a.data(), "abc");
    // An explicit length keeps the inner zero: the size is 4 and index 2 is 'b', although data()
    // ends at "a".
    a.init("a\0bc", 4);
    EXPECT_EQ(a.size(), 4);
    EXPECT_EQ(a.data(), "a");
    EXPECT_EQ(a.at(2), 'b');
    a.init("abc", -1);
    EXPECT_EQ(a.size(), 0);
    // Filled first, so that the null init after it is seen to empty the array. CLuaBitSet does the
    // opposite and keeps its content on null.
    a.init("abc", 2);
    a.init(nullptr, 2);
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a.data(), "");
    const uint8_t ff = 0xFF;
    a.init(&ff, 1);
    EXPECT_EQ(a.at(0), -1); // the same value as an index out of range
    EXPECT_EQ(a.at(1), -1);
    EXPECT_EQ(a.at(-1), -1);
}

TEST(PacketValues, TeamInfoStartsZeroed) {
    TeamInfo t;
    EXPECT_EQ(t.type, 0);
    EXPECT_EQ(t.maxTeamNum, 0u);
    for (uint32_t g : t.guidList) {
        EXPECT_EQ(g, 0u);
    }
}

// ---- round trip and malformed input ----

TEST(PacketBuffers, WriterOutputReadsBack) {
    CLuaOBuff w;
    w.outputMsgHead(12, 34)
        ->outputChar(200)
        ->outputShort(-300)
        ->outputUShort(65000)
        ->outputInt(-7)
        ->outputUInt(4000000000.0);
    w.outputInt64(-123456789012.0)->outputUInt64(123456789012.0)->outputString("hello")->outputString("");
    CLuaIBuff r(w.bytes(), w.size());
    // The head was written with main 12 and sub 34, but the sub id comes first in the bytes.
    EXPECT_EQ(r.inputUShort(), 34);
    EXPECT_EQ(r.inputUShort(), 12);
    EXPECT_EQ(r.inputChar(), 200);
    EXPECT_EQ(r.inputShort(), -300);
    EXPECT_EQ(r.inputUShort(), 65000);
    EXPECT_EQ(r.inputInt(), -7);
    // 4000000000 lies above the signed 32-bit maximum, so it survives only if neither side passes
    // it through a signed int.
    EXPECT_EQ(r.inputUInt(), 4000000000u);
    EXPECT_EQ(r.inputInt64(), -123456789012LL);
    EXPECT_EQ(r.inputUInt64(), 123456789012ULL);
    EXPECT_STREQ(r.inputString(), "hello");
    EXPECT_STREQ(r.inputString(), "");
    EXPECT_EQ(r.getStatus(), 1);
    EXPECT_EQ(r.size(), 0);
}

TEST(PacketBuffers, TruncatedInputAtEveryLengthNeverReadsPastTheEnd) {
    CLuaOBuff w;
    w.outputInt(1)->outputString("text")->outputInt64(2)->outputShort(3);
    w.outputUInt(3)->outputChar(1)->outputChar(2)->outputChar(3); // a bit-set field
    w.outputShort(2)->outputChar(9)->outputChar(8);               // a byte-array field
    const Bytes whole = Written(w);
    // The whole packet is 4 + 7 + 8 + 2 + 7 + 4 = 32 bytes, so the cuts fall before, inside and
    // after each field.
    for (size_t n = 0; n <= whole.size(); ++n) {
        // An exact-size heap copy, so reading one byte too far trips the address sanitizer.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[n ? n : 1]);
        std::memcpy(copy.get(), whole.data(), n);
        CLuaIBuff r(copy.get(), int(n));
        // The reads carry on after a refusal, as a script that ignores the status would. Later
        // fields are then decoded from the wrong place, with lengths and counts made of unrelated
        // bytes, and must still stay within the data.
        r.inputInt();
        const char* s = r.inputString();
        r.inputInt64();
        r.inputShort();
        std::unique_ptr<CLuaBitSet> set(r.inputLuaBitSet());
        std::unique_ptr<CLuaBuffArray> arr(r.inputLuaBuffArray());
        // With the full packet nothing is left for this one, so it also covers a read that starts
        // at the very end.
        r.inputPop();
        // The values mean something only when nothing was cut; at shorter lengths the pointers may
        // be null.
        if (n == whole.size()) {
            EXPECT_STREQ(s, "text");
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(set->bitCount(), 24);
            ASSERT_NE(arr, nullptr);
            EXPECT_EQ(arr->size(), 2);
        }
        EXPECT_LE(r.getPosition(), int(n));
    }
}

} // namespace
