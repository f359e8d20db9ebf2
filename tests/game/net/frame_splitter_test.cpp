/*
 * Checks that CFrameSplitter turns a byte stream into the same messages however the stream is cut.
 * The tests build streams from frames, a 2-byte little-endian length before each body, feed them
 * in pieces and compare what Collector gathered. A body of exactly 16383 bytes means the message
 * goes on in the next frame, so such bodies are joined until a frame of another nonzero length, or
 * the marker, ends the message. The remaining tests cover the length limit, the cap on joined
 * messages, and a bad length, which blocks the splitter until Reset.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/CFrameSplitter.h"
#include "test_game_server.h"

namespace {

using nettest::Bytes;
using nettest::Concat;
using nettest::Frame;
using nettest::Pattern;

struct Collector : IFrameReceiver {
    std::vector<Bytes> messages;
    void OnMessage(const uint8_t* data, uint32_t length) override {
        // Copies the bytes, because FeedInChunks frees each chunk as soon as Feed returns.
        messages.emplace_back(data, data + length);
    }
};

// After a 16383-byte frame, a frame with this body ends the long message and adds nothing to it.
// It is what lets a message whose size is an exact multiple of 16383 end.
const Bytes kMarker = {0xDD, 0xBA};

// Feeds the stream in the given chunk sizes (cycled), each chunk an exact-size heap copy so
// any read outside it trips the address sanitizer.
CFrameSplitter::EResult FeedInChunks(CFrameSplitter& splitter, const Bytes& stream,
                                     const std::vector<size_t>& sizes, Collector* out) {
    size_t at = 0, i = 0;
    CFrameSplitter::EResult result = CFrameSplitter::kOk;
    while (at < stream.size()) {
        // The last chunk is cut down to what is left. The sizes must not be empty or all zero, or
        // the loop would never advance.
        size_t n = std::min(sizes[i++ % sizes.size()], stream.size() - at);
        std::unique_ptr<uint8_t[]> chunk(new uint8_t[n]);
        std::memcpy(chunk.get(), stream.data() + at, n);
        // Feeding goes on after a failure and only the last result is returned, so a test that
        // expects an error from small chunks also proves that the error persists through the later
        // calls.
        result = splitter.Feed(chunk.get(), n, out);
        at += n;
    }
    return result;
}

TEST(FrameSplitter, SmallStreamSplitAtEveryPosition) {
    // Frames of 1, 0 (skipped), 2, 300, 0, 5 bytes; a 2-byte frame DD BA outside a long message
    // is an ordinary message.
    const Bytes stream = Concat({Frame(Pattern(1, 1)), Frame({}), Frame(kMarker), Frame(Pattern(300, 2)),
                                 Frame({}), Frame(Pattern(5, 3))});
    const std::vector<Bytes> expected = {Pattern(1, 1), kMarker, Pattern(300, 2), Pattern(5, 3)};

    // The stream is 320 bytes long. The cuts at 0 and 320 leave one piece empty, so Feed must also
    // accept zero bytes and return kOk.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        CFrameSplitter splitter;
        Collector out;
        Bytes a(stream.begin(), stream.begin() + long(cut)), b(stream.begin() + long(cut), stream.end());
        EXPECT_EQ(splitter.Feed(a.data(), a.size(), &out), CFrameSplitter::kOk);
        EXPECT_EQ(splitter.Feed(b.data(), b.size(), &out), CFrameSplitter::kOk);
        ASSERT_EQ(out.messages, expected) << "cut at " << cut;
        EXPECT_EQ(splitter.PendingBytes(), 0u);
    }
    // Three pieces: every pair of cuts.
    for (size_t c1 = 0; c1 <= 40; ++c1) {
        // The second cut starts at the first, which makes the middle piece empty once per round.
        // First cuts up to 40 pass the three short frames, which take 9 bytes, and reach into the
        // 300-byte body.
        for (size_t c2 = c1; c2 <= stream.size(); c2 += 7) {
            CFrameSplitter splitter;
            Collector out;
            Bytes a(stream.begin(), stream.begin() + long(c1)),
                b(stream.begin() + long(c1), stream.begin() + long(c2)),
                c(stream.begin() + long(c2), stream.end());
            splitter.Feed(a.data(), a.size(), &out);
            splitter.Feed(b.data(), b.size(), &out);
            splitter.Feed(c.data(), c.size(), &out);
            ASSERT_EQ(out.messages, expected) << c1 << "," << c2;
        }
    }
}

TEST(FrameSplitter, LongMessagesInChunksOfEverySize) {
    const Bytes a = Pattern(16383, 10), b = Pattern(16383, 11), tail = Pattern(100, 12);
    const Bytes stream = Concat({Frame(Pattern(3, 9)), Frame(a), Frame(b), Frame(tail), // 16383 + 16383 + 100
                                 Frame(a), Frame(kMarker),                              // ended by the marker
                                 Frame(a), Frame({}), Frame(Pattern(16384, 13)),        // zero frame skipped
                                 Frame(Pattern(16384, 14)), Frame(Pattern(16382, 15))});
    // Five long-type frames give three joined messages: a, b and tail make 32866 bytes, the marker
    // leaves the second a as it is, and the third a skips the zero frame and takes in the
    // 16384-byte one, 32767 bytes in all. Bodies of 16384 and 16382 bytes start no long message,
    // so they arrive alone.
    const std::vector<Bytes> expected = {
        Pattern(3, 9),      Concat({a, b, tail}), a, Concat({a, Pattern(16384, 13)}),
        Pattern(16384, 14), Pattern(16382, 15)};
    // Size 1 splits each length field in two, 16385 is a whole long frame with its length, and
    // 70000 puts several frames into one call.
    for (size_t size : {size_t(1), size_t(2), size_t(3), size_t(5), size_t(16383), size_t(16384),
                        size_t(16385), size_t(70000)}) {
        CFrameSplitter splitter;
        Collector out;
        EXPECT_EQ(FeedInChunks(splitter, stream, {size}, &out), CFrameSplitter::kOk);
        ASSERT_EQ(out.messages, expected) << "chunks of " << size;
        EXPECT_FALSE(splitter.InLongMessage());
    }
    // Irregular chunk sizes put cuts inside lengths, bodies and at frame edges.
    CFrameSplitter splitter;
    Collector out;
    FeedInChunks(splitter, stream, {1, 16385, 2, 7, 16386, 3, 9999}, &out);
    EXPECT_EQ(out.messages, expected);
}

TEST(FrameSplitter, LongFrameAloneWaitsForTheNextFrame) {
    CFrameSplitter splitter;
    Collector out;
    Bytes first = Frame(Pattern(16383, 1));
    splitter.Feed(first.data(), first.size(), &out);
    EXPECT_TRUE(out.messages.empty());
    // The frame is complete, but its length of 16383 says that more follows, so nothing may be
    // delivered yet.
    EXPECT_TRUE(splitter.InLongMessage());
    Bytes end = Frame(Pattern(1, 2));
    splitter.Feed(end.data(), end.size(), &out);
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0].size(), 16384u);
}

struct LimitCase {
    const char* name;
    Bytes stream;
    CFrameSplitter::EResult result;
    // Counts the messages delivered over the whole stream, including those that came before a
    // failure.
    size_t delivered;
};

TEST(FrameSplitter, LengthLimits) {
    // A length field with no body: 0x01 + 0x40 * 256 = 16385, one more than the longest accepted
    // frame.
    Bytes len16385 = {0x01, 0x40};
    const LimitCase cases[] = {
        {"16384 accepted", Frame(Pattern(16384, 1)), CFrameSplitter::kOk, 1},
        {"16385 refused, later frames dropped",
         Concat({Frame(Pattern(2, 1)), len16385, Frame(Pattern(4, 2))}), CFrameSplitter::kBadLength, 1},
        {"0xFFFF refused", Concat({Bytes{0xFF, 0xFF}, Pattern(10, 1)}), CFrameSplitter::kBadLength, 0},
        {"bad length inside a long message drops it",
         Concat({Frame(Pattern(16383, 1)), len16385, Frame(Pattern(4, 2))}), CFrameSplitter::kBadLength, 0},
    };
    for (const LimitCase& c : cases) {
        // One-byte chunks make the splitter put the length together across calls, while 100000
        // hands over each stream in a single call. Both must end the same way.
        for (size_t chunk : {size_t(1), size_t(100000)}) {
            CFrameSplitter splitter;
            Collector out;
            EXPECT_EQ(FeedInChunks(splitter, c.stream, {chunk}, &out), c.result) << c.name;
            EXPECT_EQ(out.messages.size(), c.delivered) << c.name << " chunk " << chunk;
        }
    }
}

TEST(FrameSplitter, FailureStopsUntilReset) {
    CFrameSplitter splitter;
    Collector out;
    Bytes bad = {0x01, 0x40, 1, 2, 3};
    EXPECT_EQ(splitter.Feed(bad.data(), bad.size(), &out), CFrameSplitter::kBadLength);
    Bytes good = Frame(Pattern(3, 1));
    // A well-formed frame is refused too: after a bad length the splitter can't know where the
    // next frame starts.
    EXPECT_EQ(splitter.Feed(good.data(), good.size(), &out), CFrameSplitter::kBadLength);
    EXPECT_TRUE(out.messages.empty());
    splitter.Reset();
    EXPECT_EQ(splitter.Feed(good.data(), good.size(), &out), CFrameSplitter::kOk);
    EXPECT_EQ(out.messages.size(), 1u);
}

TEST(FrameSplitter, ResetForgetsPendingFrameAndLongMessage) {
    CFrameSplitter splitter;
    Collector out;
    Bytes partial = Concat({Frame(Pattern(16383, 1)), Bytes{10, 0, 1, 2, 3}});
    splitter.Feed(partial.data(), partial.size(), &out);
    // The second frame announces 10 bytes and brings 3, so 2 length bytes and 3 body bytes are
    // pending. The finished 16383-byte body is not counted here.
    EXPECT_EQ(splitter.PendingBytes(), 5u);
    splitter.Reset();
    Bytes next = Frame(Pattern(4, 2));
    splitter.Feed(next.data(), next.size(), &out);
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0], Pattern(4, 2));
}

TEST(FrameSplitter, LongMessageCap) {
    CFrameSplitter splitter(40000);
    Collector out;
    // 16383 * 2 + 7000 = 39766 fits; one more long frame would not.
    Bytes fits = Concat({Frame(Pattern(16383, 1)), Frame(Pattern(16383, 2)), Frame(Pattern(7000, 3))});
    EXPECT_EQ(FeedInChunks(splitter, fits, {4096}, &out), CFrameSplitter::kOk);
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0].size(), 39766u);
    Bytes tooLong = Concat({Frame(Pattern(16383, 1)), Frame(Pattern(16383, 2)), Frame(Pattern(16383, 3))});
    // The three bodies add up to 49149 bytes, over the cap of 40000. The message from the first
    // stream stays the only one delivered, and the joined part is dropped.
    EXPECT_EQ(FeedInChunks(splitter, tooLong, {4096}, &out), CFrameSplitter::kTooLong);
    EXPECT_EQ(out.messages.size(), 1u);
    EXPECT_FALSE(splitter.InLongMessage());
    // The cap never goes below one frame's worth.
    splitter.SetMaxMessageSize(10);
    EXPECT_EQ(splitter.GetMaxMessageSize(), CFrameSplitter::kMaxFrameBody);
}

TEST(FrameSplitter, MalformedStreamsNeverCrash) {
    // Random-looking bytes in random chunking: whatever comes out, nothing reads out of bounds.
    uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so each run tests the same streams. It
    // returns the upper 16 bits because the low bits of such a generator repeat after short
    // periods.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int round = 0; round < 200; ++round) {
        Bytes stream(size_t(next() % 3000));
        for (uint8_t& b : stream) {
            b = uint8_t(next());
        }
        if (round % 2 == 0 && stream.size() > 2) {
            // Clearing the top two bits of the high byte keeps the first length at 0x3FFF = 16383
            // or below, so even rounds get past the length check and into the body.
            stream[1] = uint8_t(stream[1] & 0x3F); // plausible lengths too
        }
        CFrameSplitter splitter(20000);
        Collector out;
        // Adding 1 keeps both chunk sizes above zero, which FeedInChunks needs in order to finish.
        FeedInChunks(splitter, stream, {size_t(1 + next() % 50), size_t(1 + next() % 500)}, &out);
        for (const Bytes& m : out.messages) {
            EXPECT_LE(m.size(), 20000u);
        }
    }
}

} // namespace
