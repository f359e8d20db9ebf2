/*
 * Checks how font description text becomes the glyph, kerning, padding and atlas tables of
 * CCBMFontConfiguration. One test generates a font file, reads it with both the engine and an
 * embedded Python script, and compares the two results as sorted text lines. The others use short
 * handwritten files to check exact values, the cache behind FNTConfigLoadFile and the outcome for
 * malformed input. The fixture provides a temporary resource folder: write() puts a file there,
 * the test loads it by its relative name, and teardown empties the cache.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cocoa/CCAutoreleasePool.h"
#include "support/files_test_support.h"
#include "support/label_test_support.h"
#include "label_nodes/CCBMFontConfiguration.h"

using namespace engine;
using labeltest::FontLayout;
using labeltest::Glyph;
using labeltest::Kerning;

namespace {

// A second reading of the description file, written separately in Python: one line per table entry.
const char* const kIndependentParser = R"PY(
import re, sys

def value(line, key):
    at = line.find(key)
    if at < 0:
        return None
    text = line[at + len(key):].split(' ')[0]
    m = re.match(r'\s*([+-]?\d+(\.\d*)?)', text)
    return m.group(1) if m else None

def num(line, key, kind):
    v = value(line, key)
    if v is None:
        return 0
    return int(float(v)) if kind == 'i' else float(v)

data = open(sys.argv[1], 'rb').read().decode('latin-1')
folder = sys.argv[2]
glyphs, kernings, out = {}, {}, []
for line in data.split('\n'):
    if line.startswith('info face'):
        v = value(line, 'padding=')
        if v is not None:
            t, r, b, l = [int(n) for n in line[line.find('padding=') + 8:].split(' ')[0].split(',')]
            out.append('P %d %d %d %d' % (l, t, r, b))
    elif line.startswith('common lineHeight'):
        out.append('H %d' % num(line, 'lineHeight=', 'i'))
    elif line.startswith('page id'):
        q = line.split('"')
        out.append('A ' + folder + (q[1] if len(q) > 2 else line))
    elif line.startswith('chars c'):
        pass
    elif line.startswith('char'):
        gid = num(line, 'id=', 'i')
        glyphs[gid] = 'G %d %g %g %g %g %d %d %d' % (gid, num(line, 'x=', 'f'), num(line, 'y=', 'f'),
            num(line, 'width=', 'f'), num(line, 'height=', 'f'), num(line, 'xoffset=', 'i'),
            num(line, 'yoffset=', 'i'), num(line, 'xadvance=', 'i'))
    elif line.startswith('kerning first'):
        first, second = num(line, 'first=', 'i'), num(line, 'second=', 'i')
        kernings[((first << 16) | (second & 0xFFFF)) & 0xFFFFFFFF] = num(line, 'amount=', 'i')
out += list(glyphs.values())
out += ['K %u %d' % (k, a) for k, a in kernings.items()]
print('\n'.join(sorted(out)))
)PY";

// Splits at line feeds and drops empty lines, so a trailing line feed adds no entry, while a last
// line without one is still kept.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Runs the script on the font file and collects what it prints. A pipe that cannot be opened and a
// script that prints nothing both give an empty string, which the caller has to rule out. The
// unique_ptr closes the pipe with pclose on each return.
std::string runPython(const std::string& script, const std::string& fnt, const std::string& folder) {
    const std::string command = "python3 '" + script + "' '" + fnt + "' '" + folder + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return "";
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        out.append(buffer, n);
    return out;
}

// The same one-line-per-entry form from the parsed configuration.
std::vector<std::string> tables(CCBMFontConfiguration* config) {
    std::vector<std::string> out;
    char text[256];
    const ccBMFontPadding& p = config->getPadding();
    // Left, top, right, bottom is the order the Python script prints, after it has reordered the
    // file's top, right, bottom, left. Both sides must change together.
    std::snprintf(text, sizeof text, "P %d %d %d %d", p.left, p.top, p.right, p.bottom);
    out.push_back(text);
    out.push_back("H " + std::to_string(config->getCommonHeight()));
    out.push_back(std::string("A ") + config->getAtlasName());
    for (const auto& entry : config->getGlyphs()) {
        const ccBMFontGlyph& g = entry.second;
        std::snprintf(text, sizeof text, "G %u %g %g %g %g %d %d %d", g.id, g.rect.origin.x, g.rect.origin.y,
                      g.rect.size.width, g.rect.size.height, g.xOffset, g.yOffset, g.xAdvance);
        out.push_back(text);
        EXPECT_EQ(entry.first, g.id);
        // Each glyph id must be in the character set; with the equal sizes checked below, the set
        // holds exactly the glyph ids and nothing else.
        EXPECT_EQ(1u, config->getCharacterSet()->count(g.id));
    }
    for (const auto& entry : config->getKerningTable()) {
        std::snprintf(text, sizeof text, "K %u %d", entry.first, entry.second);
        out.push_back(text);
    }
    EXPECT_EQ(config->getGlyphs().size(), config->getCharacterSet()->size());
    // The script sorts its lines as well, so the comparison does not depend on the iteration order
    // of either side's tables.
    std::sort(out.begin(), out.end());
    return out;
}

// dir is declared first and so destroyed last, after the objects that use paths inside it.
class BMFontConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.reset(new filestest::FileUtilsScope(dir.path() + "res/", dir.path() + "writable/"));
        filestest::makeDirs(dir.path() + "res/ui");
        script = dir.file("parse_fnt.py");
        filestest::writeFile(script, std::string(kIndependentParser));
    }
    void TearDown() override {
        // The cache outlives a single test, so without this a later test loading the same name
        // could get a configuration from a folder that is gone.
        FNTConfigRemoveCache();
        files.reset();
    }
    // Returns the full path, which the Python script needs; the engine is given the name relative
    // to res/.
    std::string write(const std::string& name, const std::string& text) {
        filestest::writeFile(dir.path() + "res/" + name, text);
        return dir.path() + "res/" + name;
    }

    filestest::TempDir dir;
    std::unique_ptr<filestest::FileUtilsScope> files;
    std::string script;
};

// A font of many glyphs with irregular metrics and kerning pairs, including duplicates and negative values.
FontLayout irregularFont(const std::string& lineEnd) {
    FontLayout f = labeltest::simpleFont();
    f.lineHeight = 37;
    f.page = "pages/big.png";
    f.lineEnd = lineEnd;
    // A fixed seed and wrapping unsigned arithmetic give the same font on each run, so a failure
    // can be repeated. The shift drops the low bits, which repeat with short periods in this kind
    // of generator.
    unsigned int seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned int>(range));
    };
    for (Glyph& g : f.glyphs) {
        // next(9) yields 0 to 8, so the offset runs from -4 to 4 and covers both signs.
        g.xoffset = next(9) - 4;
        g.yoffset = next(30) - 10;
        g.xadvance = next(20);
    }
    for (int i = 0; i < 40; ++i) {
        // Braced initialisation evaluates its items from left to right, so the three next() calls
        // keep a fixed order and the generated pairs do not vary between compilers. The same pair
        // may come up more than once.
        f.kernings.push_back(Kerning{'A' + next(26), 'a' + next(26), next(11) - 5});
    }
    // Redefinitions: the later line wins.
    f.glyphs.push_back(Glyph{'A', 1, 2, 3, 4, 5, 6, 7});
    f.kernings.push_back(Kerning{'A', 'V', -3});
    f.kernings.push_back(Kerning{'A', 'V', -4});
    // Ids beyond 16 bits and negative pair members.
    f.glyphs.push_back(Glyph{0x1F600, 100, 100, 20, 20, -3, 2, 22});
    // The key takes the low 16 bits of each member: -1 gives 0xFFFF and 0x12345 gives 0x2345, so
    // the entry is stored under 0xFFFF2345. The Python script masks in the same way.
    f.kernings.push_back(Kerning{-1, 0x12345, 7});
    return f;
}

TEST_F(BMFontConfigurationTest, TablesMatchAnIndependentReadingOfTheSameFile) {
    for (const char* lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd[0] == '\r' ? "CRLF" : "LF");
        const FontLayout layout = irregularFont(lineEnd);
        const std::string path = write("ui/irregular.fnt", labeltest::fntText(layout));

        CCBMFontConfiguration* config = CCBMFontConfiguration::create("ui/irregular.fnt");
        ASSERT_NE(nullptr, config);
        const std::vector<std::string> mine = tables(config);
        // The folder is passed separately because the atlas name is the font's own folder plus the
        // page name, here ui/pages/big.png.
        const std::vector<std::string> theirs = lines(runPython(script, path, "ui/"));
        // Stops the test when Python is missing or the script fails, with a clearer message than a
        // long mismatch of the two lists.
        ASSERT_GT(theirs.size(), 100u) << "the Python reader produced too little";
        EXPECT_EQ(theirs, mine);
        FNTConfigRemoveCache();
    }
}

TEST_F(BMFontConfigurationTest, ReadsTheDocumentedLineForms) {
    // The padding values are all different so that a mix-up of sides shows. The last line has no
    // line feed, and its kerning entry must be read all the same.
    write("ui/big.fnt",
          "info face=Arial size=32 bold=0 padding=1,2,3,4 spacing=1,1\n"
          "common lineHeight=26 base=20 scaleW=256 scaleH=256 pages=1\n"
          "page id=0 file=\"fonts/big.png\"\n"
          "chars count=95\n"
          "char id=65 x=2 y=3 width=10 height=12 xoffset=-1 yoffset=4 xadvance=9 page=0 chnl=15\n"
          "kerning first=65 second=86 amount=-2");
    CCBMFontConfiguration* config = FNTConfigLoadFile("ui/big.fnt");
    ASSERT_NE(nullptr, config);

    EXPECT_EQ(1, config->getPadding().top);
    EXPECT_EQ(2, config->getPadding().right);
    EXPECT_EQ(3, config->getPadding().bottom);
    EXPECT_EQ(4, config->getPadding().left);
    EXPECT_EQ(26, config->getCommonHeight());
    EXPECT_STREQ("ui/fonts/big.png", config->getAtlasName());

    // "chars count" is not a glyph: only id 65 is there.
    ASSERT_EQ(1u, config->getGlyphs().size());
    const ccBMFontGlyph* g = config->glyphForId(65);
    ASSERT_NE(nullptr, g);
    EXPECT_TRUE(g->rect.equals(CCRect(2, 3, 10, 12)));
    EXPECT_EQ(-1, g->xOffset);
    EXPECT_EQ(4, g->yOffset);
    EXPECT_EQ(9, g->xAdvance);

    // The first id goes in the upper half of the key: 65 * 65536 + 86 = 4259926. The order
    // matters, so the pair 86, 65 has no entry and reads as 0.
    EXPECT_EQ(-2, config->getKerningTable().at((65u << 16) | 86u));
    EXPECT_EQ(-2, config->kerningAmount(65, 86));
    EXPECT_EQ(0, config->kerningAmount(86, 65));
}

TEST_F(BMFontConfigurationTest, CacheHandsOutOneObjectPerNameUntilPurged) {
    write("a.fnt", labeltest::fntText(labeltest::simpleFont()));
    CCBMFontConfiguration* first = FNTConfigLoadFile("a.fnt");
    ASSERT_NE(nullptr, first);
    // This reference keeps the object alive through the purge. It also keeps its address in use,
    // so the later comparison with the reloaded object cannot fail through reuse of the same
    // memory.
    first->retain();
    EXPECT_EQ(first, FNTConfigLoadFile("a.fnt"));
    // Another spelling of the same file is another entry.
    CCBMFontConfiguration* full = FNTConfigLoadFile((dir.path() + "res/a.fnt").c_str());
    ASSERT_NE(nullptr, full);
    // The cache goes by the name as given, so a relative and a full path to one file produce two
    // separate objects.
    EXPECT_NE(first, full);

    FNTConfigRemoveCache();
    // A holder keeps its configuration working after the purge.
    EXPECT_NE(nullptr, first->glyphForId('A'));
    CCBMFontConfiguration* again = FNTConfigLoadFile("a.fnt");
    EXPECT_NE(first, again);
    first->release();

    // A file that cannot be read is not cached.
    EXPECT_EQ(nullptr, FNTConfigLoadFile("missing.fnt"));
    // The same name must load once the file exists, which shows that the failed attempt left no
    // entry behind.
    write("missing.fnt", labeltest::fntText(labeltest::simpleFont()));
    EXPECT_NE(nullptr, FNTConfigLoadFile("missing.fnt"));
    EXPECT_EQ(nullptr, FNTConfigLoadFile(nullptr));
}

// Outside data: nothing may crash; what each case keeps is checked where it matters.
TEST_F(BMFontConfigurationTest, MalformedFilesParseWithoutCrashing) {
    std::string huge(200000, 'x');
    struct Case {
        const char* name;
        std::string text;
        int glyphs;        // expected glyph count, -1 = unchecked
        const char* atlas; // expected atlas name, null = unchecked
    };
    // The zero-byte case passes its length, 18 + 1 + 10 = 29, because a string built from the bare
    // literal would end at the zero and leave out id 67. A line that begins with char counts as a
    // glyph even without usable values, but chars count does not. A page name that is absolute or
    // climbs out of the folder leaves the atlas name empty, and with several pages the last one
    // wins.
    const std::vector<Case> cases = {
        {"empty", "", 0, ""},
        {"only line feeds", "\n\n\n\r\n", 0, ""},
        {"binary", "\x01\xff\xfe char id=\x80\x90", -1, nullptr},
        {"zero byte stops the text", std::string("char id=66 width=4\0char id=67", 29), 1, nullptr},
        {"truncated char line", "char id=65 x=1 y=", 1, nullptr},
        {"keys without values", "char id= x= y= width= height= xoffset= yoffset= xadvance=", 1, nullptr},
        {"not numbers", "char id=A x=b y=c width=d height=e xoffset=f yoffset=g xadvance=h", 1, nullptr},
        {"out of range",
         "char id=99999999999999 x=1e39 y=-1e39 width=nan height=inf xoffset=99999 yoffset=-99999 "
         "xadvance=4294967296",
         1, nullptr},
        {"negative id", "char id=-1 width=3", 1, nullptr},
        {"huge line", "char id=70 " + huge + " xadvance=3", 1, nullptr},
        {"padding cut short", "info face=x padding=1,2", 0, nullptr},
        {"padding garbage", "info face=x padding=,,,", 0, nullptr},
        {"common without value", "common lineHeight", 0, nullptr},
        {"kerning overflow", "kerning first=2147483648 second=-2147483649 amount=99999999999", 0, nullptr},
        {"page without quotes", "page id=0 file=plain.png", 0, "page id=0 file=plain.png"},
        {"page one quote", "page id=0 file=\"open.png", 0, "open.png"},
        {"page empty quotes", "page id=0 file=\"\"", 0, ""},
        {"page absolute", "page id=0 file=\"/etc/passwd\"", 0, ""},
        {"page climbing out", "page id=0 file=\"../../secret.png\"", 0, ""},
        {"many pages", "page id=0 file=\"a.png\"\npage id=1 file=\"b.png\"", 0, "b.png"},
        {"prefix only", "char", 1, nullptr},
        {"chars line", "chars count=3", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("bad.fnt", c.text);
        // The file is rewritten under one name for each case, so this relies on create() reading
        // it afresh instead of going through the cache.
        CCBMFontConfiguration* config = CCBMFontConfiguration::create("bad.fnt");
        ASSERT_NE(nullptr, config);
        if (c.glyphs >= 0) {
            EXPECT_EQ(static_cast<size_t>(c.glyphs), config->getGlyphs().size());
        }
        if (c.atlas) {
            EXPECT_STREQ(c.atlas, config->getAtlasName());
        }
        // This also runs for cases whose glyph count is unchecked. Values such as 1e39, which
        // exceeds the range of a float, nan and inf must not reach a rectangle.
        for (const auto& entry : config->getGlyphs()) {
            const CCRect& r = entry.second.rect;
            EXPECT_TRUE(std::isfinite(r.origin.x) && std::isfinite(r.origin.y) &&
                        std::isfinite(r.size.width) && std::isfinite(r.size.height));
        }
    }
}

TEST_F(BMFontConfigurationTest, OutOfRangeValuesSaturateAndMissingKeysReadZero) {
    write("edge.fnt", "char id=66 x=1e39 width=nan xoffset=99999 yoffset=-99999 xadvance=12\n"
                      "char id=67\n"
                      "kerning first=-1 second=65 amount=5\n");
    CCBMFontConfiguration* config = CCBMFontConfiguration::create("edge.fnt");
    ASSERT_NE(nullptr, config);
    const ccBMFontGlyph* b = config->glyphForId(66);
    ASSERT_NE(nullptr, b);
    // Rectangle values that are not finite as floats become 0, whereas the offsets below are
    // clamped to the ends of the signed 16-bit range, so 99999 gives 32767.
    EXPECT_EQ(0.0f, b->rect.origin.x);
    EXPECT_EQ(0.0f, b->rect.size.width);
    EXPECT_EQ(32767, b->xOffset);
    EXPECT_EQ(-32768, b->yOffset);
    EXPECT_EQ(12, b->xAdvance);
    const ccBMFontGlyph* c = config->glyphForId(67);
    ASSERT_NE(nullptr, c);
    // A line with nothing but an id still makes a glyph, with a zero rectangle and no advance.
    EXPECT_TRUE(c->rect.equals(CCRectZero));
    EXPECT_EQ(0, c->xAdvance);
    // The pair key keeps the low 16 bits of each member.
    EXPECT_EQ(5, config->kerningAmount(0xFFFF, 65));
}

} // namespace
