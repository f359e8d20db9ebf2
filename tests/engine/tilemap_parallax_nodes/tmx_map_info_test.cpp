/*
 * Feeds map documents to the parser and checks what comes out: tilesets, layers, object groups and
 * the properties attached to them. Documents built as text go through parse(), while the tests on
 * external tilesets and file names write real files and read them with formatWithTMXFile(), since
 * names are then resolved against the map's own folder. Small accessors such as layerAt(), text()
 * and tilesOf() turn the parsed containers into plain values to compare. The tests on out-of-range
 * numbers also capture standard output, where a refused value shows up as a log line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "support/sprite_test_support.h"
#include "engine/tilemap_parallax_nodes/tmx_test_support.h"
#include "support/zip_support/ZipUtils.h"
#include "tilemap_parallax_nodes/CCTMXXMLParser.h"

using namespace engine;
using namespace tmxtest;

namespace {

// Purging the pools before and after a test keeps autoreleased objects of one test from living on
// into the next.
class TMXMapInfoTest : public ::testing::Test {
protected:
    void SetUp() override { CCPoolManager::purgePoolManager(); }
    void TearDown() override {
        CCPoolManager::purgePoolManager();
        // The limit is a static setting that outlives a test. MalformedMapsFail lowers it, so it
        // is put back here, which also happens when that test fails.
        ZipUtils::setMaxInflatedSize(ZipUtils::kDefaultMaxInflatedSize);
    }

    // The second argument is the folder that image names in the text are placed in: tiles.png
    // becomes res/tiles.png.
    CCTMXMapInfo* parse(const std::string& text) { return CCTMXMapInfo::formatWithXML(text.c_str(), "res"); }

    spritetest::ResourceScope files;
};

// The casts in these three accessors are unchecked and the index is passed on as it is, so the
// test has to be sure of the entry it asks for.
CCTMXLayerInfo* layerAt(CCTMXMapInfo* info, unsigned int i) {
    return static_cast<CCTMXLayerInfo*>(info->getLayers()->objectAtIndex(i));
}
CCTMXTilesetInfo* tilesetAt(CCTMXMapInfo* info, unsigned int i) {
    return static_cast<CCTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(i));
}
CCTMXObjectGroup* groupAt(CCTMXMapInfo* info, unsigned int i) {
    return static_cast<CCTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(i));
}
std::string text(CCDictionary* dict, const char* key) {
    // A null dictionary, a missing key and a value that is no string all give "<absent>", which
    // tells them apart from a key whose text is empty. The key is wrapped in std::string because
    // the dictionary is also asked by integer, as for tile properties.
    CCString* value = dict ? dynamic_cast<CCString*>(dict->objectForKey(std::string(key))) : nullptr;
    return value ? value->getCString() : "<absent>";
}
std::vector<uint32_t> tilesOf(CCTMXLayerInfo* layer) {
    // The size is counted in cells: 4 x 3 gives 12. Without a cell array the result is an empty
    // vector, so a comparison fails instead of reading through null.
    const size_t n = static_cast<size_t>(layer->m_tLayerSize.width * layer->m_tLayerSize.height);
    return layer->m_pTiles ? std::vector<uint32_t>(layer->m_pTiles, layer->m_pTiles + n)
                           : std::vector<uint32_t>();
}

// Twelve cells for a 4 x 3 layer. Two of them carry high flag bits, which the parser must leave in
// place, and 0x80000004 does not fit a signed int, so the CSV reader has to take unsigned 32-bit
// values.
const std::vector<uint32_t> kGids = {1, 2, 0, 3, 0x80000004u, 0, 2, 0x60000001u, 4, 1, 0, 3};

TEST_F(TMXMapInfoTest, OrientationsAndSizes) {
    // An orientation name the parser has no value for, here staggered, reads as orthogonal and
    // does not fail the map.
    const struct {
        const char* name;
        int orientation;
    } cases[] = {{"orthogonal", CCTMXOrientationOrtho},
                 {"isometric", CCTMXOrientationIso},
                 {"hexagonal", CCTMXOrientationHex},
                 {"staggered", CCTMXOrientationOrtho}};
    for (const auto& c : cases) {
        // Width and height differ in both the map and the tile size, so swapped attributes would
        // show.
        CCTMXMapInfo* info = parse(map(c.name, 4, 3, 32, 16, ""));
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->getOrientation(), c.orientation) << c.name;
        EXPECT_EQ(str(info->getMapSize()), "4x3");
        EXPECT_EQ(str(info->getTileSize()), "32x16");
    }
}

// Every encoding reads to the same cells, also when one document mixes them layer by layer (each data
// element says its own compression: a gzip layer before a plain one must not make the plain one inflate).
TEST_F(TMXMapInfoTest, EveryEncodingAndAMixedMap) {
    for (Encoding e : {Encoding::CSV, Encoding::Base64, Encoding::Gzip, Encoding::Zlib}) {
        CCTMXMapInfo* info = parse(map("orthogonal", 4, 3, 32, 32, layer("only", 4, 3, kGids, e)));
        ASSERT_NE(info, nullptr) << static_cast<int>(e);
        EXPECT_EQ(tilesOf(layerAt(info, 0)), kGids) << static_cast<int>(e);
    }
    // Neighbouring layers in the mixed map hold different cells, so a layer that came out with its
    // neighbour's data would show.
    const std::vector<uint32_t> other = {5, 5, 5, 5, 0, 0, 0, 0, 7, 7, 7, 7};
    const std::string body =
        layer("g", 4, 3, kGids, Encoding::Gzip) + layer("b", 4, 3, other, Encoding::Base64) +
        layer("c", 4, 3, kGids, Encoding::CSV) + layer("z", 4, 3, other, Encoding::Zlib) +
        layer("b2", 4, 3, kGids, Encoding::Base64);
    CCTMXMapInfo* info = parse(map("orthogonal", 4, 3, 32, 32, body));
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers()->count(), 5u);
    EXPECT_EQ(tilesOf(layerAt(info, 0)), kGids);
    EXPECT_EQ(tilesOf(layerAt(info, 1)), other);
    EXPECT_EQ(tilesOf(layerAt(info, 2)), kGids);
    EXPECT_EQ(tilesOf(layerAt(info, 3)), other);
    EXPECT_EQ(tilesOf(layerAt(info, 4)), kGids);
    // The flags describe the last data element read, which is plain Base64. A gzip or zlib bit
    // left over from layers g or z would fail this.
    EXPECT_EQ(info->getLayerAttribs(), TMXLayerAttribNone | TMXLayerAttribBase64);
}

TEST_F(TMXMapInfoTest, LayerAttributes) {
    const std::vector<uint32_t> one = {1};
    const std::string body = layer("a", 1, 1, one) +
                             layer("b", 1, 1, one, Encoding::Base64, " visible=\"0\"") +
                             layer("c", 1, 1, one, Encoding::Base64, " visible=\"false\" opacity=\"0.5\"") +
                             layer("d", 1, 1, one, Encoding::Base64, " opacity=\"\" x=\"2\" y=\"-3\"") +
                             layer("e", 1, 1, one, Encoding::Base64, " opacity=\"1.5\"");
    CCTMXMapInfo* info = parse(map("orthogonal", 1, 1, 8, 8, body));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(layerAt(info, 0)->m_bVisible);
    EXPECT_EQ(layerAt(info, 0)->m_cOpacity, 255);
    // The number 0 hides a layer, while the word false in layer c leaves it visible.
    EXPECT_FALSE(layerAt(info, 1)->m_bVisible);
    EXPECT_TRUE(layerAt(info, 2)->m_bVisible);
    // 0.5 * 255 is 127.5, cut to 127.
    EXPECT_EQ(layerAt(info, 2)->m_cOpacity, 127);
    EXPECT_EQ(layerAt(info, 3)->m_cOpacity, 255);
    EXPECT_EQ(str(layerAt(info, 3)->m_tOffset), "(2, -3)");
    // 1.5 * 255 is cut to 382, of which the byte keeps the low eight bits: 382 - 256 = 126.
    EXPECT_EQ(layerAt(info, 4)->m_cOpacity, 382 & 0xFF);
    // Straight from the parser's events: the first of a repeated attribute wins.
    const char* atts[] = {"name", "first", "width", "1", "name", "second", nullptr};
    info->startElement(nullptr, "layer", atts);
    EXPECT_EQ(layerAt(info, 5)->m_sName, "first");
    // Parsing does not work out the lowest id from the cells: layer a holds id 1, yet the field
    // reads 100000.
    EXPECT_EQ(layerAt(info, 0)->m_uMinGID, 100000u);
}

// An external tileset takes the referring element's first id; the next inline tileset its own again. A
// tileset file that names a file itself is not followed (it would read itself for ever).
TEST_F(TMXMapInfoTest, ExternalTilesets) {
    // The firstgid of 99 in the file must lose to the 5 of the element that refers to it.
    files.write("maps/tiles.tsx", "<tileset name=\"ext\" firstgid=\"99\" tilewidth=\"16\" tileheight=\"8\" "
                                  "spacing=\"2\" margin=\"1\"><image source=\"ext.png\"/></tileset>");
    files.write("maps/loop.tsx",
                "<tileset source=\"loop.tsx\" name=\"loop\" tilewidth=\"4\" tileheight=\"4\"/>");
    // The inline tileset stands between two external ones, so a first id carried over from the one
    // before it would show as 5 instead of 40.
    const std::string body = "<tileset firstgid=\"5\" source=\"tiles.tsx\"/>\n" +
                             tileset("inline", 40, 16, 16, "inline.png") +
                             "<tileset firstgid=\"60\" source=\"loop.tsx\"/>\n";
    // The map lies in maps, and the names inside it are relative to that folder, hence
    // maps/ext.png below.
    const std::string path = files.write("maps/world.tmx", map("orthogonal", 1, 1, 16, 16, body));
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile(path.c_str());
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets()->count(), 3u);
    EXPECT_EQ(tilesetAt(info, 0)->m_sName, "ext");
    EXPECT_EQ(tilesetAt(info, 0)->m_uFirstGid, 5u);
    EXPECT_EQ(tilesetAt(info, 0)->m_uSpacing, 2u);
    EXPECT_EQ(tilesetAt(info, 0)->m_uMargin, 1u);
    EXPECT_EQ(str(tilesetAt(info, 0)->m_tTileSize), "16x8");
    EXPECT_EQ(tilesetAt(info, 0)->m_sSourceImage, files.res("maps/ext.png"));
    EXPECT_EQ(tilesetAt(info, 1)->m_uFirstGid, 40u);
    EXPECT_EQ(tilesetAt(info, 1)->m_sSourceImage, files.res("maps/inline.png"));
    // The attributes of loop.tsx are read although its own source is not followed, and the first
    // id is the 60 of the referring element.
    EXPECT_EQ(tilesetAt(info, 2)->m_sName, "loop");
    EXPECT_EQ(tilesetAt(info, 2)->m_uFirstGid, 60u);
}

// Names inside a map never reach outside its folders: such tilesets are not read and such images not
// named.
TEST_F(TMXMapInfoTest, FileNamesInsideMapsAreChecked) {
    // The file really exists outside the resource folder, so a tileset missing from the result was
    // turned down for its name and not for want of a file.
    files.writeOutside("evil.tsx", "<tileset name=\"evil\" tilewidth=\"4\" tileheight=\"4\"/>");
    const std::string body = "<tileset firstgid=\"1\" source=\"../../evil.tsx\"/>\n"
                             "<tileset firstgid=\"2\" source=\"/etc/passwd\"/>\n" +
                             tileset("t", 3, 8, 8, "../../secret.png") + tileset("u", 9, 8, 8, "/etc/x.png");
    const std::string path = files.write("maps/world.tmx", map("orthogonal", 1, 1, 8, 8, body));
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile(path.c_str());
    ASSERT_NE(info, nullptr);
    // Of the four tileset elements, the two with refused file names leave no entry, so t and u end
    // up at indices 0 and 1. A refused image name does not cost a tileset its entry.
    ASSERT_EQ(info->getTilesets()->count(), 2u);
    EXPECT_EQ(tilesetAt(info, 0)->m_sName, "t");
    EXPECT_EQ(tilesetAt(info, 0)->m_sSourceImage, "");
    EXPECT_EQ(tilesetAt(info, 1)->m_sSourceImage, "");

    // Text with a resource folder: names are placed in that folder.
    CCTMXMapInfo* fromText = parse(map("orthogonal", 1, 1, 8, 8, tileset("t", 1, 8, 8, "tiles.png")));
    ASSERT_NE(fromText, nullptr);
    EXPECT_EQ(tilesetAt(fromText, 0)->m_sSourceImage, "res/tiles.png");
}

TEST_F(TMXMapInfoTest, ObjectsPolygonsAndPolylines) {
    // The kind property stands directly in the group, without a properties element around it, and
    // still belongs to the group. The lit property sits inside an object and goes to that object.
    const std::string body =
        "<objectgroup name=\"things\" x=\"1\" y=\"0\">"
        "<property name=\"kind\" value=\"props\"/>"
        "<object name=\"fire\" type=\"light\" x=\"10\" y=\"32\" width=\"8\" height=\"16\">"
        "<property name=\"lit\" value=\"yes\"/></object>"
        "<object x=\"0\" y=\"0\"><polygon points=\"0,0 32,0  32,32 \"/></object>"
        "<object x=\"0\" y=\"0\"><polyline points=\"1,2 3 5,6,7\"/></object>"
        "</objectgroup>";
    CCTMXMapInfo* info = parse(map("orthogonal", 10, 10, 32, 32, body));
    ASSERT_NE(info, nullptr);
    CCTMXObjectGroup* group = groupAt(info, 0);
    EXPECT_STREQ(group->getGroupName(), "things");
    // The offset is given in tiles and kept in pixels: 1 * 32.
    EXPECT_EQ(str(group->getPositionOffset()), "(32, 0)");
    ASSERT_NE(group->propertyNamed("kind"), nullptr);
    EXPECT_STREQ(group->propertyNamed("kind")->getCString(), "props");
    ASSERT_EQ(group->getObjects()->count(), 3u);

    CCDictionary* fire = group->objectNamed("fire");
    ASSERT_NE(fire, nullptr);
    // The group's offset is added to the object's own position: 10 + 32.
    EXPECT_EQ(text(fire, "x"), "42");
    EXPECT_EQ(text(fire, "y"), "272"); // 320 - 32 - 16
    EXPECT_EQ(text(fire, "type"), "light");
    EXPECT_EQ(text(fire, "lit"), "yes");
    EXPECT_EQ(text(fire, "gid"), "");

    CCDictionary* polygon = static_cast<CCDictionary*>(group->getObjects()->objectAtIndex(1));
    EXPECT_EQ(text(polygon, "name"), "");
    // Both shape objects are unnamed, and the lookup returns the first of them. Letter case
    // counts, as the next check shows.
    EXPECT_EQ(group->objectNamed(""), polygon);
    EXPECT_EQ(group->objectNamed("Fire"), nullptr);
    CCArray* points = dynamic_cast<CCArray*>(polygon->objectForKey(std::string("points")));
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->count(), 4u); // the double blank gives an empty point, the trailing one none
    // Points take the group's offset but are not turned upside down as an object's y is: 32,32
    // becomes 64 and 32. The empty third point has neither coordinate.
    const char* expected[][2] = {{"32", "0"}, {"64", "0"}, {"<absent>", "<absent>"}, {"64", "32"}};
    for (unsigned int i = 0; i < 4; ++i) {
        CCDictionary* p = static_cast<CCDictionary*>(points->objectAtIndex(i));
        EXPECT_EQ(text(p, "x"), expected[i][0]) << i;
        EXPECT_EQ(text(p, "y"), expected[i][1]) << i;
    }
    CCDictionary* polyline = static_cast<CCDictionary*>(group->getObjects()->objectAtIndex(2));
    CCArray* line = dynamic_cast<CCArray*>(polyline->objectForKey(std::string("polylinePoints")));
    ASSERT_NE(line, nullptr);
    // The text splits at blanks into "1,2", "3" and "5,6,7". The second has an x alone, 3 + 32 =
    // 35, and the third drops its 7.
    ASSERT_EQ(line->count(), 3u);
    EXPECT_EQ(text(static_cast<CCDictionary*>(line->objectAtIndex(0)), "y"), "2");
    EXPECT_EQ(text(static_cast<CCDictionary*>(line->objectAtIndex(1)), "x"), "35");
    EXPECT_EQ(text(static_cast<CCDictionary*>(line->objectAtIndex(1)), "y"), "<absent>");
    EXPECT_EQ(text(static_cast<CCDictionary*>(line->objectAtIndex(2)), "y"), "6");
}

// Object group offsets, object positions and map heights past the int range: finite values saturate, an
// offset or map height that is no finite number is refused with a log line and the objects keep their own
// positions. The map is 10 tiles of 32 pixels high unless a row says otherwise.
TEST_F(TMXMapInfoTest, ObjectPositionsBeyondTheIntRange) {
    // The file counts y downwards and the result upwards, so an object's y is map height - (y +
    // offset) - height. In range that is 320 - (32 + 64) - 16 = 208, with x = 10 + 32 = 42. An
    // offset of 1e38 tiles is a finite number, but times 32 it passes the range of a float and is
    // refused as infinite, whereas 1e34 tiles stay finite in pixels and are held at int's limit.
    const struct {
        const char* what;
        std::string mapHeight;
        std::string group;  // the object group's x and y attributes
        std::string object; // the object's x, y and height attributes
        const char* x;
        // A refused map height counts as 0, giving 0 - 10 - 5 = -15. A huge one is first held at
        // int's limit, giving 2147483647 - 10 - 5 = 2147483632.
        const char* y;
        const char* polygonX; // the polygon point "5,6" moved by the offset
        const char* polygonY;
        const char* log; // part of the log line, or "" for none
    } cases[] = {
        {"in range", "10", "x=\"1\" y=\"2\"", "x=\"10\" y=\"32\" height=\"16\"", "42", "208", "37", "70", ""},
        {"infinite x", "10", "x=\"inf\" y=\"0\"", "x=\"10\" y=\"32\" height=\"16\"", "10", "272", "5", "6",
         "its x offset (inf tiles of 32 pixels) is not a finite number"},
        {"NaN x", "10", "x=\"nan\"", "x=\"10\" y=\"32\" height=\"16\"", "10", "272", "5", "6",
         "its x offset (nan tiles"},
        {"x of infinite pixels", "10", "x=\"1e38\"", "x=\"10\"", "10", "320", "5", "6", "its x offset"},
        {"negative infinite y", "10", "y=\"-inf\"", "x=\"10\" y=\"32\" height=\"16\"", "10", "272", "5", "6",
         "its y offset (-inf tiles"},
        {"huge x", "10", "x=\"1e34\"", "x=\"10\"", "2147483647", "320", "2147483647", "6", ""},
        {"huge negative x", "10", "x=\"-1e34\"", "x=\"10\"", "-2147483648", "320", "-2147483648", "6", ""},
        {"huge y", "10", "y=\"1e34\"", "y=\"0\"", "0", "-2147483648", "5", "2147483647", ""},
        {"largest x plus a tile", "10", "x=\"1\"", "x=\"2147483647\"", "2147483647", "320", "37", "6", ""},
        {"lowest y less a tile", "10", "y=\"-1\"", "y=\"-2147483648\" height=\"16\"", "0", "2147483647", "5",
         "-26", ""},
        {"huge map height", "1e30", "", "y=\"10\" height=\"5\"", "0", "2147483632", "5", "6", ""},
        {"infinite map height", "inf", "", "y=\"10\" height=\"5\"", "0", "-15", "5", "6",
         "the map's height (inf tiles of 32 pixels) is not a finite number"},
        {"NaN map height", "nan", "", "y=\"10\" height=\"5\"", "0", "-15", "5", "6", "the map's height (nan"},
    };
    for (const auto& c : cases) {
        // Written out by hand because the height has to be text such as inf or 1e30. The polygon
        // gets an object of its own, so its points are checked apart from the first object's
        // position.
        const std::string document = "<map orientation=\"orthogonal\" width=\"10\" height=\"" + c.mapHeight +
                                     "\" tilewidth=\"32\" tileheight=\"32\"><objectgroup name=\"g\" " +
                                     c.group + "><object " + c.object +
                                     "/><object><polygon points=\"5,6\"/></object>" + "</objectgroup></map>";
        // The capture surrounds the parse alone and ends before the first assertion. An ASSERT
        // that returned in between would leave it open, and a second capture cannot start while
        // one is running.
        testing::internal::CaptureStdout();
        CCTMXMapInfo* info = parse(document);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(info, nullptr) << c.what;
        CCTMXObjectGroup* group = groupAt(info, 0);
        ASSERT_EQ(group->getObjects()->count(), 2u) << c.what;
        CCDictionary* object = static_cast<CCDictionary*>(group->getObjects()->objectAtIndex(0));
        EXPECT_EQ(text(object, "x"), c.x) << c.what;
        EXPECT_EQ(text(object, "y"), c.y) << c.what;
        CCDictionary* polygon = static_cast<CCDictionary*>(group->getObjects()->objectAtIndex(1));
        CCArray* points = dynamic_cast<CCArray*>(polygon->objectForKey(std::string("points")));
        // Checking the count also guards the objectAtIndex(0) calls that follow.
        ASSERT_TRUE(points && points->count() == 1) << c.what;
        EXPECT_EQ(text(static_cast<CCDictionary*>(points->objectAtIndex(0)), "x"), c.polygonX) << c.what;
        EXPECT_EQ(text(static_cast<CCDictionary*>(points->objectAtIndex(0)), "y"), c.polygonY) << c.what;
        // A row without a message demands silence, so a log line for a value that was merely held
        // at a limit counts as a failure.
        if (*c.log) {
            EXPECT_NE(log.find(c.log), std::string::npos) << c.what << ": " << log;
        } else {
            EXPECT_EQ(log, "") << c.what;
        }
    }
}

// The element a property follows decides where it goes.
TEST_F(TMXMapInfoTest, PropertiesGoToTheirParent) {
    // The title property comes before the tileset and belongs to the map. The early one is inside
    // the tileset but ahead of its tile, and it goes to the map as well. The after one comes once
    // the last layer is closed and finds no element to go to.
    const std::string body = "<properties><property name=\"title\" value=\"camp\"/></properties>" +
                             tileset("t", 10, 8, 8, "t.png", "",
                                     "<property name=\"early\" value=\"map\"/>"
                                     "<tile id=\"3\"><properties><property name=\"solid\" value=\"1\"/>"
                                     "</properties></tile>") +
                             layer("ground", 1, 1, std::vector<uint32_t>{13}, Encoding::Base64, "") +
                             "<layer name=\"x\" width=\"1\" height=\"1\"><properties>"
                             "<property name=\"depth\" value=\"2\"/><property name=\"depth\" value=\"3\"/>"
                             "</properties>" +
                             data({0}, Encoding::CSV) +
                             "</layer><property name=\"after\" value=\"dropped\"/>";
    CCTMXMapInfo* info = parse(map("orthogonal", 1, 1, 8, 8, body));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(text(info->getProperties(), "title"), "camp");
    EXPECT_EQ(text(info->getProperties(), "early"), "map");
    EXPECT_EQ(text(info->getProperties(), "after"), "<absent>");
    // Tile properties are kept by gid and not by the id within the tileset: 10 + 3 = 13.
    CCDictionary* tile = dynamic_cast<CCDictionary*>(info->getTileProperties()->objectForKey(13));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(text(tile, "solid"), "1");
    // The gid of the last tile element stays set through the layers that follow it.
    EXPECT_EQ(info->getParentGID(), 13u);
    // Of a repeated property the last value wins, unlike a repeated attribute, where the first
    // does.
    EXPECT_EQ(text(layerAt(info, 1)->getProperties(), "depth"), "3");
}

// Whole-number attributes past what their fields hold: object and point positions hold at int's limits,
// tileset ids and pixel counts at unsigned int's (negative ones at 0), and a tile whose gid would pass
// int's range, which tile properties are kept by, loses its properties with a log line.
TEST_F(TMXMapInfoTest, WholeNumbersPastTheirFieldsAreHeld) {
    // A number is read up to the first character that cannot belong to a whole number, so 1e30
    // gives 1 while inf and nan give 0. Values are held at their field's limits before they are
    // used. In range, y is 320 - 20 - 10 = 290. A y of 4294967296 is first held at 2147483647,
    // which gives 320 - 2147483647 - 0 = -2147483327.
    const struct {
        const char* what;
        std::string tileset; // the tileset's firstgid, spacing and margin attributes
        std::string tileId;
        std::string object; // the object's x, y and height attributes
        std::string points;
        unsigned int firstGid, spacing, margin;
        // The gid is the held firstgid plus the held tile id: 5 + 3 = 8, and 1 + 2147483646 is the
        // last one that fits. With firstgid 2147483648 even id 0 is past int. Gid 0 is a real
        // outcome, from two negative numbers both held at 0, which is why the mark for none is -1.
        int propertiesGid; // the gid the tile's properties are kept under, or -1 for none
        const char* x;
        const char* y;
        const char* pointX;
        const char* pointY;
        const char* log;
    } cases[] = {
        {"in range", "firstgid=\"5\" spacing=\"2\" margin=\"1\"", "3", "x=\"7\" y=\"20\" height=\"10\"",
         "5,6", 5, 2, 1, 8, "7", "290", "5", "6", ""},
        {"one past int", "firstgid=\"2147483648\" spacing=\"2147483648\" margin=\"2147483648\"", "0",
         "x=\"2147483648\" y=\"2147483648\" height=\"2147483648\"", "2147483648,2147483648", 2147483648u,
         2147483648u, 2147483648u, -1, "2147483647", "-2147483648", "2147483647", "2147483647",
         "has a gid past 2147483647"},
        {"one below int", "firstgid=\"-2147483649\" spacing=\"-1\" margin=\"-2147483648\"", "-1",
         "x=\"-2147483649\" y=\"-2147483649\" height=\"-2147483649\"", "-2147483649,-2147483649", 0, 0, 0, 0,
         "-2147483648", "2147483647", "-2147483648", "-2147483648", ""},
        {"past unsigned", "firstgid=\"4294967296\" spacing=\"4294967296\" margin=\"99999999999999999999\"",
         "4294967296", "x=\"99999999999999999999\" y=\"4294967296\" height=\"0\"",
         "99999999999999999999,-99999999999999999999", 4294967295u, 4294967295u, 4294967295u, -1,
         "2147483647", "-2147483327", "2147483647", "-2147483648", "has a gid past 2147483647"},
        {"the last gid an int holds", "firstgid=\"1\"", "2147483646", "x=\"+12\" y=\"0\" height=\"1\"",
         "+3,-4", 1, 0, 0, 2147483647, "12", "319", "3", "-4", ""},
        {"not numbers", "firstgid=\"1e30\" spacing=\"inf\" margin=\"nan\"", "nan",
         "x=\"1e30\" y=\"-inf\" height=\"nan\"", "1e30,nan", 1, 0, 0, 1, "1", "320", "1", "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string document =
            "<map orientation=\"orthogonal\" width=\"10\" height=\"10\" tilewidth=\"32\" tileheight=\"32\">"
            "<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\" " +
            c.tileset + "><image source=\"t.png\"/><tile id=\"" + c.tileId +
            "\"><properties><property name=\"solid\" value=\"1\"/></properties></tile></tileset>"
            "<objectgroup name=\"g\"><object " +
            c.object + "/><object><polyline points=\"" + c.points + "\"/></object></objectgroup></map>";
        testing::internal::CaptureStdout();
        CCTMXMapInfo* info = parse(document);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(info, nullptr);
        CCTMXTilesetInfo* tiles = tilesetAt(info, 0);
        EXPECT_EQ(tiles->m_uFirstGid, c.firstGid);
        EXPECT_EQ(tiles->m_uSpacing, c.spacing);
        EXPECT_EQ(tiles->m_uMargin, c.margin);
        // The count is checked too, since a lookup by the expected gid would not notice properties
        // stored under another one.
        EXPECT_EQ(info->getTileProperties()->count(), c.propertiesGid >= 0 ? 1u : 0u);
        if (c.propertiesGid >= 0) {
            EXPECT_EQ(
                text(dynamic_cast<CCDictionary*>(info->getTileProperties()->objectForKey(c.propertiesGid)),
                     "solid"),
                "1");
        }
        CCTMXObjectGroup* group = groupAt(info, 0);
        ASSERT_EQ(group->getObjects()->count(), 2u);
        CCDictionary* object = static_cast<CCDictionary*>(group->getObjects()->objectAtIndex(0));
        EXPECT_EQ(text(object, "x"), c.x);
        EXPECT_EQ(text(object, "y"), c.y);
        CCDictionary* line = static_cast<CCDictionary*>(group->getObjects()->objectAtIndex(1));
        CCArray* points = dynamic_cast<CCArray*>(line->objectForKey(std::string("polylinePoints")));
        ASSERT_TRUE(points && points->count() == 1);
        EXPECT_EQ(text(static_cast<CCDictionary*>(points->objectAtIndex(0)), "x"), c.pointX);
        EXPECT_EQ(text(static_cast<CCDictionary*>(points->objectAtIndex(0)), "y"), c.pointY);
        if (*c.log) {
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
}

TEST_F(TMXMapInfoTest, TileRectangles) {
    // Made with new, so the test owns it and has to release it at the end. The checks in between
    // are EXPECT and not ASSERT, so no early return skips that release.
    CCTMXTilesetInfo* t = new CCTMXTilesetInfo();
    t->m_uFirstGid = 1;
    t->m_tTileSize = CCSize(32, 32);
    t->m_uMargin = 1;
    t->m_uSpacing = 2;
    // One pixel of margin and four steps of 32 + 2 pixels.
    t->m_tImageSize = CCSize(1 + 4 * 34, 200); // four columns
    // Id 6 is index 5, which in four columns is column 1, row 1: 1 + 1 * 34 = 35 in both
    // directions.
    EXPECT_EQ(str(t->rectForGID(6)), "(35, 35) 32x32");
    // Flag bits must drop out before the index is worked out, so the rectangle is the same as for
    // the bare id.
    EXPECT_EQ(str(t->rectForGID(6 | kCCFlipedAll)), "(35, 35) 32x32");
    EXPECT_EQ(str(t->rectForGID(1)), "(1, 1) 32x32");
    // Narrower than one tile: one column, not a division by zero.
    t->m_tImageSize = CCSize(10, 10);
    // Id 3 is index 2, which in one column is row 2: 1 + 2 * 34 = 69.
    EXPECT_EQ(str(t->rectForGID(3)), "(1, 69) 32x32");
    // With tile size and spacing both 0, the step between tiles is 0 as well and must not be
    // divided by. x then stays at the margin.
    t->m_tTileSize = CCSize(0, 0);
    t->m_uSpacing = 0;
    EXPECT_EQ(t->rectForGID(3).origin.x, 1.0f);
    t->release();
}

// Maps that cannot be read whole fail with a log line instead of leaving a layer without its cells.
TEST_F(TMXMapInfoTest, MalformedMapsFail) {
    const std::vector<uint32_t> four = {1, 2, 3, 4};
    const std::vector<uint32_t> three = {1, 2, 3};
    // Four MiB of zeros pack into a short text, while the limit set before the loop is one MiB, so
    // inflating them has to fail.
    const std::string bomb = base64(deflated(std::string(4u << 20, '\0'), true));
    // Some rows are correct but for one thing. The sizes 1.5 x 2 and -1 x -4 multiply to the 3 and
    // 4 cells their data holds, so the size itself must be refused and not a mismatched count. The
    // zstd row carries exactly the 4 bytes its one cell needs, which leaves the compression name
    // as the reason. 4294967296 is 2^32, one past what 32 bits hold, and 100000 x 100000 makes
    // 10^10 cells, also past 32 bits.
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"base64 data one tile short", layer("l", 2, 2, three)},
        {"base64 data one tile long", layer("l", 1, 3, four)},
        {"gzip data of the wrong size", layer("l", 1, 3, four, Encoding::Gzip)},
        {"csv with a tile too many", layer("l", 1, 3, four, Encoding::CSV)},
        {"csv with a word", layer("l", 2, 1, "<data encoding=\"csv\">1,two</data>")},
        {"csv with an empty item", layer("l", 2, 1, "<data encoding=\"csv\">1,,</data>")},
        {"csv with a number over 32 bits", layer("l", 1, 1, "<data encoding=\"csv\">4294967296</data>")},
        {"no data", layer("l", 2, 2, "")},
        {"data in elements", layer("l", 1, 1, "<data><tile gid=\"1\"/></data>")},
        {"not base64", layer("l", 1, 1, "<data encoding=\"base64\">A</data>")},
        {"zlib that is not zlib",
         layer("l", 1, 1,
               "<data encoding=\"base64\" compression=\"zlib\">" + base64("not compressed") + "</data>")},
        {"unknown compression",
         layer("l", 1, 1,
               "<data encoding=\"base64\" compression=\"zstd\">" + base64(words({1})) + "</data>")},
        {"gzip bomb", layer("l", 2, 2, "<data encoding=\"base64\" compression=\"gzip\">" + bomb + "</data>")},
        {"zero-sized layer", layer("l", 0, 0, "<data encoding=\"csv\"></data>")},
        {"fractional size",
         "<layer name=\"l\" width=\"1.5\" height=\"2\">" + data({1, 2, 3}, Encoding::CSV) + "</layer>"},
        {"negative size",
         "<layer name=\"l\" width=\"-1\" height=\"-4\">" + data({1, 2, 3, 4}, Encoding::CSV) + "</layer>"},
        {"oversized layer", layer("l", 100000, 100000, "<data encoding=\"base64\">AAAA</data>")},
        {"truncated document", layer("l", 2, 2, four).substr(0, 40)},
    };
    // Has to come before the loop, or the gzip row would be inflated under the larger default
    // limit. TearDown() restores that default.
    ZipUtils::setMaxInflatedSize(1u << 20);
    for (const auto& c : cases) {
        EXPECT_EQ(parse(map("orthogonal", 2, 2, 8, 8, c.body)), nullptr) << c.what;
    }
    // No text, a null pointer, an unfinished tag and a file that does not exist are reported
    // alike, with a null result.
    EXPECT_EQ(CCTMXMapInfo::formatWithXML("", "res"), nullptr);
    EXPECT_EQ(CCTMXMapInfo::formatWithXML(nullptr, "res"), nullptr);
    EXPECT_EQ(CCTMXMapInfo::formatWithXML("<map", "res"), nullptr);
    EXPECT_EQ(CCTMXMapInfo::formatWithTMXFile("missing.tmx"), nullptr);
    // Out-of-place elements address nothing and break nothing.
    EXPECT_NE(parse(map("orthogonal", 2, 2, 8, 8,
                        "<tile id=\"1\"/><image source=\"a.png\"/><object x=\"1\"/><polygon points=\"1,1\"/>"
                        "<data encoding=\"csv\">1</data><property name=\"p\" value=\"v\"/>")),
              nullptr);
}

// The text handler reads at most the given length and only inside data.
TEST_F(TMXMapInfoTest, TextHandlerCollectsOnlyLayerData) {
    // A map without layers gives an info whose handler can be called by hand, with nothing
    // collected before.
    CCTMXMapInfo* info = parse(map("orthogonal", 1, 1, 8, 8, ""));
    ASSERT_NE(info, nullptr);
    // Storing is still off, so this text is dropped.
    info->textHandler(nullptr, "abc", 10);
    EXPECT_STREQ(info->getCurrentString(), "");
    info->setStoringCharacters(true);
    // The stated length of 10 is more than the text has, so reading must stop at the terminating
    // null.
    info->textHandler(nullptr, "abc", 10);
    // Text is appended, as a parser may deliver one run in several pieces. The length cuts xyz to
    // xy, which makes abcxy.
    info->textHandler(nullptr, "xyz", 2);
    EXPECT_STREQ(info->getCurrentString(), "abcxy");
}

} // namespace
