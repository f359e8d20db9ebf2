/*
 * Checks the builder of one-line JSON records and the function that appends such lines to a file.
 * Quoting is tested against expected text and then by parsing the built line with rapidjson, so
 * both the exact escapes and the validity of the result are covered. The file case fills a small
 * file to its limit and looks at the return values, the content and the permissions.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include <rapidjson/document.h>

#include "services/CJsonLine.h"

namespace {

// Passes the size along, so a zero byte inside the text doesn't end it.
std::string quote(const std::string& s) {
    return CJsonLine::quote(s.data(), s.size());
}

TEST(JsonLine, QuotesAnyBytesIntoValidJson) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "march", "\"march\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line breaks and tab", "a\nb\rc\td", "\"a\\nb\\rc\\td\""},
        {"other controls", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {"embedded zero", std::string("a\0b", 3), "\"a\\u0000b\""},
        {"two-byte UTF-8", "caf\xc3\xa9", "\"caf\xc3\xa9\""},
        {"three-byte UTF-8", "\xe7\xa1\xae\xe5\xae\x9a", "\"\xe7\xa1\xae\xe5\xae\x9a\""},
        {"four-byte UTF-8", "\xf0\x9f\x8e\xba", "\"\xf0\x9f\x8e\xba\""},
        {"lone continuation", "a\x80z", "\"a\\ufffdz\""},
        {"truncated sequence", "a\xe7\xa1", "\"a\\ufffd\\ufffd\""},
        {"overlong slash", "\xc0\xaf", "\"\\ufffd\\ufffd\""},
        {"overlong three-byte", "\xe0\x80\xaf", "\"\\ufffd\\ufffd\\ufffd\""},
        {"surrogate", "\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
        {"invalid lead bytes", "\xff\xfe", "\"\\ufffd\\ufffd\""},
        {"smallest three- and four-byte forms", "\xe0\xa0\x80\xf0\x90\x80\x80",
         "\"\xe0\xa0\x80\xf0\x90\x80\x80\""},
        {"around the surrogates", "\xed\x9f\xbf\xee\x80\x80", "\"\xed\x9f\xbf\xee\x80\x80\""},
        {"U+10FFFF", "\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},
        {"overlong four-byte", "\xf0\x8f\xbf\xbf", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
        {"truncated four-byte at the end", "\xf0\x9f\x8e", "\"\\ufffd\\ufffd\\ufffd\""},
        {"empty", "", "\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quote(c.in), c.out) << c.name;
        // Whatever the bytes, the line parses as strict UTF-8 JSON.
        const std::string line = CJsonLine().text("k", c.in).str();
        rapidjson::Document doc;
        // Without this flag the parser would not check the encoding, and malformed bytes in the
        // line could go unnoticed.
        doc.Parse<rapidjson::kParseValidateEncodingFlag>(line.c_str());
        ASSERT_FALSE(doc.HasParseError()) << c.name << ": " << line;
        ASSERT_TRUE(doc.IsObject() && doc.MemberCount() == 1) << c.name;
        // A replacement loses the original byte, so only cases without one can be compared with
        // their input. The explicit length keeps an embedded zero in the comparison.
        if (c.out.find("\\ufffd") == std::string::npos) {
            const rapidjson::Value& value = doc.MemberBegin()->value;
            EXPECT_EQ(std::string(value.GetString(), value.GetStringLength()), c.in) << c.name;
        }
    }
}

// JSON has no NaN or infinity, so both become null, as does a null text pointer. Members keep the
// order of the calls, and str() adds the closing brace and the newline even when there are no
// members.
TEST(JsonLine, BuildsOneObjectPerLine) {
    CJsonLine line;
    line.text("event", "reward")
        .integer("count", -3)
        .number("amount", 2.5)
        .number("nan", std::nan(""))
        .number("inf", std::numeric_limits<double>::infinity())
        .text("none", static_cast<const char*>(nullptr))
        .boolean("ok", true);
    EXPECT_EQ(line.str(), "{\"event\":\"reward\",\"count\":-3,\"amount\":2.5,\"nan\":null,\"inf\":null,"
                          "\"none\":null,\"ok\":true}\n");
    EXPECT_EQ(CJsonLine().str(), "{}\n");
}

TEST(JsonLine, AppendsUpToTheSizeLimit) {
    // The process id keeps parallel runs apart, and the unlink removes a leftover file whose size
    // would count towards the limit.
    const std::string path = std::string(::testing::TempDir()) + "wm_jsonl_" + std::to_string(::getpid());
    ::unlink(path.c_str());
    EXPECT_TRUE(appendLineToFile(path, "{\"a\":1}\n", 16));
    EXPECT_TRUE(appendLineToFile(path, "{\"b\":2}\n", 16)); // exactly 16 bytes now
    // Each line before was 8 bytes, so these 3 would make 19. The line is refused whole, and the
    // file stays as it was.
    EXPECT_FALSE(appendLineToFile(path, "{}\n", 16));
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "{\"a\":1}\n{\"b\":2}\n");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask 077 selects the group and other bits, so only the owner may have access.
    EXPECT_EQ(st.st_mode & 077, 0u);
    ::unlink(path.c_str());
    EXPECT_FALSE(appendLineToFile("/nonexistent-folder/x.jsonl", "{}\n", 100));
    // A folder in the way is not a file to append to.
    EXPECT_FALSE(appendLineToFile(::testing::TempDir(), "{}\n", 100));
}

} // namespace
