/*
 * Loads sprite sheets written as property-list text into the shared frame cache and checks the
 * frames that come out. Except in the copy test, which builds its frame directly, a test writes
 * images and plist text through the resource helper, has the cache load the sheet by name, and
 * looks frames up by name. The frame cache and the texture cache are shared objects, so the order
 * of steps matters: a sheet loaded by name is not read again until that name is forgotten. Texture
 * checks compare pointers, which proves that a frame uses the very object held by the texture
 * cache.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "support/gl_test_support.h"
#include "support/sprite_test_support.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/CCDataFilePath.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace engine;
using namespace spritetest;
using spritetest::pl::array;
using spritetest::pl::boolean;
using spritetest::pl::dict;
using spritetest::pl::doc;
using spritetest::pl::entry;
using spritetest::pl::integer;
using spritetest::pl::real;
using spritetest::pl::str;

namespace {

// Uses non-fatal checks, so one call can report several wrong components. A failure is reported at
// these lines and not at the caller's; inside a loop, SCOPED_TRACE tells the cases apart.
void expectRect(const CCRect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

// Adds the shared frame cache and a sheet image writer to the resource fixture. The quadrant image
// is 64 x 64, large enough for the small frame rects used with it.
class SpriteFrameCacheTest : public ResourceGLTest {
protected:
    void SetUp() override {
        ResourceGLTest::SetUp();
        cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    }

    // A 64 x 64 sheet image.
    std::string sheetImage(const std::string& name) { return res->write(name, png(quadrants(64, 64))); }

    // Borrowed from the singleton and not released here. It is fetched again for each test,
    // because GoogleTest builds a new fixture object per test.
    CCSpriteFrameCache* cache = nullptr;
};

// Wraps already serialized entries into a complete sheet. Both string arguments are pasted in as
// they are, so several entries can be joined with + before the call, and the empty default adds
// nothing to the metadata. Unless extraMetadata carries a textureFileName, the cache has to derive
// the image from the plist's own name.
std::string sheet(int format, const std::string& frames, const std::string& extraMetadata = "") {
    return doc(dict(entry("frames", dict(frames)) +
                    entry("metadata", dict(entry("format", integer(format)) + extraMetadata))));
}

TEST_F(SpriteFrameCacheTest, EachSheetFormatGivesItsFramesInPixelsAndPoints) {
    sheetImage("s0.png");
    sheetImage("s1.png");
    sheetImage("s2.png");
    sheetImage("s3.png");
    // Format 0 spells out each number under its own key. The width is negative on purpose: -14
    // must come back as 14.
    res->write("s0.plist",
               sheet(0, entry("zero.png", dict(entry("x", real("1")) + entry("y", real("2")) +
                                               entry("width", real("10")) + entry("height", real("12")) +
                                               entry("offsetX", real("-1.5")) + entry("offsetY", real("2")) +
                                               entry("originalWidth", integer(-14)) +
                                               entry("originalHeight", integer(16))))));
    // The rotated flag is set here although format 1 has to ignore it; the check on this frame
    // further down depends on it being true.
    res->write("s1.plist",
               sheet(1, entry("one.png",
                              dict(entry("frame", str("{{3,4},{20,10}}")) + entry("offset", str("{1,-2}")) +
                                   entry("sourceSize", str("{24,14}")) + entry("rotated", boolean(true))))));
    res->write("s2.plist",
               sheet(2, entry("two.png",
                              dict(entry("frame", str("{{5,6},{8,16}}")) + entry("offset", str("{0,0}")) +
                                   entry("sourceSize", str("{8,16}")) + entry("rotated", boolean(true))))));
    // The 99 x 99 in textureRect disagrees with spriteSize on purpose. If the size were read from
    // the wrong key, the frame would come out 99 x 99 and not 7 x 9.
    res->write("s3.plist", sheet(3, entry("three.png", dict(entry("spriteSize", str("{7,9}")) +
                                                            entry("spriteOffset", str("{1,1}")) +
                                                            entry("spriteSourceSize", str("{11,13}")) +
                                                            entry("textureRect", str("{{30,31},{99,99}}")) +
                                                            entry("textureRotated", boolean(false))))));
    for (const char* plist : {"s0.plist", "s1.plist", "s2.plist", "s3.plist"}) {
        cache->addSpriteFramesWithFile(plist);
        EXPECT_TRUE(cache->isLoadedFile(plist)) << plist;
    }

    CCSpriteFrame* zero = cache->spriteFrameByName("zero.png");
    ASSERT_NE(zero, nullptr);
    expectRect(zero->getRectInPixels(), 1, 2, 10, 12);
    EXPECT_FLOAT_EQ(zero->getOffsetInPixels().x, -1.5f);
    EXPECT_FLOAT_EQ(zero->getOriginalSizeInPixels().width, 14.0f) << "absolute value of originalWidth";
    EXPECT_FLOAT_EQ(zero->getOriginalSizeInPixels().height, 16.0f);
    EXPECT_FALSE(zero->isRotated());
    EXPECT_EQ(zero->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey("s0.png"));

    CCSpriteFrame* one = cache->spriteFrameByName("one.png");
    ASSERT_NE(one, nullptr);
    expectRect(one->getRect(), 3, 4, 20, 10);
    EXPECT_FLOAT_EQ(one->getOffset().y, -2.0f);
    EXPECT_FLOAT_EQ(one->getOriginalSize().width, 24.0f);
    EXPECT_FALSE(one->isRotated()) << "format 1 is never rotated";

    CCSpriteFrame* two = cache->spriteFrameByName("two.png");
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->isRotated());
    // The rect keeps the size written in the sheet, 8 x 16. Rotation is carried by the flag alone
    // and does not swap width and height here.
    expectRect(two->getRect(), 5, 6, 8, 16);

    CCSpriteFrame* three = cache->spriteFrameByName("three.png");
    ASSERT_NE(three, nullptr);
    expectRect(three->getRect(), 30, 31, 7, 9); // size from spriteSize, origin from textureRect
    EXPECT_FLOAT_EQ(three->getOffset().x, 1.0f);
    EXPECT_FLOAT_EQ(three->getOriginalSize().height, 13.0f);
    EXPECT_EQ(three->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey("s3.png"));
}

// Sheet values are pixels, and points are pixels divided by the factor. With a factor of 2, the 64
// x 32 frame measures 32 x 16 points and the x offset of 4 becomes 2.
TEST_F(SpriteFrameCacheTest, ContentScaleFactorDividesPointValues) {
    // Set before the sheet is loaded, so the frame is created with the factor already at 2.
    CCDirector::sharedDirector()->setContentScaleFactor(2.0f);
    sheetImage("hd.png");
    res->write("hd.plist", sheet(1, entry("f", dict(entry("frame", str("{{0,0},{64,32}}")) +
                                                    entry("offset", str("{4,2}")) +
                                                    entry("sourceSize", str("{64,32}"))))));
    cache->addSpriteFramesWithFile("hd.plist");
    CCSpriteFrame* f = cache->spriteFrameByName("f");
    ASSERT_NE(f, nullptr);
    expectRect(f->getRect(), 0, 0, 32, 16);
    expectRect(f->getRectInPixels(), 0, 0, 64, 32);
    EXPECT_FLOAT_EQ(f->getOffset().x, 2.0f);
    EXPECT_FLOAT_EQ(f->getOriginalSize().width, 32.0f);

    // The setters keep both units in step; the original-size setters only their own.
    f->setRect(CCRect(1, 1, 2, 2));
    // Points to pixels multiplies by the factor: origin (1,1) and size 2 x 2 become (2,2) and 4 x
    // 4.
    expectRect(f->getRectInPixels(), 2, 2, 4, 4);
    f->setOffsetInPixels(CCPoint(6, 8));
    // The other direction divides: a y offset of 8 pixels is 4 points.
    EXPECT_FLOAT_EQ(f->getOffset().y, 4.0f);
    f->setOriginalSize(CCSize(5, 5));
    // Still the 64 from the sheet. Had the setter kept both units in step, 5 points would have
    // given 10 pixels.
    EXPECT_FLOAT_EQ(f->getOriginalSizeInPixels().width, 64.0f);
}

// The four images have different widths, 8, 16, 4 and 2 pixels, so the width alone shows which
// image a frame was given.
TEST_F(SpriteFrameCacheTest, TexturePathComesFromMetadataBesideThePlistElseFromThePlistName) {
    res->write("ui/art/pack.png", png(quadrants(8, 8)));
    res->write("ui/atlas.png", png(quadrants(16, 16)));
    res->write("sheet.png", png(quadrants(4, 4)));
    res->write("ui.v2/plain.png", png(quadrants(2, 2)));
    // The texture name is resolved against the plist's folder: art/pack.png named in ui/a.plist
    // means ui/art/pack.png.
    res->write("ui/a.plist", sheet(1, entry("a", dict()), entry("textureFileName", str("art/pack.png"))));
    // With no metadata at all the extension is replaced, so ui/atlas.plist leads to ui/atlas.png,
    // and the frame must still load without a format.
    res->write("ui/atlas.plist", doc(dict(entry("frames", dict(entry("b", dict()))))));
    res->write("sheet", doc(dict(entry("frames", dict(entry("c", dict()))))));
    // The dot in the folder name is not an extension. Cutting the path at its last dot would give
    // ui.png; the expected result is ui.v2/plain.png.
    res->write("ui.v2/plain", doc(dict(entry("frames", dict(entry("d", dict()))))));

    cache->addSpriteFramesWithFile("ui/a.plist");
    cache->addSpriteFramesWithFile("ui/atlas.plist");
    cache->addSpriteFramesWithFile("sheet");
    cache->addSpriteFramesWithFile("ui.v2/plain");

    CCTextureCache* textures = CCTextureCache::sharedTextureCache();
    const struct {
        const char* frame;
        const char* texture;
        unsigned int width;
    } cases[] = {{"a", "ui/art/pack.png", 8},
                 {"b", "ui/atlas.png", 16},
                 {"c", "sheet.png", 4},
                 {"d", "ui.v2/plain.png", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        CCSpriteFrame* frame = cache->spriteFrameByName(c.frame);
        ASSERT_NE(frame, nullptr);
        // Has to be a fatal check, since the texture is dereferenced below. A failure ends the
        // whole test, including the remaining cases.
        ASSERT_NE(frame->getTexture(), nullptr);
        EXPECT_EQ(frame->getTexture(), textures->textureForKey(c.texture));
        EXPECT_EQ(frame->getTexture()->getPixelsWide(), c.width);
    }
}

TEST_F(SpriteFrameCacheTest, NamesFromTheSheetCannotLeaveTheResourceFolders) {
    // Real images wait at each place an unchecked name would reach.
    const std::string outside = res->writeOutside("outside.png", png(quadrants(4, 4)));
    res->write("inside.png", png(quadrants(4, 4)));
    // The sheet lies one folder down, in sheets/, so two steps up already leave the resource
    // folder. In "sub/../../../outside.png" the first step up only cancels sub and the other two
    // climb out. The bare ".." and "x/.." end on a folder and not on an image.
    const std::string names[] = {"../../outside.png",  outside, "sub/../../../outside.png", "..", "x/..",
                                 "./../../outside.png"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Starts each name with no frames cached, so a frame "x" left by an earlier name cannot be
        // mistaken for this one's result.
        cache->removeSpriteFrames();
        res->write("sheets/x.plist", sheet(1, entry("x", dict()), entry("textureFileName", str(name))));
        cache->addSpriteFramesWithFile("sheets/x.plist");
        EXPECT_EQ(cache->spriteFrameByName("x"), nullptr);
        EXPECT_FALSE(cache->isLoadedFile("sheets/x.plist")) << "a later call may try again";
    }
    // Climbing back into the resource folder is fine.
    res->write("sheets/x.plist",
               sheet(1, entry("x", dict()), entry("textureFileName", str("../inside.png"))));
    // From sheets/, "../inside.png" lands on inside.png in the resource folder. This also depends
    // on the refused loads above not being remembered: otherwise the call would read nothing and
    // "x" would stay missing.
    cache->addSpriteFramesWithFile("sheets/x.plist");
    EXPECT_NE(cache->spriteFrameByName("x"), nullptr);
    // The path helper by itself: the name is joined to the folder of the second argument, a null
    // second argument leaves the name as it is, and an empty or null name gives an empty string.
    // In "a..b.png" the two dots are part of a file name and not a step up, so the name is
    // accepted.
    EXPECT_EQ(ccDataFilePath("a/b.png", "sheets/x.plist"), "sheets/a/b.png");
    EXPECT_EQ(ccDataFilePath("b.png", nullptr), "b.png");
    EXPECT_EQ(ccDataFilePath("", "x.plist"), "");
    EXPECT_EQ(ccDataFilePath(nullptr, "x.plist"), "");
    EXPECT_EQ(ccDataFilePath("a..b.png", "/abs/x.plist"), "/abs/a..b.png");
}

TEST_F(SpriteFrameCacheTest, LoadingBehaviourAndRemoval) {
    sheetImage("s.png");
    sheetImage("other.png");
    const std::string frames = entry("a", dict(entry("frame", str("{{0,0},{4,4}}")))) +
                               entry("b", dict(entry("frame", str("{{4,0},{4,4}}"))));
    const std::string path = res->write("s.plist", sheet(2, frames));
    cache->addSpriteFramesWithFile("s.plist");
    CCSpriteFrame* a = cache->spriteFrameByName("a");
    ASSERT_NE(a, nullptr);

    // By name the sheet is read once; rewriting it changes nothing until the name is forgotten.
    res->write("s.plist", sheet(2, entry("late", dict())));
    cache->addSpriteFramesWithFile("s.plist");
    EXPECT_EQ(cache->spriteFrameByName("late"), nullptr);

    // With a texture it is read every time, skipping names already cached.
    res->write("s.plist", sheet(2, frames + entry("c", dict())));
    CCTexture2D* other = CCTextureCache::sharedTextureCache()->addImage("other.png");
    cache->addSpriteFramesWithFile("s.plist", other);
    EXPECT_EQ(cache->spriteFrameByName("a"), a) << "the frame loaded first stays";
    ASSERT_NE(cache->spriteFrameByName("c"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("c")->getTexture(), other);
    // The sheet was loaded as "s.plist"; the path returned by write is not recognised as that same
    // sheet.
    EXPECT_FALSE(cache->isLoadedFile(path.c_str()));
    cache->addSpriteFramesWithFile("s.plist", "missing.png"); // a texture that does not load: nothing

    // Frames held elsewhere survive removeUnusedSpriteFrames.
    a->retain();
    // Drops frames that nobody but the cache holds. Here "a" survives through the extra retain,
    // while "b" and also "c", which was using the other texture, go.
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(cache->spriteFrameByName("a"), a);
    EXPECT_EQ(cache->spriteFrameByName("b"), nullptr);
    EXPECT_FALSE(cache->isLoadedFile("s.plist")) << "something went: the loaded names are forgotten";
    a->release();

    // The name was forgotten, so the file is read again: "b" and "c" return, now with the sheet's
    // own s.png, and "a" is still the first object.
    cache->addSpriteFramesWithFile("s.plist");
    ASSERT_NE(cache->spriteFrameByName("b"), nullptr);
    cache->addSpriteFrame(CCSpriteFrame::createWithTexture(other, CCRect(0, 0, 1, 1)), "d");
    // Takes "d" alone. "c" was on this texture earlier, but it was dropped as unused and reloaded
    // with s.png, which is why it is expected to remain.
    cache->removeSpriteFramesFromTexture(other);
    EXPECT_EQ(cache->spriteFrameByName("d"), nullptr);
    EXPECT_NE(cache->spriteFrameByName("b"), nullptr);
    EXPECT_NE(cache->spriteFrameByName("c"), nullptr);

    cache->removeSpriteFramesFromFile("s.plist");
    EXPECT_EQ(cache->spriteFrameByName("a"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("b"), nullptr);
    EXPECT_FALSE(cache->isLoadedFile("s.plist"));

    cache->addSpriteFrame(CCSpriteFrame::create("s.png", CCRect(0, 0, 2, 2)), "code");
    CCSpriteFrame* code = cache->spriteFrameByName("code");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey("s.png"))
        << "a frame named by file loads its texture on demand";
    // A null name must be tolerated here and in the lookup at the end, which gives null.
    cache->removeSpriteFrameByName(nullptr);
    cache->removeSpriteFrameByName("code");
    EXPECT_EQ(cache->spriteFrameByName("code"), nullptr);
    cache->removeSpriteFrames();
    EXPECT_EQ(cache->spriteFrameByName(nullptr), nullptr);
}

TEST_F(SpriteFrameCacheTest, AliasesOfFormat3) {
    sheetImage("al.png");
    // The third alias is a dictionary and not a string. It has to be skipped without ending the
    // list, which the later check of "h3" proves.
    res->write(
        "al.plist",
        sheet(3, entry("hero", dict(entry("spriteSize", str("{4,4}")) +
                                    entry("aliases", array(str("h1") + str("h2") + dict() + str("h3")))))));
    cache->addSpriteFramesWithFile("al.plist");
    CCSpriteFrame* hero = cache->spriteFrameByName("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(cache->spriteFrameByName("h1"), hero);
    EXPECT_EQ(cache->spriteFrameByName("h3"), hero);

    // Removing by alias removes the frame it stands for: "h1" takes "hero" with it, so "h2" then
    // points at a name that is no longer cached.
    cache->removeSpriteFrameByName("h1");
    EXPECT_EQ(cache->spriteFrameByName("h1"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("hero"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("h2"), nullptr) << "the other aliases remain but resolve to nothing";
}

TEST_F(SpriteFrameCacheTest, CopiedFrameKeepsGeometryAndTexture) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(sheetImage("c.png").c_str());
    // The numbers 1 to 8 are all different, so a field copied into the wrong place shows up.
    CCSpriteFrame* frame =
        CCSpriteFrame::createWithTexture(texture, CCRect(1, 2, 3, 4), true, CCPoint(5, 6), CCSize(7, 8));
    // The copy belongs to the caller, hence the release at the end; the frame itself comes from a
    // create function and is not released here.
    CCSpriteFrame* copy = static_cast<CCSpriteFrame*>(frame->copy());
    EXPECT_EQ(copy->getTexture(), texture);
    EXPECT_TRUE(copy->isRotated());
    expectRect(copy->getRectInPixels(), 1, 2, 3, 4);
    EXPECT_FLOAT_EQ(copy->getOffsetInPixels().y, 6.0f);
    EXPECT_FLOAT_EQ(copy->getOriginalSizeInPixels().width, 7.0f);
    copy->release();
}

// Sheets are outside data: none of these may crash, and what loads must be usable by a sprite.
TEST_F(SpriteFrameCacheTest, MalformedSheetsTable) {
    // Matches the name derived from m.plist, so a case that expects no frames cannot pass merely
    // because its image is missing.
    sheetImage("m.png");
    const std::string longName(100000, 'n');
    std::string manyFrames;
    for (int i = 0; i < 3000; ++i) {
        manyFrames += entry("f" + std::to_string(i), dict(entry("frame", str("{{0,0},{2,2}}"))));
    }
    // Wraps a string in 400 nested dictionaries. The outermost key would read as an ordinary frame
    // entry, so the expected count of 0 comes from the depth.
    std::string deep = str("x");
    for (int i = 0; i < 400; ++i) {
        deep = dict(entry("k", deep));
    }
    const std::string full = sheet(2, entry("ok", dict(entry("frame", str("{{0,0},{8,8}}")))));
    // The expected counts follow a pattern: an unreadable file, an unusable "frames" value or an
    // unknown format gives 0, while bad or missing values inside a frame entry still give a frame.
    // Of the two wrapping formats, 4294967298 is 2^32 + 2 and -4294967295 is 1 - 2^32, so cutting
    // them to 32 bits would turn them into the valid formats 2 and 1.
    const struct {
        const char* what;
        std::string text;
        int frames; // frames expected afterwards
    } cases[] = {
        {"empty file", "", 0},
        {"truncated", full.substr(0, full.size() / 2), 0},
        {"not xml", "\x89PNG\r\n\x1a\n garbage", 0},
        {"root is an array", doc(array(str("frames"))), 0},
        {"no frames", doc(dict(entry("metadata", dict(entry("format", integer(2)))))), 0},
        {"frames is a string", doc(dict(entry("frames", str("x")))), 0},
        {"frames is an array", doc(dict(entry("frames", array(dict())))), 0},
        {"metadata is an array",
         doc(dict(entry("frames", dict(entry("a", dict()))) + entry("metadata", array()))), 1},
        {"format 4", sheet(4, entry("a", dict())), 0},
        {"format -1", sheet(-1, entry("a", dict())), 0},
        {"format huge",
         doc(dict(entry("frames", dict(entry("a", dict()))) +
                  entry("metadata", dict(entry("format", "<integer>99999999999</integer>"))))),
         0},
        // Formats past int's range hold at its limits instead of wrapping onto 2 and 1.
        {"format 2 past 32 bits",
         doc(dict(entry("frames", dict(entry("a", dict()))) +
                  entry("metadata", dict(entry("format", "<integer>4294967298</integer>"))))),
         0},
        {"format 1 below 32 bits",
         doc(dict(entry("frames", dict(entry("a", dict()))) +
                  entry("metadata", dict(entry("format", "<integer>-4294967295</integer>"))))),
         0},
        {"frame entry is a string", sheet(1, entry("a", str("{{0,0},{1,1}}"))), 1},
        {"frame entry is an array", sheet(2, entry("a", array(str("x")))), 1},
        {"missing keys", sheet(3, entry("a", dict())), 1},
        {"values of the wrong kind",
         sheet(2, entry("a", dict(entry("frame", dict()) + entry("rotated", array())))), 1},
        {"garbage geometry",
         sheet(1, entry("a", dict(entry("frame", str("{{nan,inf},{-1e39,1e39}}")) +
                                  entry("offset", str("{{{")) + entry("sourceSize", str("}1,2{"))))),
         1},
        {"format 0 extremes",
         sheet(0,
               entry("a", dict(entry("originalWidth", integer(-2147483647 - 1)) +
                               entry("originalHeight", str("99999999999999")) + entry("width", str("x"))))),
         1},
        {"aliases not an array", sheet(3, entry("a", dict(entry("aliases", str("b"))))), 1},
        {"textureFileName is a dict", sheet(1, entry("a", dict()), entry("textureFileName", dict())), 1},
        {"very long frame name", sheet(1, entry(longName, dict())), 1},
        {"3000 frames", sheet(1, manyFrames), 3000},
        {"deep nesting", doc(dict(entry("frames", deep))), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cache->removeSpriteFrames();
        res->write("m.plist", c.text);
        // Takes each text through both ways of loading, by name and with a texture, and through
        // removal by file, which also has to cope with malformed content. The last load puts back
        // what the removal took, so there is something to count.
        cache->addSpriteFramesWithFile("m.plist");
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("m.png");
        cache->addSpriteFramesWithFile("m.plist", texture);
        cache->removeSpriteFramesFromFile("m.plist");
        cache->addSpriteFramesWithFile("m.plist", texture);

        // Parses the file again, apart from the cache, to learn which frame names to look up.
        // Within the loop body this variable hides the dict helper function.
        CCDictionary* dict = CCDictionary::createWithContentsOfFile(res->res("m.plist").c_str());
        int count = 0;
        if (dict) {
            // The cast gives null when "frames" is missing, a string or an array, so the count
            // stays 0 as it does for a file that cannot be parsed.
            if (CCDictionary* frames = dynamic_cast<CCDictionary*>(dict->objectForKey("frames"))) {
                CCDictElement* e = nullptr;
                CCDICT_FOREACH(frames, e) {
                    if (CCSpriteFrame* frame = cache->spriteFrameByName(e->getStrKey())) {
                        ++count;
                        // Whatever loaded can be shown.
                        if (count <= 3) {
                            CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
                            ASSERT_NE(sprite, nullptr);
                            EXPECT_EQ(sprite->getTexture(), texture);
                        }
                    }
                }
            }
        }
        EXPECT_EQ(count, c.frames);
    }
}

} // namespace
