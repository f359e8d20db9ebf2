#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "cocoa/CCArray.h"
#include "label_nodes/CCLabelAtlas.h"
#include "label_nodes/CCLabelBMFont.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/CCDataFilePath.h"
#include "support/data_file_names.h"
#include "support/label_test_support.h"
#include "support/sprite_test_support.h"
#include "engine/tilemap_parallax_nodes/tmx_test_support.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"
#include "tilemap_parallax_nodes/CCTMXXMLParser.h"

using namespace engine;
using namespace spritetest;
using namespace datafilenames;

namespace {

class DataFilePathTest : public SpriteSceneTest {
protected:
    // A 2 x 2 green picture at the place, made beside or outside the resource folder.
    void picture(const std::string& place) { write(place, png(Picture(2, 2, kGreen))); }
    // A sheet with the frame "x", the plist at the place and its picture beside it.
    void sheet(const std::string& place) {
        using namespace pl;
        write(place, doc(dict(entry("frames", dict(entry("x", dict(entry("frame", str("{{0,0},{2,2}}")))))) +
                              entry("metadata", dict(entry("format", integer(2)))))));
        picture(withExtension(place, ".png"));
    }
};

// One reader of each kind that follows a name found in its file: it makes what the name leads to, writes
// its own file naming it, and reports whether it read it.
struct ReaderKind {
    const char* kind;
    const char* extension;
    std::function<void(const std::string& place)> makeTarget;
    std::function<bool(const std::string& file, const std::string& name)> readsName;
};

class DataFilePathLayoutTest : public DataFilePathTest, public testing::WithParamInterface<FolderLayout> {};

TEST_P(DataFilePathLayoutTest, EveryReaderFollowsNamesThatStayInsideTheResourceFolders) {
    using namespace tmxtest;
    FolderLayoutScope layout(GetParam(), resources().base());
    ASSERT_TRUE(layout.ready());
    const std::vector<ReaderKind> kinds = {
        {"tile map image", ".png", [this](const std::string& p) { picture(p); },
         [this](const std::string& file, const std::string& name) {
             write(file + ".tmx",
                   map("orthogonal", 1, 1, 2, 2,
                       tileset("t", 1, 2, 2, xmlText(name)) + layer("l", 1, 1, std::vector<uint32_t>{1})));
             return CCTMXTiledMap::create((file + ".tmx").c_str()) != nullptr;
         }},
        {"external tileset", ".tsx",
         [this](const std::string& p) {
             write(p, "<tileset name=\"ext\" tilewidth=\"2\" tileheight=\"2\"/>");
         },
         [this](const std::string& file, const std::string& name) {
             write(file + ".tmx", map("orthogonal", 1, 1, 2, 2,
                                      "<tileset firstgid=\"1\" source=\"" + xmlText(name) + "\"/>"));
             CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile((file + ".tmx").c_str());
             return info && info->getTilesets()->count() == 1;
         }},
        {"sprite sheet texture", ".png", [this](const std::string& p) { picture(p); },
         [this](const std::string& file, const std::string& name) {
             using namespace pl;
             const std::string frame = dict(entry("frame", str("{{0,0},{2,2}}")));
             write(file + ".plist",
                   doc(dict(entry("frames", dict(entry(file, frame))) +
                            entry("metadata", dict(entry("format", integer(2)) +
                                                   entry("textureFileName", str(xmlText(name))))))));
             CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile((file + ".plist").c_str());
             return CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(file.c_str()) != nullptr;
         }},
        {"animation sheets", ".plist", [this](const std::string& p) { sheet(p); },
         [this](const std::string& file, const std::string& name) {
             using namespace pl;
             CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
             const std::string properties =
                 dict(entry("format", integer(2)) + entry("spritesheets", array(str(xmlText(name)))));
             write(file + ".plist", doc(dict(entry("properties", properties) + entry("animations", dict()))));
             CCAnimationCache::sharedAnimationCache()->addAnimationsWithFile((file + ".plist").c_str());
             return CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("x") != nullptr;
         }},
        {"bitmap font page", ".png", [this](const std::string& p) { picture(p); },
         [this](const std::string& file, const std::string& name) {
             labeltest::FontLayout font;
             font.page = name;
             font.glyphs = {{65, 0, 0, 2, 2, 0, 0, 2}};
             write(file + ".fnt", labeltest::fntText(font));
             return CCLabelBMFont::create("A", (file + ".fnt").c_str()) != nullptr;
         }},
        {"character map", ".png", [this](const std::string& p) { picture(p); },
         [this](const std::string& file, const std::string& name) {
             using namespace pl;
             write(file + ".plist",
                   doc(dict(entry("textureFilename", str(xmlText(name))) + entry("itemWidth", integer(1)) +
                            entry("itemHeight", integer(2)) + entry("firstChar", integer(48)))));
             return CCLabelAtlas::create("0", (file + ".plist").c_str()) != nullptr;
         }},
    };
    int serial = 0;
    for (const ReaderKind& kind : kinds) {
        for (const NameCase& c : kNames) {
            const std::string name = withExtension(c.name, kind.extension);
            SCOPED_TRACE(std::string(kind.kind) + ": \"" + name + "\"");
            kind.makeTarget(target(name));
            // A file of its own for each case: the readers keep what they read by file name.
            const std::string file = "d/f" + std::to_string(serial++);
            testing::internal::CaptureStdout();
            const bool read = kind.readsName(file, name);
            const std::string log = testing::internal::GetCapturedStdout();
            EXPECT_EQ(read, c.accepted);
            EXPECT_EQ(log.find("refusing the file name \"") != std::string::npos, !c.accepted) << log;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, DataFilePathLayoutTest, testing::ValuesIn(kFolderLayouts), layoutName);

// The resolver alone: where names lead from files named by resource name, by full path inside the
// resource folder and by full path outside every folder, and what the log shows of a refused name.
TEST_F(DataFilePathTest, NamesAreJoinedToTheirFileNormalisedAndCheckedAgainstTheRoots) {
    const std::string res = resources().res("");
    const std::string outside = resources().writeOutside("o/f.plist", "");
    struct Case {
        const char* name;
        std::string referring;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a.png", "d/f.plist", "d/a.png"},
        {"./a.png", "d/f.plist", "d/./a.png"}, // names without ".." stay as they were written
        {"../t/a.png", "d/f.plist", "t/a.png"},
        {"a/./b/../c.png", "d/f.plist", "d/a/c.png"},
        {"x/../../a.png", "d/f.plist", "a.png"},
        {"x/../../../a.png", "d/f.plist", ""},
        {"../a.png", "f.plist", ""},
        {"..", "d/e/f.plist", ""},
        {"x/..", "d/f.plist", ""},
        {"../", "d/e/f.plist", ""},
        {"../t/a.png", res + "d/f.plist", res + "t/a.png"},
        {"../../t/a.png", res + "d/e/f.plist", res + "t/a.png"},
        {"x/../../a.png", res + "d/f.plist", res + "a.png"},
        {"x/../../../a.png", res + "d/f.plist", ""},
        {"../../../a.png", res + "d/e/f.plist", ""},
        {"../../writable/a.png", res + "d/f.plist", ccNormalisePath(resources().res("../writable/a.png"))},
        // Outside every root a name may still go where names without ".." go: below its file's folder.
        {"x/../a.png", outside, ccNormalisePath(outside + "/../a.png")},
        {"../a.png", outside, ""},
        {"../t/a.png", "", ""},
        {"t/../a.png", "", "a.png"},
        {"/etc/passwd", "d/f.plist", ""},
        {"", "d/f.plist", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.referring);
        EXPECT_EQ(ccDataFilePath(c.name, c.referring.c_str()), c.expected);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(ccDataFilePath("a\nrefusing the file name \"x\".png", "d/f.plist"), "");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(
        log.find("refusing the file name \"a\\x0arefusing the file name \"x\".png\" found in d/f.plist\n"),
        std::string::npos)
        << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "a control character cannot start a line of its own";

    // A search path elsewhere is a root of its own.
    const std::string elsewhere = resources().writeOutside("pack/p.png", "");
    CCFileUtils::sharedFileUtils()->addSearchPath(ccNormalisePath(elsewhere + "/..").c_str());
    EXPECT_EQ(ccDataFilePath("../../pack/p.png", (res + "d/f.plist").c_str()), elsewhere);
    EXPECT_EQ(ccDataFilePath("../../pack/../p.png", (res + "d/f.plist").c_str()), "");
    // Through a link that leaves the folder, ".." is taken by the text: what is returned is what was
    // checked, not where the link leads.
    ASSERT_EQ(::symlink(ccNormalisePath(elsewhere + "/..").c_str(), (res + "link").c_str()), 0);
    EXPECT_EQ(ccDataFilePath("../link/../x.png", (res + "d/f.plist").c_str()), res + "x.png");
}

// A map may name a tile set in a sibling of the resource folder when that sibling is a search path,
// however the search path is written.
TEST_F(DataFilePathTest, MapNamesATilesetBesideTheResourceFolderThroughASearchPath) {
    resources().writeOutside("shared/x.tsx", "<tileset name=\"x\" tilewidth=\"2\" tileheight=\"2\"/>");
    write("maps/level.tmx",
          tmxtest::map("orthogonal", 1, 1, 2, 2, "<tileset firstgid=\"1\" source=\"../../shared/x.tsx\"/>"));
    const std::pair<const char*, bool> cases[] = {
        {"../shared", true},
        {"maps/../../shared/", true},
        {"shared", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        CCFileUtils::sharedFileUtils()->setSearchPaths({c.first});
        testing::internal::CaptureStdout();
        CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile("maps/level.tmx");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(info && info->getTilesets()->count() == 1, c.second);
        EXPECT_EQ(log.find("refusing the file name \"../../shared/x.tsx\"") != std::string::npos, !c.second)
            << log;
    }
}

TEST(NormalisePathTest, CollapsesDotsAndSlashesLexically) {
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/../c", "a/c"},
        {"./a//b/./c", "a/b/c"},
        {"a/..", ""},
        {"../a", "../a"},
        {"a/../../b", "../b"},
        {"/a/../../b", "/b"},
        {"/a/./b/", "/a/b"},
        {"//", "/"},
        {"..", ".."},
        {"a/b/../../..", ".."},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ccNormalisePath(c.first), c.second) << c.first;
    }
}

// A map in a folder of its own draws its tile sets from sibling folders, as map editors write them.
TEST_F(DataFilePathTest, MapDrawsItsTilesetFromASiblingFolder) {
    using namespace tmxtest;
    Picture tiles(64, 32, kRed);
    tiles.fill(32, 0, 32, 32, kGreen);
    write("tiles/t.png", png(tiles));
    write("maps/m.tmx",
          map("orthogonal", 2, 1, 32, 32,
              tileset("t", 1, 32, 32, "../tiles/t.png") + layer("l", 2, 1, std::vector<uint32_t>{2, 1})));
    CCTMXTiledMap* m = CCTMXTiledMap::create("maps/m.tmx");
    ASSERT_NE(m, nullptr);
    scene->addChild(m);
    frame();
    EXPECT_EQ(at(16, 16), kGreen);
    EXPECT_EQ(at(48, 16), kRed);
    EXPECT_EQ(at(80, 16), kClear);

    // A tileset file in a sibling folder names its image from its own folder.
    write("sets/s.tsx", "<tileset name=\"s\" tilewidth=\"32\" tileheight=\"32\"><image source=\"b.png\"/>"
                        "</tileset>");
    write("sets/b.png", png(Picture(32, 32, kBlue)));
    write("maps/e.tmx", map("orthogonal", 1, 1, 32, 32,
                            "<tileset firstgid=\"1\" source=\"../sets/s.tsx\"/>" +
                                layer("l", 1, 1, std::vector<uint32_t>{1})));
    CCTMXTiledMap* e = CCTMXTiledMap::create("maps/e.tmx");
    ASSERT_NE(e, nullptr);
    e->setPosition(CCPoint(0, 64));
    scene->addChild(e);
    frame();
    EXPECT_EQ(at(16, 80), kBlue);
}

} // namespace
