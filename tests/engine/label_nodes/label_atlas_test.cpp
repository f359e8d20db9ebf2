/*
 * Checks how CCAtlasNode and CCLabelAtlas cut a map image into equal cells, and how a label turns
 * the bytes of its text into quads over those cells. The fixture writes a map and a property list,
 * a test creates a node or label from their names, and expectCell compares the texture coordinates
 * read back from the atlas with values worked out from column and row. The later tests pass the
 * same data through a configuration file and push its numbers, paths and structure past what is
 * accepted, where creation must return null.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCDirector.h"
#include "base_nodes/CCAtlasNode.h"
#include "support/label_test_support.h"
#include "label_nodes/CCLabelAtlas.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

using namespace engine;
using spritetest::Picture;
using spritetest::RGBA;
namespace pl = spritetest::pl;

namespace {

class LabelAtlasTest : public spritetest::ResourceGLTest {
protected:
    // A map of w x h pixels.
    std::string map(const std::string& name, unsigned int w, unsigned int h) {
        return res->write(name, spritetest::png(Picture(w, h, RGBA{255, 255, 255, 255})));
    }
    std::string configuration(const std::string& name, const std::string& body) {
        // The body is a run of key and value entries joined with +, which dict and doc wrap into a
        // whole property list. Broken files are written directly instead, since this would wrap
        // them.
        return res->write(name, pl::doc(pl::dict(body)));
    }
};

// Texture coordinates of quad i as (left, top, right, bottom).
struct Cell {
    float left, top, right, bottom;
};

Cell cellOf(CCLabelAtlas* label, unsigned int i) {
    // Two opposite corners are enough for an upright rectangle. The values are copied out, so the
    // result does not change with a later text.
    const ccV3F_C4B_T2F_Quad& q = label->getTextureAtlas()->getQuads()[i];
    return Cell{q.tl.texCoords.u, q.tl.texCoords.v, q.br.texCoords.u, q.br.texCoords.v};
}

// cellW and cellH are map pixels, not points, and are divided by the texture's pixel size, so the
// content scale does not matter. For a 120 x 64 map with 12 x 32 cells, column 2 of row 0 gives
// left 24 / 120 = 0.2, right 0.3, top 0 and bottom 0.5.
void expectCell(CCLabelAtlas* label, unsigned int i, unsigned int col, unsigned int row, float cellW,
                float cellH) {
    CCTexture2D* t = label->getTexture();
    const float w = static_cast<float>(t->getPixelsWide());
    const float h = static_cast<float>(t->getPixelsHigh());
    const Cell c = cellOf(label, i);
    EXPECT_FLOAT_EQ(cellW * col / w, c.left) << "quad " << i;
    EXPECT_FLOAT_EQ(cellW * col / w + cellW / w, c.right) << "quad " << i;
    EXPECT_FLOAT_EQ(cellH * row / h, c.top) << "quad " << i;
    EXPECT_FLOAT_EQ(cellH * row / h + cellH / h, c.bottom) << "quad " << i;
}

TEST_F(LabelAtlasTest, AtlasNodeCountsWholeTilesAcrossAndDown) {
    map("tiles.png", 256, 64);
    // 256 / 24 is 10 with 16 pixels left over, and 64 / 32 is exactly 2. The last argument sets
    // both the number of quads to draw and the atlas capacity.
    CCAtlasNode* node = CCAtlasNode::create("tiles.png", 24, 32, 5);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(10u, node->getItemsPerRow());
    EXPECT_EQ(2u, node->getItemsPerColumn());
    EXPECT_EQ(5u, node->getQuadsToDraw());
    EXPECT_EQ(5u, node->getTextureAtlas()->getCapacity());
    EXPECT_NE(nullptr, node->getShaderProgram());
}

TEST_F(LabelAtlasTest, AtlasNodeRefusesTilesThatDoNotFit) {
    map("tiles.png", 256, 64);
    struct Case {
        // Besides the zeros, 257 and 65 are each one pixel more than the 256 x 64 map, so no whole
        // tile fits in that direction.
        unsigned int w, h;
    } cases[] = {{0, 32}, {24, 0}, {257, 32}, {24, 65}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(nullptr, CCAtlasNode::create("tiles.png", c.w, c.h, 3));
    }
    EXPECT_EQ(nullptr, CCAtlasNode::create("missing.png", 24, 32, 3));
    // A tile exactly as large as the map is still accepted, so the limit is inclusive.
    EXPECT_NE(nullptr, CCAtlasNode::create("tiles.png", 256, 64, 1));
}

TEST_F(LabelAtlasTest, AtlasNodeColourCarriesTheOpacityOnPremultipliedTextures) {
    map("tiles.png", 64, 64);
    CCAtlasNode* node = CCAtlasNode::create("tiles.png", 16, 16, 1);
    ASSERT_NE(nullptr, node);
    ASSERT_TRUE(node->getTexture()->hasPremultipliedAlpha());
    EXPECT_TRUE(node->isOpacityModifyRGB());
    EXPECT_EQ(static_cast<GLenum>(GL_ONE), node->getBlendFunc().src);

    node->setOpacity(128);
    node->setColor(ccc3(200, 100, 50));
    // The displayed colour is scaled by opacity / 255: 200 x 128 / 255 = 100.4 comes out as 100,
    // and the other channels as 50 and 25. getColor must still return the colour as it was set.
    EXPECT_TRUE(ccc3BEqual(ccc3(100, 50, 25), node->getDisplayedColor()));
    EXPECT_TRUE(ccc3BEqual(ccc3(200, 100, 50), node->getColor()));

    // Turning the flag off shows the colour as given.
    node->setOpacityModifyRGB(false);
    EXPECT_TRUE(ccc3BEqual(ccc3(200, 100, 50), node->getColor()));
    EXPECT_TRUE(ccc3BEqual(ccc3(200, 100, 50), node->getDisplayedColor()));

    // A texture without premultiplied alpha: straight alpha blending, opacity leaves the colour alone.
    CCTexture2D* plain = new CCTexture2D();
    const unsigned char pixels[16 * 16 * 4] = {};
    ASSERT_TRUE(plain->initWithData(pixels, kCCTexture2DPixelFormat_RGBA8888, 16, 16, CCSize(16, 16)));
    CCAtlasNode* other = new CCAtlasNode();
    ASSERT_TRUE(other->initWithTexture(plain, 8, 8, 1));
    EXPECT_FALSE(other->isOpacityModifyRGB());
    EXPECT_EQ(static_cast<GLenum>(GL_SRC_ALPHA), other->getBlendFunc().src);
    other->setColor(ccc3(10, 20, 30));
    other->setOpacity(5);
    // With opacity 5 a scaled colour would come out close to black, so the unchanged values show
    // that no scaling took place.
    EXPECT_TRUE(ccc3BEqual(ccc3(10, 20, 30), other->getDisplayedColor()));
    other->release();
    plain->release();
}

TEST_F(LabelAtlasTest, AtlasNodeDrawsNothingWithNoQuadsAndNeverPastItsCapacity) {
    map("tiles.png", 64, 64);
    CCAtlasNode* node = CCAtlasNode::create("tiles.png", 16, 16, 2);
    ASSERT_NE(nullptr, node);
    const unsigned int before = ccDrawCallCount;
    node->setQuadsToDraw(0);
    node->draw();
    EXPECT_EQ(before, ccDrawCallCount);
    // 1000 is far over the capacity of 2. The draw must keep to the quads that exist: it still
    // makes one draw call, and GL reports no error.
    node->setQuadsToDraw(1000);
    node->draw();
    EXPECT_EQ(before + 1, ccDrawCallCount);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(LabelAtlasTest, EachByteTakesTheCellOfItsCode) {
    map("digits.png", 120, 64);
    // The cell index is the byte minus the start character. With 120 / 12 = 10 cells in a row, the
    // index modulo 10 is the column and the index divided by 10 is the row: '2' is 50 - 48 = 2, so
    // column 2 of row 0.
    CCLabelAtlas* label = CCLabelAtlas::create("2024", "digits.png", 12, 32, '0');
    ASSERT_NE(nullptr, label);
    EXPECT_STREQ("2024", label->getString());
    EXPECT_EQ(10u, label->getItemsPerRow());
    const unsigned int cols[] = {2, 0, 2, 4};
    for (unsigned int i = 0; i < 4; ++i)
        expectCell(label, i, cols[i], 0, 12, 32);
    EXPECT_EQ(4u, label->getQuadsToDraw());
    EXPECT_EQ(4u, label->getTextureAtlas()->getTotalQuads());
    EXPECT_TRUE(label->getContentSize().equals(CCSize(48, 32)));

    // Vertices side by side; colours the displayed colour and opacity.
    const ccV3F_C4B_T2F_Quad& q = label->getTextureAtlas()->getQuads()[3];
    EXPECT_EQ(36.0f, q.bl.vertices.x);
    EXPECT_EQ(48.0f, q.br.vertices.x);
    EXPECT_EQ(32.0f, q.tl.vertices.y);
    EXPECT_EQ(0.0f, q.bl.vertices.y);
    EXPECT_EQ(255, q.tl.colors.a);

    // ":" (58) is the first cell of the second row; a byte below the start wraps round.
    label->setString(":");
    expectCell(label, 0, 0, 1, 12, 32);
    label->setString(" ");
    // The map has only two rows, so this cell lies outside it, with its top at 24 x 32 / 64 = 12.
    // The label does not reject such a byte.
    expectCell(label, 0, 0, 24, 12, 32); // (32 - 48) mod 256 = 240: row 24

    // A two-byte character takes two cells.
    label->setString("\xc3\xa9");
    EXPECT_EQ(2u, label->getQuadsToDraw());
    EXPECT_TRUE(label->getContentSize().equals(CCSize(24, 32)));

    // Longer texts grow the atlas; the empty text draws nothing.
    label->setString("0123456789");
    EXPECT_GE(label->getTextureAtlas()->getCapacity(), 10u);
    for (unsigned int i = 0; i < 10; ++i)
        expectCell(label, i, i, 0, 12, 32);
    label->setString("");
    EXPECT_EQ(0u, label->getQuadsToDraw());
    EXPECT_TRUE(label->getContentSize().equals(CCSize(0, 32)));
    // A null text is taken as the empty one, so getString still returns a string rather than null.
    label->setString(nullptr);
    EXPECT_STREQ("", label->getString());
}

TEST_F(LabelAtlasTest, ConfigurationFileGivesCellsInPixels) {
    filestest::makeDirs(res->res("maps"));
    map("maps/big.png", 300, 64);
    // The image is named without its folder although it lies in maps/, so the name must be
    // resolved against the folder of the property list.
    configuration("maps/big.plist",
                  pl::entry("version", pl::integer(1)) + pl::entry("textureFilename", pl::str("big.png")) +
                      pl::entry("itemWidth", pl::integer(30)) + pl::entry("itemHeight", pl::integer(32)) +
                      pl::entry("firstChar", pl::integer(48)));
    CCLabelAtlas* label = CCLabelAtlas::create("19", "maps/big.plist");
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(30u, label->getItemWidth());
    EXPECT_EQ('0', label->getStartCharMap());
    expectCell(label, 1, 9, 0, 30, 32);

    // At content scale 2 the cells are 15 x 16 points and still 30 x 32 pixels of the map.
    CCDirector::sharedDirector()->setContentScaleFactor(2.0f);
    // Drops the map cached at scale 1, so that the second label loads it again under the new
    // scale.
    CCTextureCache::sharedTextureCache()->removeAllTextures();
    CCLabelAtlas* doubled = CCLabelAtlas::create("19", "maps/big.plist");
    ASSERT_NE(nullptr, doubled);
    EXPECT_EQ(15u, doubled->getItemWidth());
    EXPECT_EQ(16u, doubled->getItemHeight());
    expectCell(doubled, 1, 9, 0, 30, 32);
    EXPECT_TRUE(doubled->getContentSize().equals(CCSize(30, 16)));
}

// Below content scale 1 a cell size near the int limit is more points than an unsigned holds: it saturates
// (and fits no map) instead of being cast out of range.
TEST_F(LabelAtlasTest, CellSizesPastTheUnsignedRangeAtASmallContentScale) {
    map("map.png", 120, 64);
    CCDirector::sharedDirector()->setContentScaleFactor(0.5f);
    // Points are pixels divided by the scale, so 6 gives 12. As a float, 2147483647 rounds up to
    // 2^31, and dividing by 0.5 makes it 2^32, one more than a 32-bit unsigned holds. 2147483520
    // is the largest float below 2^31; doubled it is 4294967040, which does fit, so that case must
    // be refused for the size of the map alone.
    const struct {
        int width;
        int height;
        unsigned int pointsWide; // 0 when the label cannot be made
    } cases[] = {{6, 16, 12}, {2147483647, 16, 0}, {6, 2147483647, 0}, {2147483520, 2147483520, 0}};
    for (const auto& c : cases) {
        // The same name is rewritten in each pass, so the test relies on create reading the
        // property list afresh.
        configuration("scaled.plist", pl::entry("textureFilename", pl::str("map.png")) +
                                          pl::entry("itemWidth", pl::integer(c.width)) +
                                          pl::entry("itemHeight", pl::integer(c.height)) +
                                          pl::entry("firstChar", pl::integer(48)));
        CCLabelAtlas* label = CCLabelAtlas::create("12", "scaled.plist");
        if (c.pointsWide == 0) {
            EXPECT_EQ(nullptr, label) << c.width << "x" << c.height;
        } else {
            ASSERT_NE(nullptr, label);
            EXPECT_EQ(c.pointsWide, label->getItemWidth());
        }
    }
}

// Whole numbers of the configuration at and past what their fields hold: cell sizes hold at int's limits
// (then too large for the map), and a first character outside a byte is refused rather than wrapped.
TEST_F(LabelAtlasTest, ConfigurationNumbersPastTheirFields) {
    map("map.png", 120, 64);
    // made says whether a label must come back. Several refused values would look good if only
    // their low bits were kept: 304 is 256 + 48, 4294967344 is 2^32 + 48, 4294967308 is 2^32 + 12
    // and -4294967264 is 32 - 2^32. 1e30 is accepted, so it cannot have been read as the power of
    // ten, which no byte holds.
    const struct {
        const char* width;
        const char* height;
        const char* first;
        bool made;
    } cases[] = {
        {"12", "32", "48", true},
        {"12", "32", "0", true},
        {"12", "32", "255", true},
        {"12", "32", "256", false},
        {"12", "32", "304", false},
        {"12", "32", "-1", false},
        {"12", "32", "-2147483649", false},
        {"12", "32", "4294967344", false},
        {"4294967308", "32", "48", false},
        {"12", "-4294967264", "48", false},
        {"99999999999999999999", "32", "48", false},
        {"+12", "32", "+48", true},
        {"12", "32", "1e30", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height + ", first " + c.first);
        // The numbers are written as strings, so that signs, exponents and digits beyond an int
        // reach the label as typed.
        configuration("numbers.plist", pl::entry("textureFilename", pl::str("map.png")) +
                                           pl::entry("itemWidth", pl::str(c.width)) +
                                           pl::entry("itemHeight", pl::str(c.height)) +
                                           pl::entry("firstChar", pl::str(c.first)));
        CCLabelAtlas* label = CCLabelAtlas::create("12", "numbers.plist");
        EXPECT_EQ(label != nullptr, c.made);
        if (label) {
            EXPECT_EQ(label->getItemWidth(), 12u);
        }
    }
}

TEST_F(LabelAtlasTest, BadConfigurationFilesFailCleanly) {
    map("map.png", 120, 64);
    // This file exists one level above the resource folder, so the case naming it must fail
    // because of where it is and not because it is missing.
    map("../outside.png", 120, 64);
    const std::string good =
        pl::entry("textureFilename", pl::str("map.png")) + pl::entry("itemWidth", pl::integer(12)) +
        pl::entry("itemHeight", pl::integer(32)) + pl::entry("firstChar", pl::integer(48));
    struct Case {
        const char* name;
        std::string text;
    };
    // From "no texture" on, each case drops or changes a single entry of the valid configuration,
    // so a label that is wrongly made points to that entry. 121 is one pixel wider than the map,
    // and the absolute path names a map that exists.
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"not a property list", "textureFilename=map.png"},
        {"truncated", pl::doc(pl::dict(good)).substr(0, 60)},
        {"array root", pl::doc(pl::array(pl::str("map.png")))},
        {"no texture",
         pl::doc(pl::dict(pl::entry("itemWidth", pl::integer(12)) + pl::entry("itemHeight", pl::integer(32)) +
                          pl::entry("firstChar", pl::integer(48))))},
        {"no width", pl::doc(pl::dict(pl::entry("textureFilename", pl::str("map.png")) +
                                      pl::entry("itemHeight", pl::integer(32)) +
                                      pl::entry("firstChar", pl::integer(48))))},
        {"no height", pl::doc(pl::dict(pl::entry("textureFilename", pl::str("map.png")) +
                                       pl::entry("itemWidth", pl::integer(12)) +
                                       pl::entry("firstChar", pl::integer(48))))},
        {"no first char", pl::doc(pl::dict(pl::entry("textureFilename", pl::str("map.png")) +
                                           pl::entry("itemWidth", pl::integer(12)) +
                                           pl::entry("itemHeight", pl::integer(32))))},
        {"zero width",
         pl::doc(pl::dict(pl::entry("textureFilename", pl::str("map.png")) +
                          pl::entry("itemWidth", pl::integer(0)) + pl::entry("itemHeight", pl::integer(32)) +
                          pl::entry("firstChar", pl::integer(48))))},
        {"negative height",
         pl::doc(pl::dict(
             pl::entry("textureFilename", pl::str("map.png")) + pl::entry("itemWidth", pl::integer(12)) +
             pl::entry("itemHeight", pl::integer(-32)) + pl::entry("firstChar", pl::integer(48))))},
        {"cell wider than the map",
         pl::doc(pl::dict(
             pl::entry("textureFilename", pl::str("map.png")) + pl::entry("itemWidth", pl::integer(121)) +
             pl::entry("itemHeight", pl::integer(32)) + pl::entry("firstChar", pl::integer(48))))},
        {"width not a number",
         pl::doc(pl::dict(pl::entry("textureFilename", pl::str("map.png")) +
                          pl::entry("itemWidth", pl::str("wide")) + pl::entry("itemHeight", pl::integer(32)) +
                          pl::entry("firstChar", pl::integer(48))))},
        {"texture of the wrong kind",
         pl::doc(pl::dict(pl::entry("textureFilename", pl::integer(3)) +
                          pl::entry("itemWidth", pl::integer(12)) + pl::entry("itemHeight", pl::integer(32)) +
                          pl::entry("firstChar", pl::integer(48))))},
        {"missing image",
         pl::doc(pl::dict(pl::entry("textureFilename", pl::str("nothing.png")) +
                          pl::entry("itemWidth", pl::integer(12)) + pl::entry("itemHeight", pl::integer(32)) +
                          pl::entry("firstChar", pl::integer(48))))},
        {"image outside the folder",
         pl::doc(pl::dict(pl::entry("textureFilename", pl::str("../outside.png")) +
                          pl::entry("itemWidth", pl::integer(12)) + pl::entry("itemHeight", pl::integer(32)) +
                          pl::entry("firstChar", pl::integer(48))))},
        {"absolute image",
         pl::doc(pl::dict(pl::entry("textureFilename", pl::str(res->res("map.png"))) +
                          pl::entry("itemWidth", pl::integer(12)) + pl::entry("itemHeight", pl::integer(32)) +
                          pl::entry("firstChar", pl::integer(48))))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        res->write("bad.plist", c.text);
        EXPECT_EQ(nullptr, CCLabelAtlas::create("123", "bad.plist"));
    }
    EXPECT_EQ(nullptr, CCLabelAtlas::create("123", "no-such.plist"));
    EXPECT_EQ(nullptr, CCLabelAtlas::create("123", nullptr));
    // The well-formed file works, and labels without a usable map fail rather than crash later.
    configuration("good.plist", good);
    // Uses the same entries the cases above start from, which shows that those were refused for
    // their changes and not for the shared setup.
    CCLabelAtlas* label = CCLabelAtlas::create("123", "good.plist");
    ASSERT_NE(nullptr, label);
    label->setString("4567");
    EXPECT_EQ(nullptr, CCLabelAtlas::create("1", "missing.png", 12, 32, '0'));
    EXPECT_EQ(nullptr, CCLabelAtlas::create("1", "map.png", 0, 32, '0'));
}

} // namespace
