/*
 * Checks typed reads from parsed JSON that fall back to the caller's default when a key is
 * missing, a value is of the wrong kind or an index is out of range. A lookup that finds nothing
 * returns one shared null value, so reads can be chained without testing each step. The last test
 * reads one document from several threads while the helper is being purged.
 */
#include "readers/JsonValueHelper.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <vector>

using engine::extension::JsonValueHelper;

namespace {

// EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns a
// value.
rapidjson::Document parse(const char* text) {
    rapidjson::Document doc;
    doc.Parse(text);
    EXPECT_FALSE(doc.HasParseError()) << text;
    return doc;
}

// Holds the awkward cases together: a null, a number where a bool is wanted, a number as a name, a
// repeated key and an array with a null in it.
const char* const kSample = R"({"tag":null,"flipX":1,"width":3,"name":5,"t":1,"t":2,"a":[1.5,null]})";

} // namespace

TEST(JsonValueHelperTest, TypedReadsOfTheSampleObject) {
    rapidjson::Document doc = parse(kSample);
    JsonValueHelper* h = JsonValueHelper::sharedHelper();

    EXPECT_EQ(h->getIntMember(doc, "tag", 7), 7);
    // A null member exists but has no value, which is why the read above gave the default.
    EXPECT_TRUE(h->hasMember(doc, "tag"));
    EXPECT_FALSE(h->hasValue(h->getSubValue(doc, "tag")));
    // A number is not converted: 1 reads as false, even though the default is true.
    EXPECT_FALSE(h->getBoolMember(doc, "flipX", true));
    EXPECT_FLOAT_EQ(h->getFloatMember(doc, "width", 0.0f), 3.0f);
    EXPECT_STREQ(h->getStringMember(doc, "name", "dflt"), "dflt");
    // Of two members with the same name, the first one counts.
    EXPECT_EQ(h->getIntMember(doc, "t", 0), 1);
    EXPECT_EQ(h->getArraySize(doc, "missing", 4), 4);
    EXPECT_EQ(h->getArraySize(doc, "a", 4), 2);

    struct Element {
        int index;
        float expected;
    };
    // In order: a number, a null, one past the end and a negative index.
    for (Element e : {Element{0, 1.5f}, Element{1, 9.0f}, Element{2, 9.0f}, Element{-1, 9.0f}}) {
        EXPECT_FLOAT_EQ(h->getFloatElement(doc, "a", e.index, 9.0f), e.expected) << "index " << e.index;
    }
}

TEST(JsonValueHelperTest, MemberKindsAndDefaults) {
    rapidjson::Document doc = parse(R"({"yes":true,"no":false,"one":1,"text":"true","empty":"",
        "half":2.5,"obj":{"width":4},"arr":[],"Tag":3,"big":4294967297,"neg":-7.9,"huge":1e300,
        "strs":["x",2]})");
    JsonValueHelper* h = JsonValueHelper::sharedHelper();

    EXPECT_TRUE(h->getBoolMember(doc, "yes", false));
    // The bool default is for absent keys; a present value of these other kinds reads as false.
    for (const char* key : {"no", "one", "text", "obj", "arr"}) {
        EXPECT_FALSE(h->getBoolMember(doc, key, true)) << key;
    }
    EXPECT_TRUE(h->getBoolMember(doc, "absent", true));

    EXPECT_FLOAT_EQ(h->getFloatMember(doc, "half", 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(h->getFloatMember(doc, "text", 6.0f), 6.0f);
    EXPECT_STREQ(h->getStringMember(doc, "empty", "dflt"), "");
    // A null default is handed back unchanged, so callers that pass one must expect it.
    EXPECT_EQ(h->getStringMember(doc, "one", nullptr), nullptr);

    // Names compare case-sensitively; only objects have members.
    EXPECT_EQ(h->getIntMember(doc, "tag", 8), 8);
    EXPECT_EQ(h->getIntMember(doc, "Tag", 8), 3);
    EXPECT_FALSE(h->hasMember(h->getSubValue(doc, "arr"), "x"));

    // Out-of-range integers keep their low 32 bits; fractions truncate, saturated; other kinds default.
    EXPECT_EQ(h->getIntMember(doc, "big", 0), 1);
    // The read above keeps the low 32 bits of 4294967297, which is 2^32 + 1, hence 1.
    EXPECT_EQ(h->getIntMember(doc, "neg", 0), -7);
    EXPECT_EQ(h->getIntMember(doc, "huge", 0), INT_MAX);
    EXPECT_EQ(h->getIntMember(doc, "text", 5), 5);
    EXPECT_EQ(h->getIntMember(doc, "obj", 5), 5);

    // An object is no array and gives the default, while an empty array has a real size of 0.
    EXPECT_EQ(h->getArraySize(doc, "obj", 3), 3);
    EXPECT_EQ(h->getArraySize(doc, "arr", 3), 0);
    EXPECT_STREQ(h->getStringElement(doc, "strs", 0, "d"), "x");
    EXPECT_STREQ(h->getStringElement(doc, "strs", 1, "d"), "d");
    EXPECT_STREQ(h->getStringElement(doc, "obj", 0, "d"), "d");
}

TEST(JsonValueHelperTest, ChainsThroughMissingValuesEndInDefaults) {
    rapidjson::Document doc = parse(R"({"a":[10,[1,2]],"o":{"k":1}})");
    JsonValueHelper* h = JsonValueHelper::sharedHelper();

    const rapidjson::Value& options = h->getSubValue(doc, "options");
    // Compares addresses: a missing member yields the shared null value itself, not some null
    // inside the document.
    EXPECT_EQ(&options, &JsonValueHelper::nullValue());
    EXPECT_FLOAT_EQ(h->getFloatMember(options, "width", 12.0f), 12.0f);
    EXPECT_EQ(h->getArraySize(options, "a", -1), -1);
    EXPECT_FALSE(h->hasMember(options, "width"));

    EXPECT_EQ(h->getSubValue(doc, "a", 1).Size(), 2u);
    EXPECT_EQ(&h->getArrayItem(doc, "a", 2), &JsonValueHelper::nullValue());
    // Indexes apply to arrays, so an object gives nothing even though it has a member.
    EXPECT_EQ(&h->getSubValue(doc, "o", 0), &JsonValueHelper::nullValue());
    EXPECT_EQ(&h->getSubValue(doc, 0), &JsonValueHelper::nullValue());
    EXPECT_EQ(h->getSubValue(h->getSubValue(doc, "a"), 0).GetInt(), 10);

    EXPECT_TRUE(h->hasElement(doc["a"], 1));
    EXPECT_FALSE(h->hasElement(doc["a"], 2));
    EXPECT_FALSE(h->hasElement(doc["a"], -1));
    EXPECT_FALSE(h->hasElement(doc["o"], 0));
}

TEST(JsonValueHelperTest, PurgingChangesNoResultAndReadsWorkFromManyThreads) {
    rapidjson::Document doc = parse(kSample);
    JsonValueHelper::purgeHelper();
    EXPECT_EQ(JsonValueHelper::sharedHelper()->getIntMember(doc, "t", 0), 1);

    // The armature loader reads on its own thread while the main thread reads and purges.
    std::vector<std::thread> threads;
    // One counter per thread, so the threads need no lock between them.
    std::vector<int> misses(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The thread number is copied because the loop goes on changing it; the document and the
        // counters are shared by reference.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                if (t == 0) {
                    JsonValueHelper::purgeHelper();
                }
                // Another thread may purge between this call and the reads below, so a pointer
                // already handed out has to keep working.
                JsonValueHelper* h = JsonValueHelper::sharedHelper();
                if (h->getIntMember(h->getSubValue(doc, "nothing"), "x", 3) != 3 ||
                    h->getFloatElement(doc, "a", 0, 0.0f) != 1.5f) {
                    ++misses[t];
                }
            }
        });
    }
    // The threads use locals of this test, so they must end before the counters are compared and
    // the document goes away.
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(misses, std::vector<int>(4, 0));
}
