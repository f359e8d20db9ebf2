/*
 * Loads small maps through CCTMXTiledMap, from text in memory or from files written by the test,
 * and checks the resulting layers, tilesets, object groups, properties and pixels. The fixture
 * writes two tile images first, since building a layer needs the image its tileset names. Tests
 * compose the XML with the tmxtest writers, build the map, and assert it is not null before
 * looking inside. Where drawing matters, the map is added to the scene and a frame is run before
 * pixels are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "support/sprite_test_support.h"
#include "engine/tilemap_parallax_nodes/tmx_test_support.h"
#include "textures/CCTextureAtlas.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"

using namespace engine;
using namespace spritetest;
using namespace tmxtest;

namespace {

class TMXTiledMapTest : public SpriteSceneTest {
protected:
    // tiles.png holds two 32x32 tiles, so with firstgid 1 the red half is gid 1 and the green half
    // gid 2. more.png is a single blue tile. Both must exist before a test calls fromText.
    void SetUp() override {
        SpriteSceneTest::SetUp();
        Picture tiles(64, 32, kRed);
        tiles.fill(32, 0, 32, 32, kGreen);
        write("tiles.png", png(tiles));
        Picture more(32, 32, kBlue);
        write("more.png", png(more));
    }
    // Wraps the body in a map of w x h tiles, each 32x32, and loads it with the resource folder,
    // less the last character of its path, as the place to look for images.
    CCTMXTiledMap* fromText(const std::string& body, int w = 4, int h = 2,
                            const char* orientation = "orthogonal") {
        const std::string folder = resources().res("");
        // Both c_str() pointers are valid for this call only, because the strings behind them are
        // temporaries that die at the end of the statement.
        return CCTMXTiledMap::createWithXML(map(orientation, w, h, 32, 32, body).c_str(),
                                            folder.substr(0, folder.size() - 1).c_str());
    }
};

// Only visible layers become children, tagged and ordered 0, 1, ... in document order; the content size
// covers the largest.
TEST_F(TMXTiledMapTest, VisibleLayersBecomeChildren) {
    const std::string body =
        tileset("t", 1, 32, 32, "tiles.png") + layer("first", 10, 10, std::vector<uint32_t>(100, 1)) +
        layer("hidden", 2, 2, std::vector<uint32_t>(4, 2), Encoding::Zlib, " visible=\"0\"") +
        layer("third", 20, 5, std::vector<uint32_t>(100, 2), Encoding::Gzip);
    // Neither visible layer is 640x320 by itself: the height comes from "first" (10 x 32) and the
    // width from "third" (20 x 32), so the size is the maximum taken on each axis.
    CCTMXTiledMap* m = fromText(body, 20, 10);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->getChildrenCount(), 2u);
    EXPECT_EQ(m->layerNamed("first")->getTag(), 0);
    // The hidden layer uses up no number, so "third" is tagged 1 although it stands third in the
    // document.
    EXPECT_EQ(m->layerNamed("third")->getTag(), 1);
    EXPECT_EQ(m->layerNamed("third")->getZOrder(), 1);
    EXPECT_EQ(m->layerNamed("hidden"), nullptr);
    // The lookup is case sensitive.
    EXPECT_EQ(m->layerNamed("First"), nullptr);
    EXPECT_EQ(str(m->getContentSize()), "640x320");
    EXPECT_EQ(str(m->getMapSize()), "20x10");
    EXPECT_EQ(str(m->getTileSize()), "32x32");
    EXPECT_EQ(m->getMapOrientation(), CCTMXOrientationOrtho);
}

// A layer draws from the last tileset starting at or below the largest id it uses.
TEST_F(TMXTiledMapTest, LayersPickTheirTileset) {
    // The starting ids are 1 and 65, so 64 is the last id that still picks "a". In "high" the flip
    // flag has to be masked off before the comparison, leaving 65, which picks "b" even though the
    // layer also uses id 2.
    const std::string body = tileset("a", 1, 32, 32, "tiles.png") + tileset("b", 65, 32, 32, "more.png") +
                             layer("low", 2, 1, std::vector<uint32_t>{1, 64}) +
                             layer("high", 2, 1, std::vector<uint32_t>{2, 65 | kCCTMXTileHorizontalFlag}) +
                             layer("none", 2, 1, std::vector<uint32_t>{0, 0});
    CCTMXTiledMap* m = fromText(body, 2, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->layerNamed("low")->getTileSet()->m_sName, "a");
    EXPECT_EQ(m->layerNamed("high")->getTileSet()->m_sName, "b");
    // Id 0 is an empty cell. A layer of nothing else still becomes a child, but with no tileset
    // and no quads.
    EXPECT_EQ(m->layerNamed("none")->getTileSet(), nullptr);
    EXPECT_EQ(m->layerNamed("none")->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(str(m->layerNamed("high")->getTileSet()->m_tImageSize), "32x32");
    scene->addChild(m);
    frame();
    // This is the centre of the second cell, where "high" draws gid 65, the first tile of
    // more.png, over the layer "low".
    EXPECT_EQ(at(48, 16), kBlue);
}

// Covers properties on the map and on a tile, and lookup of groups and objects by name. Tile ids
// inside a tileset count from 0, so the tile with id 1 in a tileset starting at gid 1 is found
// under gid 2.
TEST_F(TMXTiledMapTest, ObjectGroupsAndProperties) {
    const std::string body =
        "<properties><property name=\"music\" value=\"night\"/></properties>" +
        tileset("t", 1, 32, 32, "tiles.png", "",
                "<tile id=\"1\"><properties><property name=\"warm\" value=\"1\"/></properties></tile>") +
        layer("l", 1, 1, std::vector<uint32_t>{1}) +
        "<objectgroup name=\"spots\"><object name=\"fire\" x=\"8\" y=\"8\"/></objectgroup>"
        "<objectgroup name=\"spots\"><object name=\"later\"/></objectgroup>";
    CCTMXTiledMap* m = fromText(body, 1, 1);
    ASSERT_NE(m, nullptr);
    CCTMXObjectGroup* spots = m->objectGroupNamed("spots");
    ASSERT_NE(spots, nullptr);
    EXPECT_NE(spots->objectNamed("fire"), nullptr);
    // Two groups share the name "spots" and the lookup returns the first, which has no object
    // "later". Both stay in the list, hence the count of 2 below.
    EXPECT_EQ(spots->objectNamed("later"), nullptr);
    EXPECT_EQ(m->objectGroupNamed("nothing"), nullptr);
    EXPECT_EQ(m->getObjectGroups()->count(), 2u);
    ASSERT_NE(m->propertyNamed("music"), nullptr);
    EXPECT_STREQ(m->propertyNamed("music")->getCString(), "night");
    EXPECT_EQ(m->propertyNamed("none"), nullptr);
    CCDictionary* warm = m->propertiesForGID(2);
    ASSERT_NE(warm, nullptr);
    EXPECT_NE(warm->objectForKey(std::string("warm")), nullptr);
    // Gid 1 is a real tile without properties, and -1 is no tile at all; both give null instead of
    // an empty dictionary.
    EXPECT_EQ(m->propertiesForGID(1), nullptr);
    EXPECT_EQ(m->propertiesForGID(-1), nullptr);
}

// Tiled writes a flipped tile object's gid and a mask as unsigned text: through intValue each reads as its
// 32-bit pattern, so the tile and flags come back with a mask; text past 32 bits holds and flags nothing.
TEST_F(TMXTiledMapTest, ObjectGidsAndMaskPropertiesReadAsTheir32Bits) {
    // Values from 2^31 up wrap when read as int: 2147483653 is 2^31 + 5, and less 2^32 it is
    // -2147483643. Text outside the range is clamped instead: 4294967301 is 2^32 + 5 and reads as
    // the largest value, not as 5.
    const struct {
        const char* text;
        int asInt;
        unsigned int asUnsigned;
    } cases[] = {
        {"5", 5, 5u},
        {"2147483653", -2147483643, 2147483653u}, // tile 5 flipped horizontally
        {"2147483651", -2147483645, 2147483651u},
        {"3221225474", -1073741822, 3221225474u}, // tile 2 flipped both ways
        {"4294967295", -1, 4294967295u},
        {"-1", -1, 4294967295u},
        {"4294967301", 2147483647, 4294967295u},
        {"-2147483649", -2147483647 - 1, 2147483648u},
    };
    for (const auto& c : cases) {
        // Adds the text of the current case to failure messages, which would otherwise look alike
        // for every pass of the loop.
        SCOPED_TRACE(c.text);
        const std::string property = std::string("<property name=\"mask\" value=\"") + c.text + "\"/>";
        // The same text is placed in the map, the layer, the group and an object's gid, because
        // each is read from a different element. The layer is built from data() so that its
        // properties can go in as inner markup.
        const std::string body =
            "<properties>" + property + "</properties>" + tileset("t", 1, 32, 32, "tiles.png") +
            layer("l", 1, 1, data({1}, Encoding::CSV), "", "<properties>" + property + "</properties>") +
            "<objectgroup name=\"spots\">" + property + "<object name=\"tile\" gid=\"" + c.text +
            "\" x=\"0\" y=\"32\"/></objectgroup>";
        CCTMXTiledMap* m = fromText(body, 1, 1);
        ASSERT_NE(m, nullptr);
        CCTMXObjectGroup* spots = m->objectGroupNamed("spots");
        ASSERT_NE(spots, nullptr);
        ASSERT_NE(spots->objectNamed("tile"), nullptr);
        // A value of another type comes out of the cast as null and is caught by the assertion in
        // the loop.
        CCString* read[] = {
            dynamic_cast<CCString*>(spots->objectNamed("tile")->objectForKey(std::string("gid"))),
            m->propertyNamed("mask"),
            m->layerNamed("l")->propertyNamed("mask"),
            spots->propertyNamed("mask"),
        };
        for (CCString* value : read) {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->intValue(), c.asInt);
            EXPECT_EQ(value->uintValue(), c.asUnsigned);
        }
    }
}

// A map from a file with an external tileset and every encoding, drawn.
TEST_F(TMXTiledMapTest, FileWithExternalTilesetAndMixedEncodings) {
    // The external file carries no firstgid; the map supplies it in the element that names the
    // file. The image name is relative to maps/, and the tiles there are white and magenta, so red
    // or green pixels would mean the fixture's tiles.png was loaded instead.
    write("maps/set.tsx",
          "<tileset name=\"ext\" tilewidth=\"32\" tileheight=\"32\"><image source=\"tiles.png\"/>"
          "</tileset>");
    Picture tiles(64, 32, kWhite);
    tiles.fill(32, 0, 32, 32, kMagenta);
    write("maps/tiles.png", png(tiles));
    // Each layer fills a different cell and uses a different encoding, so a wrong pixel points to
    // the decoder that failed.
    const std::string body = "<tileset firstgid=\"1\" source=\"set.tsx\"/>" +
                             layer("a", 4, 1, std::vector<uint32_t>{1, 0, 0, 0}, Encoding::CSV) +
                             layer("b", 4, 1, std::vector<uint32_t>{0, 2, 0, 0}, Encoding::Gzip) +
                             layer("c", 4, 1, std::vector<uint32_t>{0, 0, 1, 0}, Encoding::Zlib) +
                             layer("d", 4, 1, std::vector<uint32_t>{0, 0, 0, 2}, Encoding::Base64);
    write("maps/world.tmx", map("orthogonal", 4, 1, 32, 32, body));
    CCTMXTiledMap* m = CCTMXTiledMap::create("maps/world.tmx");
    ASSERT_NE(m, nullptr);
    scene->addChild(m);
    EXPECT_EQ(frame(), 4u);
    // The samples are the centres of the four 32-pixel cells, which hold gids 1, 2, 1 and 2.
    EXPECT_EQ(at(16, 16), kWhite);
    EXPECT_EQ(at(48, 16), kMagenta);
    EXPECT_EQ(at(80, 16), kWhite);
    EXPECT_EQ(at(112, 16), kMagenta);
}

// Failure at any stage, whether finding the file, parsing, loading an image or decoding a layer,
// gives null instead of a partly built map. In the last case a 2x2 layer needs four ids, 16 bytes,
// and gets 4 bytes.
TEST_F(TMXTiledMapTest, MapsThatCannotBeBuiltAreNull) {
    EXPECT_EQ(CCTMXTiledMap::create("missing.tmx"), nullptr);
    EXPECT_EQ(CCTMXTiledMap::create(""), nullptr);
    EXPECT_EQ(CCTMXTiledMap::createWithXML("<map><layer", "res"), nullptr);
    // A layer whose tileset image is missing or refused.
    EXPECT_EQ(
        fromText(tileset("t", 1, 32, 32, "nothing.png") + layer("l", 1, 1, std::vector<uint32_t>{1}), 1, 1),
        nullptr);
    EXPECT_EQ(
        fromText(tileset("t", 1, 32, 32, "../tiles.png") + layer("l", 1, 1, std::vector<uint32_t>{1}), 1, 1),
        nullptr);
    // A layer whose data decodes to the wrong size.
    EXPECT_EQ(
        fromText(tileset("t", 1, 32, 32, "tiles.png") + layer("l", 2, 2, std::vector<uint32_t>{1}), 2, 2),
        nullptr);
}

} // namespace
