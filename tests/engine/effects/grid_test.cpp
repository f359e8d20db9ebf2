/*
 * Checks the grids that capture a node's image in a texture and draw it back through a mesh that
 * can be bent. Some tests read the mesh, texture coordinates, reuse count or projection straight
 * from a grid; others put a grid on a layer, activate it, render a frame and compare pixels. A
 * grid keeps an original mesh beside the one it draws: setVertex and setTile change the drawn one,
 * and reuse copies it over the original. The projection, framebuffer binding and clear colour are
 * GL state shared between tests, so what changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "actions/CCActionGrid3D.h"
#include "effects/CCGrabber.h"
#include "effects/CCGrid.h"
#include "support/sprite_test_support.h"
#include "kazmath/GL/matrix.h"
#include "layers_scenes/CCLayer.h"
#include "layers_scenes/CCLayerColor.h"
#include "textures/CCTexture2D.h"

using namespace engine;
using namespace spritetest;

namespace {

constexpr int W = engine::test::kGLTestWidth;
constexpr int H = engine::test::kGLTestHeight;

class GridTest : public SpriteSceneTest {
protected:
    // A layer holding a red box at (40, 60) 100 x 80 and a green box at (200, 300) 60 x 120.
    CCLayer* boxes() {
        CCLayer* layer = CCLayer::create();
        CCLayerColor* red = CCLayerColor::create(ccc4(255, 0, 0, 255), 100, 80);
        red->setPosition(40, 60);
        CCLayerColor* green = CCLayerColor::create(ccc4(0, 255, 0, 255), 60, 120);
        green->setPosition(200, 300);
        layer->addChild(red);
        layer->addChild(green);
        // The scene holds the layer from here on, so a test can keep the bare pointer across
        // frames.
        scene->addChild(layer);
        return layer;
    }

    // Renders a new frame first, so the result shows the scene as it is now. Pixel (x, y) lands at
    // index y * W + x, which lets two results be compared element by element.
    std::vector<RGBA> wholeFrame() {
        frame();
        std::vector<RGBA> pixels;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                pixels.push_back(at(x, y));
            }
        }
        return pixels;
    }
};

TEST_F(GridTest, TextureIsTheWindowRoundedUpToPowersOfTwoAndTheStepIsOneCellInPoints) {
    // The window is 320 x 480, so both texture sides round up to 512 while the content size stays
    // 320 x 480. With 10 columns and 15 rows a cell is 320 / 10 = 480 / 15 = 32 on each side.
    CCGrid3D* grid = CCGrid3D::create(CCSize(10, 15));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getTexture()->getPixelsWide(), 512u);
    EXPECT_EQ(grid->getTexture()->getPixelsHigh(), 512u);
    EXPECT_EQ(grid->getTexture()->getContentSizeInPixels().width, 320);
    EXPECT_EQ(grid->getTexture()->getContentSizeInPixels().height, 480);
    EXPECT_EQ(grid->getStep().x, 32);
    EXPECT_EQ(grid->getStep().y, 32);
    // A new grid is inactive, which is why the pixel tests further down call setActive(true)
    // themselves.
    EXPECT_FALSE(grid->isActive());
    EXPECT_EQ(grid->getReuseGrid(), 0);
}

TEST_F(GridTest, MeshSizesAndIndexFormulasOnSmallGrids) {
    CCGrid3D* grid = CCGrid3D::create(CCSize(2, 1));
    ASSERT_NE(grid, nullptr);
    // Neighbouring cells share lattice points: (2 + 1) x (1 + 1) = 6 vertices. Each of the two
    // cells is two triangles, so 2 x 6 = 12 indices.
    EXPECT_EQ(grid->vertexCount(), 6u);
    EXPECT_EQ(grid->indexCount(), 12u);
    const float sx = grid->getStep().x;
    const float sy = grid->getStep().y;
    // Lattice point (x, y) is vertex x * (rows + 1) + y: (1, 1) is vertex 3.
    const struct { float x, y; } lattice[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (const auto& p : lattice) {
        const ccVertex3F v = grid->vertex(CCPoint(p.x, p.y));
        EXPECT_EQ(v.x, p.x * sx) << p.x << "," << p.y;
        EXPECT_EQ(v.y, p.y * sy) << p.x << "," << p.y;
    }
    grid->setVertex(CCPoint(1, 1), ccVertex3F{7, 8, 9});
    EXPECT_EQ(grid->vertex(CCPoint(1, 1)).z, 9);
    // The write reached only the drawn mesh; a deformation can still start again from the
    // undisturbed positions.
    EXPECT_EQ(grid->originalVertex(CCPoint(1, 1)).z, 0);
    // Texture coordinates are indexed the same way: vertex 3 is at (sx, sy).
    EXPECT_FLOAT_EQ(grid->texCoordinates()[3].u, sx / 512);
    EXPECT_FLOAT_EQ(grid->texCoordinates()[3].v, sy / 512);

    CCTiledGrid3D* tiled = CCTiledGrid3D::create(CCSize(2, 1));
    ASSERT_NE(tiled, nullptr);
    // Tiles have four corners of their own, so two tiles need 8 vertices where the shared lattice
    // needs 6.
    EXPECT_EQ(tiled->tileCount() * 4, 8u);
    // Cell (x, y) is tile rows * x + y: (1, 0) is tile 1, the right half.
    const ccQuad3 q = tiled->tile(CCPoint(1, 0));
    EXPECT_EQ(q.bl.x, sx);
    EXPECT_EQ(q.tr.x, 2 * sx);
    EXPECT_EQ(q.tr.y, sy);
    // Each tile takes four entries, so entry 4 is the first corner of tile 1.
    EXPECT_FLOAT_EQ(tiled->texCoordinates()[4].u, sx / 512);
}

TEST_F(GridTest, PositionsOutsideTheGridReadZeroAndAreNotWritten) {
    CCGrid3D* grid = CCGrid3D::create(CCSize(2, 2));
    CCTiledGrid3D* tiled = CCTiledGrid3D::create(CCSize(2, 2));
    // Lattice points of a 2 x 2 grid run from 0 to 2, so 3 is the first one outside. At 1e9 the
    // index would overflow an int, and NaN compares false with everything, so a check such as "x <
    // 0 or x > columns" would let it through.
    const CCPoint outside[] = {{3, 0}, {0, 3}, {-1, 0}, {1e9f, 1e9f}, {NAN, 0}};
    for (const CCPoint& p : outside) {
        grid->setVertex(p, ccVertex3F{1, 1, 1});
        EXPECT_EQ(grid->vertex(p).x, 0);
        tiled->setTile(p, ccQuad3{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
        EXPECT_EQ(tiled->tile(p).bl.x, 0);
    }
    // A tile column past the last one is outside, although a vertex column there exists.
    EXPECT_EQ(tiled->tile(CCPoint(2, 0)).br.x, 0);
    EXPECT_NE(grid->vertex(CCPoint(2, 2)).x, 0);
}

TEST_F(GridTest, GridsTooLargeForShortIndicesAreNotMade) {
    // 16-bit indices reach 65536 vertices. 256 x 256 lattice points fit exactly, 257 x 257 = 66049
    // do not; for tiles 128 x 128 x 4 = 65536 fits and 129 x 128 x 4 = 66048 does not.
    EXPECT_EQ(CCGrid3D::create(CCSize(255, 255)) != nullptr, true);
    EXPECT_EQ(CCGrid3D::create(CCSize(256, 256)), nullptr);
    EXPECT_NE(CCTiledGrid3D::create(CCSize(128, 128)), nullptr);
    EXPECT_EQ(CCTiledGrid3D::create(CCSize(129, 128)), nullptr);
    // Converting 1e30 to an int is undefined in C++, so this size has to be turned down while it
    // is still a float.
    EXPECT_EQ(CCTiledGrid3D::create(CCSize(1e30f, 1e30f)), nullptr);
}

TEST_F(GridTest, FlippedTextureCoordinatesStartFromTheImageTop) {
    CCGrid3D* grid = CCGrid3D::create(CCSize(1, 1));
    grid->setTextureFlipped(true);
    // Vertex 0 is at y = 0: t = imageH / h.
    EXPECT_FLOAT_EQ(grid->texCoordinates()[0].v, 480.0f / 512.0f);
    CCTiledGrid3D* tiled = CCTiledGrid3D::create(CCSize(1, 1));
    tiled->setTextureFlipped(true);
    EXPECT_FLOAT_EQ(tiled->texCoordinates()[0].v, 480.0f / 512.0f);
    // Corner 2 is at the top of the tile, y = 480, where the flipped coordinate has come down to
    // 0.
    EXPECT_FLOAT_EQ(tiled->texCoordinates()[2].v, 0.0f);
}

TEST_F(GridTest, ReuseCopiesTheDeformationOnlyWhileCountsAreLeft) {
    CCGrid3D* grid = CCGrid3D::create(CCSize(1, 1));
    grid->setVertex(CCPoint(0, 0), ccVertex3F{5, 5, 5});
    // The count is still 0, so this call copies nothing and the original keeps z = 0.
    grid->reuse();
    EXPECT_EQ(grid->originalVertex(CCPoint(0, 0)).z, 0);
    grid->setReuseGrid(2);
    // Copies the drawn mesh over the original and uses up one count: 2 becomes 1.
    grid->reuse();
    EXPECT_EQ(grid->originalVertex(CCPoint(0, 0)).z, 5);
    EXPECT_EQ(grid->getReuseGrid(), 1);

    CCTiledGrid3D* tiled = CCTiledGrid3D::create(CCSize(1, 1));
    // All corners at zero. The original tr.x was 320, so reading 0 after reuse proves the copy.
    tiled->setTile(CCPoint(0, 0), ccQuad3{});
    tiled->setReuseGrid(1);
    tiled->reuse();
    EXPECT_EQ(tiled->originalTile(CCPoint(0, 0)).tr.x, 0);
    EXPECT_EQ(tiled->getReuseGrid(), 0);
}

TEST_F(GridTest, DeactivatingRestoresTheDirectorsProjection) {
    CCGrid3D* grid = CCGrid3D::create(CCSize(1, 1));
    kmMat4 expected, now;
    // Has to be read before set2DProjection replaces it.
    kmGLGetMatrix(KM_GL_PROJECTION, &expected);
    grid->set2DProjection();
    kmGLGetMatrix(KM_GL_PROJECTION, &now);
    // Element 10 of an orthographic matrix is -2 / (far - near), so -1 means a depth range of 2
    // and marks the 2D projection.
    EXPECT_FLOAT_EQ(now.mat[10], -1.0f);
    grid->setActive(true);
    kmGLGetMatrix(KM_GL_PROJECTION, &now);
    EXPECT_FLOAT_EQ(now.mat[10], -1.0f) << "activating changes nothing else";
    grid->setActive(false);
    kmGLGetMatrix(KM_GL_PROJECTION, &now);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(now.mat[i], expected.mat[i]) << i;
    }
}

TEST_F(GridTest, GrabberRestoresTheFramebufferAndClearColour) {
    // No frame runs in this test, so no pool drain frees the autoreleased grid and its texture.
    CCTexture2D* texture = CCGrid3D::create(CCSize(1, 1))->getTexture();
    CCGrabber* grabber = new CCGrabber();
    grabber->grab(texture);
    // Four different values that a float holds exactly: a lost or swapped channel shows, and the
    // checks below need no tolerance.
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    GLint before = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);

    grabber->beforeRender(texture);
    GLint inside = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &inside);
    EXPECT_NE(inside, before);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // With a clear alpha of 0, the parts of the texture that the node does not cover stay
    // transparent.
    EXPECT_EQ(clear[3], 0.0f);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    grabber->afterRender(texture);

    GLint after = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, before);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.25f);
    EXPECT_EQ(clear[1], 0.5f);
    EXPECT_EQ(clear[2], 0.75f);
    EXPECT_EQ(clear[3], 1.0f);
    grabber->release();
    // The clear colour belongs to the GL context, not to the test, so it would carry over to the
    // tests that follow.
    glClearColor(0, 0, 0, 1);
}

TEST_F(GridTest, UntouchedGridReproducesTheNodesPixels) {
    CCLayer* layer = boxes();
    const std::vector<RGBA> plain = wholeFrame();
    // Makes sure that the reference shows the boxes; two empty frames would be equal as well.
    EXPECT_EQ(at(41, 61), kRed);
    EXPECT_EQ(at(201, 301), kGreen);

    for (int tiled = 0; tiled < 2; ++tiled) {
        SCOPED_TRACE(tiled ? "tiled grid" : "vertex grid");
        // The casts are needed because ?: finds no common type for pointers to two sibling
        // classes. 7 x 9 cells do not divide 320 x 480 evenly, so cell edges fall between pixels
        // and a gap or shift at a seam would show.
        CCGridBase* grid = tiled ? static_cast<CCGridBase*>(CCTiledGrid3D::create(CCSize(7, 9)))
                                 : static_cast<CCGridBase*>(CCGrid3D::create(CCSize(7, 9)));
        layer->setGrid(grid);
        grid->setActive(true);
        const unsigned int before = ccDrawCallCount;
        const std::vector<RGBA> gridded = wholeFrame();
        EXPECT_GT(ccDrawCallCount, before);
        // Counting gives one failure message instead of up to 153600.
        int differing = 0;
        for (size_t i = 0; i < plain.size(); ++i) {
            differing += plain[i] != gridded[i];
        }
        EXPECT_EQ(differing, 0);
        layer->setGrid(nullptr);
    }
}

TEST_F(GridTest, TheMeshDecidesWhereTheCapturedImageIsDrawn) {
    CCLayer* layer = boxes();
    CCGrid3D* grid = CCGrid3D::create(CCSize(1, 1));
    layer->setGrid(grid);
    grid->setActive(true);
    // The whole picture moves 20 points to the right.
    for (int x = 0; x <= 1; ++x) {
        for (int y = 0; y <= 1; ++y) {
            // Starts from the original position, so the shift is exactly 20 whatever the drawn
            // mesh held before.
            ccVertex3F v = grid->originalVertex(CCPoint(x, y));
            v.x += 20;
            grid->setVertex(CCPoint(x, y), v);
        }
    }
    frame();
    // The red box moves from x 40..140 to 60..160, so 45 and 165 are outside it and 65 and 155
    // inside.
    EXPECT_EQ(at(45, 100), kClear);
    EXPECT_EQ(at(65, 100), kRed);
    EXPECT_EQ(at(155, 100), kRed);
    EXPECT_EQ(at(165, 100), kClear);

    // A tile collapsed to a point leaves its cell empty; the others stay.
    CCTiledGrid3D* tiled = CCTiledGrid3D::create(CCSize(2, 2));
    layer->setGrid(tiled);
    tiled->setActive(true);
    // Each tile is 160 x 240 points: (60, 100) lies in tile (0, 0) and (220, 320) in tile (1, 1).
    tiled->setTile(CCPoint(0, 0), ccQuad3{});
    frame();
    EXPECT_EQ(at(60, 100), kClear) << "bottom-left tile off";
    EXPECT_EQ(at(220, 320), kGreen) << "top-right tile on";
    layer->setGrid(nullptr);
}

TEST_F(GridTest, WavesBendStraightStripes) {
    // Vertical stripes 20 points wide, red and green.
    CCLayer* layer = CCLayer::create();
    for (int x = 0; x < W; x += 40) {
        CCLayerColor* stripe = CCLayerColor::create(ccc4(255, 0, 0, 255), 20, H);
        stripe->setPosition(x, 0);
        layer->addChild(stripe);
        CCLayerColor* other = CCLayerColor::create(ccc4(0, 255, 0, 255), 20, H);
        other->setPosition(x + 20, 0);
        layer->addChild(other);
    }
    scene->addChild(layer);
    // Count the colour changes down one column: none while the stripes are straight.
    const auto changesDownColumn = [this](int x) {
        int changes = 0;
        for (int y = 1; y < H; ++y) {
            changes += at(x, y) != at(x, y - 1);
        }
        return changes;
    };
    frame();
    // Column 30 is the middle of the green stripe from 20 to 40, 10 points from either edge, so
    // waves with an amplitude of 12 are enough to bring in the red ones.
    EXPECT_EQ(changesDownColumn(30), 0);

    CCWaves* waves = CCWaves::create(1, CCSize(16, 24), 2, 12, false, true);
    // The action is driven by hand, so the frame shows it at 0.3 of its duration whatever the
    // clock says. Starting it also puts the grid on the layer, which is why setGrid is not called
    // first.
    waves->startWithTarget(layer);
    waves->update(0.3f);
    frame();
    saveFrame("waves");
    EXPECT_GE(changesDownColumn(30), 4) << "the stripes wave sideways";
    // Either stripe may have moved here, but no gap or mixed colour may show.
    EXPECT_EQ(at(10, 240) == kRed || at(10, 240) == kGreen, true);
    layer->setGrid(nullptr);
}

} // namespace
