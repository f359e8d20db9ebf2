// The reader's field decoding and its refusal of broken documents.

#include <gtest/gtest.h>

#include <functional>

#include "node_graph_test_support.h"
#include "support/runtime_test_support.h"

namespace {

using namespace engine;
using namespace engine::extension;
using namespace nodegraphtest;

// A reader positioned at the start of the given bytes (after a valid header is not needed for fields).
class FieldReader {
public:
    // The constructor runs a load only to hand the bytes to the reader. After it, hasFailed must
    // still be false, because tests on this class check that flag after good reads and a flag left
    // by the refused header would fail them.
    explicit FieldReader(const Bytes& bytes) : m_reader(new CCBReader()) {
        // A document of the bytes read through the stream operations only.
        m_data = new CCData(bytes.data(), bytes.size());
        m_reader->loadFromData(m_data, nullptr, CCSizeZero);
    }
    ~FieldReader() {
        // Both objects come from new, so each release gives up this class's own reference. The
        // reader goes first, so the data outlives it.
        m_reader->release();
        m_data->release();
    }
    CCBReader* operator->() { return m_reader; }
    CCBReader* get() { return m_reader; }

private:
    CCBReader* m_reader;
    CCData* m_data;
};

// Two fixtures split the tests into single-field reads and loads of whole documents; neither adds
// anything to RuntimeTest.
class NodeGraphFields : public engine_test::RuntimeTest {};
class NodeGraphDocuments : public engine_test::RuntimeTest {};

// Field reads start from a header-less buffer: loadFromData fails on the magic and leaves the
// position at the start.
TEST_F(NodeGraphFields, GammaIntegersEndOnByteBoundaries) {
    struct Case {
        Bytes bytes;
        bool isSigned;
        std::vector<int> values;
    };
    // Bits are taken from the lowest of each byte up: n zeros, then an n+1 bit code with its
    // highest bit first. 0xC0, 0x14 gives six zeros and 1100101, which is 101, and unsigned values
    // are the code minus one, so 100. Signed values halve the code, and an even code is negative:
    // 0x04 holds code 4, so 3 unsigned but -2 signed.
    const std::vector<Case> cases = {
        {{0x01, 0x02, 0x06, 0x04, 0x14, 0x0C}, false, {0, 1, 2, 3, 4, 5}},
        {{0xC0, 0x14}, false, {100}},
        {{0x01, 0x02, 0x06, 0x04, 0x14}, true, {0, -1, 1, -2, 2}},
        {{0x01, 0x01}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        FieldReader r(c.bytes);
        // Reading several numbers from one reader shows that the unused bits of a byte are
        // skipped. In 0x01, 0x01 the first number takes one bit; without the skip the second would
        // begin with the seven zeros left over.
        for (int expected : c.values)
            EXPECT_EQ(r->readInt(c.isSigned), expected);
        EXPECT_FALSE(r->hasFailed());
    }
}

// The longest numbers the coding allows (33 bits after 32 zeros) go past the 32 bits of their field: they
// hold at its limits instead of wrapping to small or negative values.
TEST_F(NodeGraphFields, NumbersPastTheirFieldsHoldAtItsLimits) {
    // Four zero bytes are the 32 leading zeros. The next 33 bits are the code, whose last bit is
    // the lowest bit of the ninth byte, so that byte alone tells the two codes apart.
    const Bytes ones = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x01};     // 2^33 - 1
    const Bytes lastZero = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}; // 2^33 - 2
    const struct {
        const char* what;
        const Bytes& bytes;
        bool isSigned;
        long long expected;
    } cases[] = {
        {"unsigned 2^33 - 2", ones, false, 4294967295LL},
        {"unsigned 2^33 - 3", lastZero, false, 4294967295LL},
        {"signed 2^32 - 1", ones, true, 2147483647LL},
        {"signed -(2^32 - 1)", lastZero, true, -2147483648LL},
    };
    for (const auto& c : cases) {
        FieldReader r(c.bytes);
        const int value = r->readInt(c.isSigned);
        // readInt returns an int for unsigned fields too, so 4294967295 arrives as -1. Going
        // through unsigned int before widening restores it.
        EXPECT_EQ(c.isSigned ? static_cast<long long>(value)
                             : static_cast<long long>(static_cast<unsigned int>(value)),
                  c.expected)
            << c.what;
        EXPECT_FALSE(r->hasFailed()) << c.what;
    }
}

TEST_F(NodeGraphFields, WriterAndReaderAgreeOnEveryKindOfField) {
    nodegraph::FieldWriter w;
    // The codes of the two extremes, 4294967295 and 4294967294, still fit in 32 bits. The code of
    // -2147483648 would be 2^32 and need 33.
    const std::vector<int> ints = {0, 7, -7, 1000000, -1000000, 2147483647, -2147483647};
    for (int v : ints)
        w.putInt(v);
    w.putUInt(4294967294u);
    for (float f : {0.0f, 1.0f, -1.0f, 0.5f, -3.0f, 2.25f, -1e-3f})
        w.putFloat(f);
    w.putString("camp");
    w.putBool(true);
    FieldReader r(w.bytes());
    // The reads must repeat the writes in the same order and with the same signedness, as an
    // integer doesn't carry its kind: byte 0x06 is 2 unsigned but 1 signed.
    for (int v : ints)
        EXPECT_EQ(r->readInt(true), v);
    EXPECT_EQ(static_cast<unsigned int>(r->readInt(false)), 4294967294u);
    for (float f : {0.0f, 1.0f, -1.0f, 0.5f, -3.0f, 2.25f, -1e-3f})
        EXPECT_FLOAT_EQ(r->readFloat(), f);
    EXPECT_EQ(r->readUTF8(), "camp");
    EXPECT_TRUE(r->readBool());
    EXPECT_FALSE(r->hasFailed());
}

TEST_F(NodeGraphFields, FloatTypesAndStringLengths) {
    {
        // The first byte of each float picks its form. 0x04 is followed by a signed integer, here
        // code 6 for -3. 0x05 and 0x09 are followed by four bytes, lowest first: 0x3F800000 is 1.0
        // and 0x40200000 is 2.5.
        FieldReader r({0x04, 0x0C, 0x05, 0x00, 0x00, 0x80, 0x3F, 0x09, 0x00, 0x00, 0x20, 0x40});
        EXPECT_FLOAT_EQ(r->readFloat(), -3.0f) << "integer type, signed 0x0C";
        EXPECT_FLOAT_EQ(r->readFloat(), 1.0f) << "full type, little-endian";
        EXPECT_FLOAT_EQ(r->readFloat(), 2.5f) << "any other type byte is the full form";
    }
    {
        // Read low byte first, this length would be 1 instead of 256.
        Bytes bytes = {0x01, 0x00};
        bytes.insert(bytes.end(), 256, 'a');
        // If the second string stopped consuming at its zero byte, the next length would be read
        // from 'b', 0x00 as 25088 and run past the end. The last two bytes are a string of length
        // zero.
        bytes.insert(bytes.end(), {0x00, 0x03, 'a', 0x00, 'b', 0x00, 0x00});
        FieldReader r(bytes);
        EXPECT_EQ(r->readUTF8().size(), 256u) << "big-endian length";
        EXPECT_EQ(r->readUTF8(), "a") << "ends at a zero byte, but consumes all three";
        EXPECT_EQ(r->readUTF8(), "");
        EXPECT_FALSE(r->hasFailed());
    }
}

TEST_F(NodeGraphFields, ReadsPastTheEndFailInsteadOfReadingOn) {
    struct Case {
        const char* what;
        Bytes bytes;
        // Each case runs its own read and drops the result, since only the failure flag is
        // checked. The count case decodes to 100 with no bytes after it, so the count itself has
        // to be refused.
        std::function<void(CCBReader*)> read;
    };
    const std::vector<Case> cases = {
        {"no bytes", {}, [](CCBReader* r) { r->readByte(); }},
        {"zeros without a one", {0x00, 0x00}, [](CCBReader* r) { r->readInt(false); }},
        {"more than 32 zeros", {0, 0, 0, 0, 0x01, 0xFF}, [](CCBReader* r) { r->readInt(false); }},
        {"full float cut short", {0x05, 0x00, 0x00}, [](CCBReader* r) { r->readFloat(); }},
        {"string longer than the data", {0x00, 0x09, 'a'}, [](CCBReader* r) { r->readUTF8(); }},
        {"string length cut short", {0x00}, [](CCBReader* r) { r->readUTF8(); }},
        {"count above the bytes left", {0xC0, 0x14}, [](CCBReader* r) { r->readCount(); }},
        {"cached string with an empty cache", {0x01}, [](CCBReader* r) { r->readCachedString(); }},
    };
    for (const Case& c : cases) {
        FieldReader r(c.bytes);
        c.read(r.get());
        EXPECT_TRUE(r->hasFailed()) << c.what;
    }
}

TEST_F(NodeGraphFields, PathHelpers) {
    // In "/games/v1.2/b" the last dot belongs to the folder, so the cut leaves "/games/v1". A
    // leading dot counts as well, so ".hidden" becomes empty. A null path gives empty strings from
    // both helpers.
    struct Case {
        const char* path;
        const char* lastComponent;
        const char* withoutExtension;
    };
    // The extension is the text from the last dot on, wherever that dot is: the loader of nested
    // documents keeps a folder's dots itself.
    const Case cases[] = {
        {"a/b/c.ccbi", "c.ccbi", "a/b/c"},
        {"plain", "plain", "plain"},
        {"a/b.c/d.ccb", "d.ccb", "a/b.c/d"},
        {"/games/v1.2/b", "b", "/games/v1"},
        {"x.tar.gz", "x.tar.gz", "x.tar"},
        {"folder/", "", "folder/"},
        {".hidden", ".hidden", ""},
        {"", "", ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        EXPECT_EQ(CCBReader::lastPathComponent(c.path), c.lastComponent);
        EXPECT_EQ(CCBReader::deletePathExtension(c.path), c.withoutExtension);
    }
}

// Every way a document can be cut or corrupted gives null, never a crash or a partial tree.
TEST_F(NodeGraphDocuments, BrokenDocumentsGiveNull) {
    // Objects autoreleased by the many loads below collect in this pool and are let go at the
    // matching pop.
    CCPoolManager::sharedPoolManager()->push();
    nodegraph::DocumentWriter good = singleNode("CCLayer");
    const Bytes valid = good.bytes();
    // Without a baseline that loads, a null from the altered copies would prove nothing.
    ASSERT_NE(loadBytes(valid), nullptr) << "the baseline document loads";

    // The writer is taken by value, so the extra bytes go into a copy.
    auto withSuffix = [](nodegraph::DocumentWriter doc, const Bytes& extra) {
        doc.putRaw(extra);
        return doc.bytes();
    };
    std::vector<std::pair<std::string, Bytes>> broken;
    // Covers every proper prefix, from no bytes at all to one byte short; the full length is left
    // out because it loads.
    for (size_t cut = 0; cut < valid.size(); ++cut)
        broken.emplace_back("cut at " + std::to_string(cut), Bytes(valid.begin(), valid.begin() + cut));
    Bytes badMagic = valid;
    badMagic[0] = 'x';
    broken.emplace_back("wrong magic", badMagic);
    {
        nodegraph::DocumentWriter doc;
        doc.sequenceCount(0);
        doc.autoPlay(-1);
        doc.name("CCNode");
        doc.putUInt(0);
        doc.animatedSequences(0);
        doc.properties(0);
        doc.putUInt(1000000); // children that are not there
        broken.emplace_back("child count larger than the document", doc.bytes());
    }
    {
        nodegraph::DocumentWriter doc;
        doc.sequenceCount(0);
        doc.autoPlay(-1);
        doc.putUInt(5); // a class name index past the cache
        broken.emplace_back("class name outside the string cache", doc.bytes());
    }
    {
        nodegraph::DocumentWriter doc;
        doc.sequenceCount(0);
        doc.autoPlay(-1);
        bareNode(doc, "CCNoSuchClass");
        broken.emplace_back("unknown class", doc.bytes());
    }
    {
        nodegraph::DocumentWriter doc;
        doc.sequenceCount(1);
        doc.putFloat(1);
        doc.name("s");
        doc.putUInt(0);
        doc.putInt(-1);
        // 2147483632 is still positive as an int, so a test for negative counts alone would let it
        // through.
        doc.putUInt(0x7FFFFFF0); // callback keyframes
        broken.emplace_back("huge keyframe count", doc.bytes());
    }
    {
        // Children nested deeper than any screen needs.
        nodegraph::DocumentWriter doc;
        doc.sequenceCount(0);
        doc.autoPlay(-1);
        // Each pass writes a node that announces one child, and the next pass is that child. The
        // bare node after the loop ends the chain, so the document is complete and only its depth
        // is left to refuse.
        for (int i = 0; i < 5000; ++i) {
            doc.node("CCNode");
            doc.animatedSequences(0);
            doc.properties(0);
            doc.children(1);
        }
        bareNode(doc, "CCNode");
        broken.emplace_back("nesting 5000 deep", doc.bytes());
    }
    {
        nodegraph::DocumentWriter doc = singleNode();
        Bytes bytes = doc.bytes();
        // Offset 4 is just past the four magic bytes. The two inserts add 40 zero bits in front of
        // the two that begin the version byte 0x0C, making 42 where the coding allows 32.
        bytes.insert(bytes.begin() + 4, 0x00); // the version's gamma code becomes 32+ zero bits long
        bytes.insert(bytes.begin() + 4, {0x00, 0x00, 0x00, 0x00});
        broken.emplace_back("version with an over-long integer", bytes);
    }
    broken.emplace_back("a header and nothing else", withSuffix(nodegraph::DocumentWriter(), {}));

    for (const auto& [what, bytes] : broken) {
        CCBReader* reader = nullptr;
        EXPECT_EQ(loadBytes(bytes, nullptr, CCSize(320, 480), &reader), nullptr) << what;
    }
    CCPoolManager::sharedPoolManager()->pop();
}

TEST_F(NodeGraphDocuments, AnIncompatibleVersionIsReported) {
    CCPoolManager::sharedPoolManager()->push();
    // The rest of the document is well formed, so the version is the only reason for the null.
    nodegraph::DocumentWriter v4(false, 4);
    v4.sequenceCount(0);
    v4.autoPlay(-1);
    bareNode(v4, "CCNode");
    Bytes bytes = v4.bytes();
    // Version 4 is code 5, the bits 00101, which fill the byte as 0x14.
    EXPECT_EQ(bytes[4], 0x14) << "version 4";
    // Capture has to begin before the load that prints the warning; fetching the text ends it.
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadBytes(bytes), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WARNING! Incompatible ccbi file version (file: 4 reader: 5)"), std::string::npos)
        << out;

    // Spelling out the bytes pins the header without relying on the writer and reader agreeing
    // with each other. The fifth byte, 0x0C, is code 6, so version 5.
    Bytes header = singleNode().bytes();
    EXPECT_EQ(Bytes(header.begin(), header.begin() + 6), (Bytes{0x69, 0x62, 0x63, 0x63, 0x0C, 0x00}));
    CCPoolManager::sharedPoolManager()->pop();
}

} // namespace
