/*
 * Builds small TGA maps and a tile picture, makes CCTileMapAtlas nodes from them and checks the
 * cell lookup, the quad order and the drawn pixels. A cell's red value is the number of the tile
 * item it shows, and red 0 means an empty cell without a quad. SetUp() writes the files that most
 * tests share, so the coordinates and colours expected in the tests follow from the map and
 * picture made there. Quads are laid out at creation; later setTile() calls can only change those
 * that exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "support/sprite_test_support.h"
#include "textures/CCTextureAtlas.h"
#include "tilemap_parallax_nodes/CCTileMapAtlas.h"

using namespace engine;
using namespace spritetest;

namespace {

// An uncompressed TGA of the given depth; cells are (red, green, blue), row 0 (the bottom row) first.
std::string tga(int width, int height, const std::vector<ccColor3B>& cells, int depth = 24) {
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = static_cast<char>(width & 0xFF);
    // Sizes are stored low byte first: 2049 becomes 1 and 8.
    out[13] = static_cast<char>(width >> 8);
    out[14] = static_cast<char>(height & 0xFF);
    out[15] = static_cast<char>(height >> 8);
    out[16] = static_cast<char>(depth);
    for (const ccColor3B& c : cells) {
        out.push_back(static_cast<char>(c.b));
        out.push_back(static_cast<char>(c.g));
        out.push_back(static_cast<char>(c.r));
        if (depth == 32)
            out.push_back(static_cast<char>(255));
    }
    return out;
}

// Only red chooses the tile. Green and blue are fixed, different values, so a reader that swaps
// channels is noticed.
ccColor3B cell(int red) {
    return ccc3(static_cast<GLubyte>(red), 7, 9);
}

// Looks up the quad index stored under "x,y". The cast gives null for an absent key, and -1 can't
// be mistaken for an index.
int key(CCDictionary* index, const char* name) {
    CCInteger* value = dynamic_cast<CCInteger*>(index->objectForKey(std::string(name)));
    return value ? value->getValue() : -1;
}

class TileMapAtlasTest : public SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        // 16 x 16 items, four to a row: row 0 white, red, green, blue; row 1 magenta, blue, red, green.
        Picture tiles(64, 32, kWhite);
        // Item n sits in column n % 4 and row n / 4, so item 5 is the blue square in column 1 of
        // row 1.
        const RGBA colours[] = {kWhite, kRed, kGreen, kBlue, kMagenta, kBlue, kRed, kGreen};
        for (int i = 0; i < 8; ++i)
            tiles.fill((i % 4) * 16, (i / 4) * 16, 16, 16, colours[i]);
        write("tiles.png", png(tiles));
        // 4 x 3 cells; (0, 0), (0, 2) and (3, 1) hold tiles.
        std::vector<ccColor3B> cells(12, cell(0));
        // Cells are indexed x + y * 4 with y counted from the bottom. The three tiles are placed
        // so that going by columns and going by rows number them differently.
        cells[0 + 0 * 4] = cell(5);
        cells[0 + 2 * 4] = cell(1);
        cells[3 + 1 * 4] = cell(2);
        write("map.tga", tga(4, 3, cells));
    }
};

TEST_F(TileMapAtlasTest, QuadsColumnByColumnAndDrawn) {
    CCTileMapAtlas* atlas = CCTileMapAtlas::create("tiles.png", "map.tga", 16, 16);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getItemsToRender(), 3);
    EXPECT_EQ(key(atlas->getPosToAtlasIndex(), "0,0"), 0);
    // Row by row, (3, 1) would come before (0, 2) and take index 1.
    EXPECT_EQ(key(atlas->getPosToAtlasIndex(), "0,2"), 1);
    EXPECT_EQ(key(atlas->getPosToAtlasIndex(), "3,1"), 2);
    EXPECT_EQ(atlas->getPosToAtlasIndex()->count(), 3u);
    EXPECT_EQ(atlas->getContentSize().width, 64.0f);
    EXPECT_EQ(atlas->getContentSize().height, 48.0f);
    EXPECT_EQ(atlas->tileAt(ccp(1, 1)).r, 0);
    EXPECT_EQ(atlas->tileAt(ccp(0, 2)).g, 7);

    scene->addChild(atlas);
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(at(8, 8), kBlue) << "red 5: column 1 of row 1";
    // Cell (0, 2) covers y from 32 to 48, so its centre is at (8, 40); red 1 is the red item.
    EXPECT_EQ(at(8, 40), kRed);
    EXPECT_EQ(at(56, 24), kGreen);
    EXPECT_EQ(at(24, 24), kClear);
    EXPECT_EQ(at(8, 24), kClear);
}

// Only cells that hold a tile change, and a cell set to red 0 keeps its quad but takes no more tiles.
TEST_F(TileMapAtlasTest, SetTileChangesOnlyFullCells) {
    CCTileMapAtlas* atlas = CCTileMapAtlas::create("tiles.png", "map.tga", 16, 16);
    ASSERT_NE(atlas, nullptr);
    scene->addChild(atlas);
    atlas->setTile(cell(3), ccp(1, 1));
    EXPECT_EQ(atlas->tileAt(ccp(1, 1)).r, 0);
    // Fractions are dropped, so (3.7, 1.2) addresses cell (3, 1).
    atlas->setTile(cell(6), ccp(3.7f, 1.2f));
    EXPECT_EQ(atlas->tileAt(ccp(3, 1)).r, 6);
    frame();
    EXPECT_EQ(at(56, 24), kRed);
    EXPECT_EQ(at(24, 24), kClear);

    // The cell now counts as empty, so the next call is ignored although its quad remains and
    // shows item 0.
    atlas->setTile(cell(0), ccp(0, 2));
    atlas->setTile(cell(3), ccp(0, 2));
    EXPECT_EQ(atlas->tileAt(ccp(0, 2)).r, 0);
    frame();
    EXPECT_EQ(at(8, 40), kWhite) << "item 0";
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 3u);
}

TEST_F(TileMapAtlasTest, OutOfRangeAndReleasedMapsAreEmpty) {
    CCTileMapAtlas* atlas = CCTileMapAtlas::create("tiles.png", "map.tga", 16, 16);
    ASSERT_NE(atlas, nullptr);
    // The map is 4 x 3, so 4 and 3 are the first values outside it.
    for (const CCPoint& p : {ccp(-1, 0), ccp(4, 0), ccp(0, 3), ccp(1e9f, 0)}) {
        EXPECT_EQ(atlas->tileAt(p).r, 0);
        atlas->setTile(cell(1), p);
    }
    atlas->releaseMap();
    EXPECT_EQ(atlas->getTGAInfo(), nullptr);
    EXPECT_EQ(atlas->tileAt(ccp(0, 0)).r, 0);
    // Without a map this call changes nothing. Tile 2 would be green and the tile 1 tried above
    // red, so blue at the end rules out both.
    atlas->setTile(cell(2), ccp(0, 0));
    scene->addChild(atlas);
    frame();
    EXPECT_EQ(at(8, 8), kBlue) << "still drawn";
}

// Maps are 24-bit pictures; anything else (or nothing) gives no node.
TEST_F(TileMapAtlasTest, UnusableMapsAndTilesFail) {
    std::vector<ccColor3B> cells(4, cell(1));
    write("deep.tga", tga(2, 2, cells, 32));
    // The full file is 18 + 4 x 3 = 30 bytes; 24 leaves two of the four cells.
    write("short.tga", tga(2, 2, cells).substr(0, 24));
    // Turns an empty 24-bit file into an 8-bit one by changing the type and depth bytes, then adds
    // one byte per pixel.
    write("grey.tga", [&] {
        std::string t = tga(2, 2, {});
        t[2] = 3;
        t[16] = 8;
        return t + std::string(4, '\1');
    }());
    write("junk.tga", "not a picture");
    for (const char* name : {"deep.tga", "short.tga", "grey.tga", "junk.tga", "missing.tga"}) {
        EXPECT_EQ(CCTileMapAtlas::create("tiles.png", name, 16, 16), nullptr) << name;
    }
    EXPECT_EQ(CCTileMapAtlas::create("missing.png", "map.tga", 16, 16), nullptr);
    // Past the cells a map holds (a fuzzed map of 1032 x 64257 cells took seconds to lay out), and at them.
    write("wide.tga", tga(2048, 2049, std::vector<ccColor3B>(2048 * 2049, cell(0))));
    write("full.tga", tga(2048, 2048, std::vector<ccColor3B>(2048 * 2048, cell(0))));
    // Capturing covers just the refused map, so the message found must come from that call.
    testing::internal::CaptureStdout();
    EXPECT_EQ(CCTileMapAtlas::create("tiles.png", "wide.tga", 16, 16), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("has 2048 x 2049 cells, past the 4194304 a map holds"), std::string::npos) << log;
    EXPECT_NE(CCTileMapAtlas::create("tiles.png", "full.tga", 16, 16), nullptr);
    // Items wider than the tile image: no item fits a row.
    EXPECT_EQ(CCTileMapAtlas::create("tiles.png", "map.tga", 128, 16), nullptr);
    EXPECT_EQ(CCTileMapAtlas::create("tiles.png", "map.tga", 0, 16), nullptr);
}

} // namespace
