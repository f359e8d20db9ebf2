/*
 * Feeds CCSAXParser documents from memory and from files and compares the events it delivers.
 * Recorder turns each callback into one line of text, so a whole parse can be compared as a list
 * of strings. Malformed input must return false and deliver nothing, not even the events that
 * precede the error. The file test resolves names through a scoped FileUtils that works on
 * temporary directories.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/files_test_support.h"
#include "platform/CCSAXParser.h"

using engine::CCSAXDelegator;
using engine::CCSAXParser;

namespace {

// Records events as text lines.
class Recorder : public CCSAXDelegator {
public:
    std::vector<std::string> events;
    void* lastContext = nullptr;

    // atts alternates names and values and ends with a null: a, 1, b, 2, null becomes " a=1 b=2".
    // It must point at least to that null, even for an element without attributes, because atts[0]
    // is read unconditionally.
    void startElement(void* ctx, const char* name, const char** atts) override {
        lastContext = ctx;
        std::string e = std::string("start ") + name;
        int n = 0;
        for (; atts[n]; ++n)
            e += std::string(n % 2 ? "=" : " ") + atts[n];
        // An odd count means a name without a value; the marker makes the event comparison fail
        // visibly.
        if (n % 2 != 0)
            e += " <odd>";
        events.push_back(e);
    }
    void endElement(void* ctx, const char* name) override {
        lastContext = ctx;
        events.push_back(std::string("end ") + name);
    }
    void textHandler(void* ctx, const char* s, int len) override {
        lastContext = ctx;
        events.push_back("text [" + std::string(s, static_cast<size_t>(len)) + "]");
    }
};

bool parse(const std::string& xml, Recorder* rec) {
    CCSAXParser parser;
    EXPECT_TRUE(parser.init("UTF-8"));
    parser.setDelegator(rec);
    const bool ok = parser.parse(xml.data(), static_cast<unsigned int>(xml.size()));
    // Without events lastContext was not set by this parse. The check belongs here because the
    // parser is gone once the function returns.
    if (!rec->events.empty()) {
        EXPECT_EQ(rec->lastContext, &parser);
    }
    return ok;
}

TEST(SAXParser, DeliversStartTextAndEndInDocumentOrder) {
    Recorder rec;
    ASSERT_TRUE(
        parse("<?xml version=\"1.0\"?>\n<!-- comment -->\n"
              "<map a=\"1\" b=\"2\"><layer name=\"x &amp; y\">  some &lt;text&gt; </layer><empty/></map>",
              &rec));
    // The declaration and the comment give no events, entities arrive decoded within a single text
    // event, and a self-closing element gives both a start and an end.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"start map a=1 b=2", "start layer name=x & y",
                                                    "text [  some <text> ]", "end layer", "start empty",
                                                    "end empty", "end map"}));
}

TEST(SAXParser, NeedsNoTerminatorAndHonoursTheLength) {
    Recorder rec;
    const std::string xml = "<a>text</a>GARBAGE";
    CCSAXParser parser;
    parser.setDelegator(&rec);
    // "<a>text</a>" is 3 + 4 + 4 = 11 bytes, so the parser must stop right before the trailing
    // letters. It also works here without a call to init().
    ASSERT_TRUE(parser.parse(xml.data(), 11));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"start a", "text [text]", "end a"}));
}

// nested(2) is "<d><d></d></d>". The result is well formed, so a depth of 300 can only fail for
// its depth.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<d>";
    for (int i = 0; i < depth; ++i)
        s += "</d>";
    return s;
}

TEST(SAXParser, MalformedDocumentsFailWithoutEvents) {
    // NulInName passes its length of 6 explicitly, since a string built from the literal alone
    // would end at the NUL.
    struct Case {
        const char* name;
        std::string xml;
    } cases[] = {
        {"Empty", ""},
        {"Garbage", "not xml at all"},
        {"Unclosed", "<a><b>text</b>"},
        {"Mismatched", "<a><b></a></b>"},
        {"Truncated", "<map width=\"10\" hei"},
        {"DeclarationOnly", "<?xml version=\"1.0\"?>"},
        {"BadAttribute", "<a b=1/>"},
        {"TooDeep", nested(300)},
        {"NulInName", std::string("<a\0b/>", 6)},
    };
    for (const Case& c : cases) {
        Recorder rec;
        EXPECT_FALSE(parse(c.xml, &rec)) << c.name;
        EXPECT_TRUE(rec.events.empty()) << c.name;
    }
}

TEST(SAXParser, DoesNotExpandExternalEntities) {
    Recorder rec;
    // Refusing the document and parsing it without the entity are both accepted; what matters is
    // that no event carries the contents of the file.
    const bool ok =
        parse("<?xml version=\"1.0\"?><!DOCTYPE map [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>"
              "<map>&xxe;</map>",
              &rec);
    for (const std::string& e : rec.events)
        EXPECT_EQ(e.find("root:"), std::string::npos) << e;
    if (ok) {
        EXPECT_NE(std::find(rec.events.begin(), rec.events.end(), "start map"), rec.events.end());
    }
}

TEST(SAXParser, ParsesResolvedFiles) {
    // Declared before the scope, so the directories are destroyed after it.
    filestest::TempDir res, writable;
    filestest::FileUtilsScope scope(res.path(), writable.path());
    filestest::writeFile(res.file("maps/level.tmx"), "<map><tile gid=\"3\"/></map>\n");
    filestest::writeFile(res.file("empty.tmx"), "");
    scope.utils()->addSearchPath("maps");

    Recorder rec;
    CCSAXParser parser;
    parser.setDelegator(&rec);
    EXPECT_TRUE(parser.parse("level.tmx"));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"start map", "start tile gid=3", "end tile", "end map"}));

    // The same parser is used again for the failing calls, and the cleared list lets one check at
    // the end cover all three.
    rec.events.clear();
    EXPECT_FALSE(parser.parse("empty.tmx"));
    EXPECT_FALSE(parser.parse("missing.tmx"));
    EXPECT_FALSE(parser.parse(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(rec.events.empty());
}

} // namespace
