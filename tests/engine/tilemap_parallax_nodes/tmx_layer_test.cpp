/*
 * Loads small tile maps written as text, draws them and compares the screen with colours worked
 * out from the tile image alone. The fixture stores that image before a test runs; load() then
 * writes a map file, creates the map and puts it in the scene, and orthoLayer() goes through
 * load() to hand back one layer. Tests that edit a layer make the same edits in their own gids
 * vector, so that matches() can hold the frame against what expectedAt() derives from it. A test
 * that reads pixels calls frame() first. The remaining checks cover cell access, positions and
 * vertex z.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCString.h"
#include "support/sprite_test_support.h"
#include "engine/tilemap_parallax_nodes/tmx_test_support.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTextureAtlas.h"
#include "tilemap_parallax_nodes/CCTMXLayer.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"

using namespace engine;
using namespace spritetest;
using namespace tmxtest;

namespace {

// A cell's value is a tile id or'ed with these bits; value & kCCFlippedMask gives the id back.
constexpr unsigned int H = kCCTMXTileHorizontalFlag;
constexpr unsigned int V = kCCTMXTileVerticalFlag;
constexpr unsigned int D = kCCTMXTileDiagonalFlag;

// Four 32 x 32 tiles in a 64 x 64 image: red, green, blue, and one of four 16-pixel quadrants (red top
// left, green top right, blue bottom left, white bottom right) that shows every flip and turn.
Picture tileImage() {
    Picture p(64, 64, kRed);
    p.fill(32, 0, 32, 32, kGreen);
    p.fill(0, 32, 32, 32, kBlue);
    p.fill(32, 32, 16, 16, kRed);
    p.fill(48, 32, 16, 16, kGreen);
    p.fill(32, 48, 16, 16, kBlue);
    p.fill(48, 48, 16, 16, kWhite);
    return p;
}

// Keeps the tile picture twice, as pixels in tiles for expectedAt() and as tiles.png for the maps,
// so drawn and expected colours come from one source.
class TMXLayerTest : public SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        tiles = tileImage();
        write("tiles.png", png(tiles));
    }

    // Returns null when the map cannot be created, so callers check before use. A further call
    // writes over map.tmx, and its map joins the scene beside the earlier ones.
    CCTMXTiledMap* load(const std::string& orientation, int w, int h, int tw, int th,
                        const std::string& body) {
        write("map.tmx", map(orientation, w, h, tw, th, body));
        CCTMXTiledMap* m = CCTMXTiledMap::create("map.tmx");
        if (m)
            scene->addChild(m);
        return m;
    }

    // The tileset starts at id 1, which the gid - 1 in expectedAt() relies on.
    CCTMXLayer* orthoLayer(int w, int h, const std::vector<uint32_t>& gids, Encoding e = Encoding::Base64) {
        CCTMXTiledMap* m = load("orthogonal", w, h, 32, 32,
                                tileset("t", 1, 32, 32, "tiles.png") + layer("ground", w, h, gids, e));
        return m ? m->layerNamed("ground") : nullptr;
    }

    // What the screen shows at (px, py) for a layer of w x h cells drawn at the origin: the tile's own
    // pixel after the flags (the diagonal flip first, then the horizontal and vertical mirrors).
    RGBA expectedAt(const std::vector<uint32_t>& gids, int w, int h, int px, int py) {
        // Map rows run down while py runs up: with h = 3, py = 70 is in row 3 - 1 - 2 = 0.
        const int cx = px / 32;
        const int cy = h - 1 - py / 32;
        // Pixels past the right or top edge end here, which also keeps the index into gids in
        // range.
        if (cx >= w || cy < 0)
            return kClear;
        const uint32_t value = gids[cx + cy * w];
        const uint32_t gid = value & kCCFlippedMask;
        if (gid == 0)
            return kClear;
        int a = px % 32;
        int b = 31 - py % 32;
        // This goes from the screen back to the tile, so the mirrors are undone before the
        // diagonal swap. For 4 | H | D at the cell's top left, (0, 0) becomes (31, 0) and then (0,
        // 31), the blue quadrant of tile 4.
        if (value & V)
            b = 31 - b;
        if (value & H)
            a = 31 - a;
        if (value & D)
            std::swap(a, b);
        // The image is two tiles wide: id 4 gives column 3 % 2 = 1 and row 3 / 2 = 1, so its
        // corner is (32, 32).
        const int tx = static_cast<int>((gid - 1) % 2) * 32;
        const int ty = static_cast<int>((gid - 1) / 2) * 32;
        return tiles.at(tx + a, ty + b);
    }

    // Every pixel of the layer's area against the picture computed from the tiles.
    ::testing::AssertionResult matches(const std::vector<uint32_t>& gids, int w, int h) {
        int wrong = 0;
        std::string first;
        // The 8 extra pixels past the top and right edges must stay clear, which catches tiles
        // drawn outside the layer.
        for (int py = 0; py < h * 32 + 8; ++py) {
            for (int px = 0; px < w * 32 + 8; ++px) {
                const RGBA expected = expectedAt(gids, w, h, px, py);
                if (!engine::test::colorNear(at(px, py), expected, 8)) {
                    if (wrong++ == 0) {
                        first = "(" + std::to_string(px) + ", " + std::to_string(py) + ")";
                    }
                }
            }
        }
        if (wrong == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " pixels differ, first at " << first;
    }

    // Placeholder until SetUp() assigns the real image.
    Picture tiles{1, 1, kClear};
};

TEST_F(TMXLayerTest, OrthogonalLayerDrawsItsTilesInOneCall) {
    // Three of the twelve cells are 0 and take no quad, hence the 9 below.
    const std::vector<uint32_t> gids = {1, 2, 0, 3, 4, 0, 2, 1, 3, 3, 0, 4};
    for (Encoding e : {Encoding::CSV, Encoding::Gzip}) {
        // The map of the previous round would otherwise still be in the scene and be drawn with
        // the new one.
        scene->removeAllChildrenWithCleanup(true);
        CCTMXLayer* l = orthoLayer(4, 3, gids, e);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getTextureAtlas()->getTotalQuads(), 9u);
        EXPECT_EQ(str(l->getContentSize()), "128x96");
        EXPECT_EQ(frame(), 1u);
        EXPECT_TRUE(matches(gids, 4, 3));
    }
}

// Every combination of the three flag bits draws the tile mirrored and turned as the bits say.
TEST_F(TMXLayerTest, FlippedTilesDrawFlippedAndTurned) {
    std::vector<uint32_t> gids;
    for (unsigned int flags = 0; flags < 8; ++flags) {
        // The combination is also the cell index: 1 is cell (1, 0) with H, and 7 is cell (3, 1)
        // with all three bits.
        gids.push_back(4 | (flags & 1 ? H : 0) | (flags & 2 ? V : 0) | (flags & 4 ? D : 0));
    }
    CCTMXLayer* l = orthoLayer(4, 2, gids);
    ASSERT_NE(l, nullptr);
    frame();
    EXPECT_TRUE(matches(gids, 4, 2));
    EXPECT_EQ(l->tileGIDAt(ccp(1, 0)), 4u);
    unsigned int flags = 0;
    EXPECT_EQ(l->tileGIDAt(ccp(3, 1), &flags), 4u);
    EXPECT_EQ(flags, H | V | D);
}

TEST_F(TMXLayerTest, ChangingTilesChangesThePicture) {
    // Tiles stand in cells 0, 3, 5, 8 and 11; the edits below leave cells 1, 3, 8 and 11. gids
    // follows each edit so that matches() knows the new picture.
    std::vector<uint32_t> gids = {1, 0, 0, 2, 0, 3, 0, 0, 4, 0, 0, 1};
    CCTMXLayer* l = orthoLayer(4, 3, gids);
    ASSERT_NE(l, nullptr);
    CCSprite* held = l->tileAt(ccp(3, 2)); // a sprite past the cells that change
    ASSERT_NE(held, nullptr);
    const unsigned int heldIndex = held->getAtlasIndex();

    l->setTileGID(2, ccp(1, 0)); // into an empty cell: the quad goes in cell order
    gids[1] = 2;
    l->setTileGID(3, ccp(0, 2), H); // replaced, mirrored
    gids[8] = 3 | H;
    l->setTileGID(4 | V, ccp(3, 0)); // flag bits in the id are not taken: the flags argument says
    gids[3] = 4;
    l->removeTileAt(ccp(1, 1));
    gids[5] = 0;
    l->setTileGID(0, ccp(0, 0));
    gids[0] = 0;
    EXPECT_EQ(held->getAtlasIndex(), heldIndex - 1) << "one quad in, two out before it";
    // There has to be one entry per quad, in ascending order, whatever order the cells were edited
    // in.
    EXPECT_TRUE(std::is_sorted(l->getAtlasIndexArray().begin(), l->getAtlasIndexArray().end()));
    EXPECT_EQ(l->getAtlasIndexArray().size(), l->getTextureAtlas()->getTotalQuads());
    frame();
    EXPECT_TRUE(matches(gids, 4, 3));
    EXPECT_EQ(l->tileGIDAt(ccp(0, 2)), 3u);
    EXPECT_EQ(l->tileGIDAt(ccp(1, 1)), 0u);

    // The same id and flags again change nothing; removing an empty cell does nothing.
    l->setTileGID(3, ccp(0, 2), H);
    l->removeTileAt(ccp(1, 1));
    EXPECT_EQ(l->getTextureAtlas()->getTotalQuads(), 4u);
}

TEST_F(TMXLayerTest, TileSpritesAreMadeOnceAndLeaveWithTheirCell) {
    std::vector<uint32_t> gids = {1, 2, 0, 3};
    CCTMXLayer* l = orthoLayer(2, 2, gids);
    ASSERT_NE(l, nullptr);
    // Cell (0, 1) is index 0 + 1 * 2 = 2, which holds 0, so there is no sprite to make.
    EXPECT_EQ(l->tileAt(ccp(0, 1)), nullptr);
    CCSprite* a = l->tileAt(ccp(1, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(l->tileAt(ccp(1, 0)), a);
    // The tag is the cell's index, x + y * width = 1 + 0 * 2.
    EXPECT_EQ(a->getTag(), 1);
    EXPECT_EQ(l->getChildrenCount(), 1u);
    // Black tints the green tile down to the clear colour; pixel (40, 40) lies in cell (1, 0).
    a->setColor(ccc3(0, 0, 0));
    frame();
    EXPECT_EQ(at(40, 40), kClear) << "the sprite draws the cell's quad";
    EXPECT_EQ(at(10, 40), kRed);

    CCSprite* b = l->tileAt(ccp(1, 1));
    b->removeFromParent(); // removing a tile sprite empties its cell
    EXPECT_EQ(l->tileGIDAt(ccp(1, 1)), 0u);
    EXPECT_EQ(l->getTextureAtlas()->getTotalQuads(), 2u);

    // No other child joins a TMX layer.
    CCSprite* other = CCSprite::create("tiles.png");
    l->addChild(other);
    l->addChild(other, 1);
    l->addChild(other, 1, 2);
    EXPECT_EQ(other->getParent(), nullptr);
    EXPECT_EQ(l->getChildrenCount(), 1u);

    // Cell (1, 0) empties with its sprite, while cell (0, 0) was not asked for one and keeps its
    // quad.
    l->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(l->tileGIDAt(ccp(1, 0)), 0u);
    EXPECT_EQ(l->getTextureAtlas()->getTotalQuads(), 1u);
    frame();
    EXPECT_EQ(at(10, 40), kRed);
    EXPECT_EQ(at(40, 40), kClear);
}

TEST_F(TMXLayerTest, PositionsByOrientation) {
    const std::vector<uint32_t> empty(100, 0);
    // Orthogonal: cell (3, 9) is 3 * 32 = 96 across, on the bottom row. Isometric: cell (0, 0) is
    // 9 half tiles of 32 across and 18 half tiles of 16 up, both 288. Hexagonal: columns are 3/4
    // of a tile apart, 24, and column 1 hangs half a tile lower, 288 - 16 = 272.
    const struct {
        const char* orientation;
        int tw, th;
        CCPoint cell;
        const char* expected;
    } cases[] = {
        {"orthogonal", 32, 32, ccp(0, 0), "(0, 288)"},  {"orthogonal", 32, 32, ccp(3, 9), "(96, 0)"},
        {"isometric", 64, 32, ccp(0, 0), "(288, 288)"}, {"isometric", 64, 32, ccp(9, 9), "(288, 0)"},
        {"hexagonal", 32, 32, ccp(1, 0), "(24, 272)"},  {"hexagonal", 32, 32, ccp(2, 0), "(48, 288)"},
    };
    for (const auto& c : cases) {
        CCTMXTiledMap* m = load(c.orientation, 10, 10, c.tw, c.th, layer("l", 10, 10, empty));
        ASSERT_NE(m, nullptr) << c.orientation;
        CCTMXLayer* l = m->layerNamed("l");
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(str(l->positionAt(c.cell)), c.expected) << c.orientation << " " << str(c.cell);
        EXPECT_EQ(l->getTileSet(), nullptr) << "an empty layer has no tileset";
    }
}

TEST_F(TMXLayerTest, LayerOffsetAndOpacity) {
    const std::vector<uint32_t> gids = {1};
    CCTMXTiledMap* m = load("orthogonal", 1, 1, 32, 32,
                            tileset("t", 1, 32, 32, "tiles.png") +
                                layer("l", 1, 1, gids, Encoding::Base64, " x=\"2\" y=\"1\" opacity=\"0.5\""));
    ASSERT_NE(m, nullptr);
    CCTMXLayer* l = m->layerNamed("l");
    EXPECT_EQ(str(l->getPosition()), "(64, -32)");
    // The offset alone puts the layer below the screen, as y runs down in the file and up here.
    // Moved up by 100 it covers x 64 to 96 and y 68 to 100, which takes in (80, 80).
    m->setPosition(ccp(0, 100));
    frame();
    const RGBA half = at(80, 80);
    EXPECT_TRUE(engine::test::colorNear(half, RGBA{127, 0, 0, 255}, 3)) << half.r;
}

TEST_F(TMXLayerTest, VertexZFromLayerProperties) {
    std::vector<uint32_t> gids(100, 0);
    gids[0] = 1;
    gids[90] = 1;
    const std::string automatic = "<properties><property name=\"cc_vertexz\" value=\"automatic\"/>"
                                  "<property name=\"cc_alpha_func\" value=\"0.5\"/></properties>";
    const std::string fixed = "<properties><property name=\"cc_vertexz\" value=\"-5\"/></properties>";
    CCTMXTiledMap* m = load("orthogonal", 10, 10, 32, 32,
                            tileset("t", 1, 32, 32, "tiles.png") +
                                layer("a", 10, 10, data(gids, Encoding::CSV), "", automatic) +
                                layer("f", 10, 10, data(gids, Encoding::CSV), "", fixed));
    ASSERT_NE(m, nullptr);
    CCTMXLayer* a = m->layerNamed("a");
    EXPECT_TRUE(a->isAutomaticVertexZ());
    // Automatic z is the row less the layer's height: 0 - 10 = -10 at the top, 9 - 10 = -1 at the
    // bottom.
    EXPECT_EQ(a->tileAt(ccp(0, 0))->getVertexZ(), -10.0f);
    EXPECT_EQ(a->tileAt(ccp(0, 9))->getVertexZ(), -1.0f);
    EXPECT_EQ(a->getTextureAtlas()->getQuads()[0].bl.vertices.z, -10.0f);
    CCTMXLayer* f = m->layerNamed("f");
    EXPECT_FALSE(f->isAutomaticVertexZ());
    EXPECT_EQ(f->tileAt(ccp(0, 9))->getVertexZ(), -5.0f);
    ASSERT_NE(f->propertyNamed("cc_vertexz"), nullptr);
    EXPECT_EQ(f->propertyNamed("missing"), nullptr);
}

// A fixed vertex z past int's range holds at its limits rather than wrapping to the other side.
TEST_F(TMXLayerTest, VertexZPastTheIntRangeHolds) {
    // 4294967291 is 2^32 - 5 and would come out as -5 if it wrapped. Reading 1e30 stops at the e
    // and keeps 1.
    const struct {
        const char* text;
        float z;
    } cases[] = {
        {"2147483647", 2147483647.0f},
        {"2147483648", 2147483647.0f},
        {"4294967291", 2147483647.0f},
        {"-2147483649", -2147483648.0f},
        {"-99999999999999999999", -2147483648.0f},
        {"1e30", 1.0f},
    };
    std::vector<uint32_t> gids(4, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string fixed =
            std::string("<properties><property name=\"cc_vertexz\" value=\"") + c.text + "\"/></properties>";
        CCTMXTiledMap* m = load("orthogonal", 2, 2, 32, 32,
                                tileset("t", 1, 32, 32, "tiles.png") +
                                    layer("f", 2, 2, data(gids, Encoding::CSV), "", fixed));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->layerNamed("f")->tileAt(ccp(1, 1))->getVertexZ(), c.z);
    }
}

// Cells outside the layer, ids of no tileset and any cell after releaseMap are refused, not read.
TEST_F(TMXLayerTest, OutOfRangeAndReleasedCellsAreEmpty) {
    const std::vector<uint32_t> gids = {1, 2, 3, 4};
    CCTMXLayer* l = orthoLayer(2, 2, gids);
    ASSERT_NE(l, nullptr);
    // Unchecked, (2, 0) would become index 2, which is cell (0, 1), and -0.5 would be cut to row
    // 0, so the point must be tested before it is made whole.
    for (const CCPoint& p : {ccp(-1, 0), ccp(2, 0), ccp(0, 2), ccp(0, -0.5f), ccp(1e9f, 1e9f)}) {
        EXPECT_EQ(l->tileAt(p), nullptr);
        EXPECT_EQ(l->tileGIDAt(p), 0u);
        l->setTileGID(1, p);
        l->removeTileAt(p);
    }
    l->setTileGID(0, ccp(0, 0));
    EXPECT_EQ(l->tileGIDAt(ccp(0, 0)), 0u);
    l->setTileGID(1, ccp(0, 0));
    EXPECT_EQ(l->tileGIDAt(ccp(0, 0)), 1u);
    // Still four quads, so the refused writes above added none and the refused removals took none.
    EXPECT_EQ(l->getTextureAtlas()->getTotalQuads(), 4u);

    // Fetched before releaseMap(), after which tileAt() gives null.
    CCSprite* held = l->tileAt(ccp(1, 1));
    l->releaseMap();
    EXPECT_EQ(l->getTiles(), nullptr);
    EXPECT_EQ(l->tileAt(ccp(0, 0)), nullptr);
    EXPECT_EQ(l->tileGIDAt(ccp(0, 0)), 0u);
    // If this write got through, the cell would turn green, and the last check expects red.
    l->setTileGID(2, ccp(0, 0));
    l->removeTileAt(ccp(0, 0));
    held->removeFromParent();
    frame();
    EXPECT_EQ(at(10, 40), kRed) << "still drawn";
}

} // namespace
