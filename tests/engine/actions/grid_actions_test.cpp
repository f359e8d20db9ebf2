/*
 * Checks grid actions by what they do to the grid of one node: which grid an action attaches,
 * reuses or switches off, and where it puts vertices and tiles at a given progress. The at()
 * helper starts an action on that node and updates it directly, so the progress is exact and does
 * not come from elapsed time. Results are read back through target->getGrid(), cast to a vertex
 * grid or a tile grid. The grid stays on the node between at() calls, so their order within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "actions/CCActionGrid.h"
#include "actions/CCActionGrid3D.h"
#include "actions/CCActionPageTurn3D.h"
#include "actions/CCActionTiledGrid.h"
#include "actions/CCActionTransform.h"
#include "effects/CCGrid.h"
#include "support/sprite_test_support.h"

using namespace engine;
using namespace spritetest;

namespace {

class GridActionTest : public SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        target = CCNode::create();
        scene->addChild(target);
    }

    // Starts the action on the target and shows it at progress t.
    template <typename A> A* at(A* action, float t) {
        action->startWithTarget(target);
        action->update(t);
        return action;
    }

    // The dynamic_cast gives null both when the target has no grid and when the grid is of the
    // other kind, so a null check on grid3D() or tiled() also checks the kind.
    CCGrid3D* grid3D() { return dynamic_cast<CCGrid3D*>(target->getGrid()); }
    CCTiledGrid3D* tiled() { return dynamic_cast<CCTiledGrid3D*>(target->getGrid()); }

    // Whether the tile of a cell is collapsed to a point.
    bool off(int x, int y) {
        // Two opposite corners are enough: a whole tile at cell (0, 0) has its bottom left corner
        // at the origin too, but not its top right one. The target must hold a tile grid, since
        // tiled() is used without a null check.
        const ccQuad3 q = tiled()->tile(CCPoint(x, y));
        return q.bl.x == 0 && q.tr.x == 0 && q.bl.y == 0 && q.tr.y == 0;
    }

    CCNode* target = nullptr;
};

TEST_F(GridActionTest, EffectsAttachAnActiveGridOfTheirKindAndSize) {
    at(CCWaves3D::create(1, CCSize(4, 3), 1, 10), 0);
    ASSERT_NE(grid3D(), nullptr);
    EXPECT_TRUE(grid3D()->isActive());
    EXPECT_EQ(grid3D()->getGridSize().width, 4);
    EXPECT_EQ(grid3D()->getGridSize().height, 3);

    // Without a reuse request the next effect replaces the grid; the old one is switched off.
    CCGridBase* first = target->getGrid();
    // The extra reference keeps the old grid alive after the target lets go of it, so that
    // isActive() can still be read below.
    first->retain();
    at(CCShakyTiles3D::create(1, CCSize(2, 2), 1, false), 0);
    ASSERT_NE(tiled(), nullptr);
    EXPECT_NE(target->getGrid(), first);
    EXPECT_FALSE(first->isActive());
    first->release();

    // A plain grid action has no grid to give: the target is left without one.
    at(CCGridAction::create(1, CCSize(2, 2)), 0);
    EXPECT_EQ(target->getGrid(), nullptr);
}

TEST_F(GridActionTest, ReuseGridLetsTheNextEffectOfTheSameSizeGoOnFromTheDeformation) {
    at(CCWaves3D::create(1, CCSize(2, 2), 1, 10), 0.25f);
    CCGridBase* grid = target->getGrid();
    const float deformedZ = grid3D()->vertex(CCPoint(1, 1)).z;
    ASSERT_NE(deformedZ, 0);

    // The request puts a count of 1 on the grid itself. The next effect of equal size keeps that
    // grid, uses up the count and takes the deformed vertices as its originals.
    at(CCReuseGrid::create(1), 1);
    EXPECT_EQ(grid->getReuseGrid(), 1);
    at(CCWaves3D::create(1, CCSize(2, 2), 1, 10), 0);
    EXPECT_EQ(target->getGrid(), grid);
    EXPECT_EQ(grid3D()->originalVertex(CCPoint(1, 1)).z, deformedZ);
    EXPECT_EQ(grid->getReuseGrid(), 0);

    // No counts left: a third effect replaces the grid.
    at(CCWaves3D::create(1, CCSize(2, 2), 1, 10), 0);
    EXPECT_NE(target->getGrid(), grid);

    // A reuse request for another size leaves the grid the target holds as it is.
    grid = target->getGrid();
    at(CCReuseGrid::create(1), 1);
    // A 3 by 3 effect does not fit the 2 by 2 grid, so it neither replaces the grid nor spends the
    // count.
    at(CCWaves3D::create(1, CCSize(3, 3), 1, 10), 0.5f);
    EXPECT_EQ(target->getGrid(), grid);
    EXPECT_EQ(grid->getReuseGrid(), 1);
}

TEST_F(GridActionTest, StopGridSwitchesTheGridOffAndLeavesItAttached) {
    at(CCStopGrid::create(), 1); // no grid: nothing
    at(CCReuseGrid::create(2), 1);
    at(CCLiquid::create(1, CCSize(2, 2), 1, 5), 0.5f);
    at(CCStopGrid::create(), 1);
    ASSERT_NE(target->getGrid(), nullptr);
    EXPECT_FALSE(target->getGrid()->isActive());
    at(CCReuseGrid::create(2), 1);
    EXPECT_EQ(target->getGrid()->getReuseGrid(), 0) << "an inactive grid takes no reuse count";
}

TEST_F(GridActionTest, AmplitudeWrappersDriveTheInnerEffectsRate) {
    // With a rate of 2 the expected value is a square. Accel uses t, so 0.5 gives 0.25; deccel
    // uses 1 - t, so 0.25 gives 0.75 squared, 0.5625; accel-deccel peaks at the middle, so 0.25
    // and 0.75 both give 0.5 squared.
    const struct {
        const char* name;
        float t;
        float expected;
    } cases[] = {
        {"accel-deccel", 0.25f, powf(0.5f, 2)},
        {"accel-deccel", 0.5f, 1},
        {"accel-deccel", 0.75f, powf(0.5f, 2)},
        {"accel", 0.5f, powf(0.5f, 2)},
        {"accel", 1, 1},
        {"deccel", 0.25f, powf(0.75f, 2)},
        {"deccel", 1, 0},
    };
    for (const auto& c : cases) {
        CCWaves3D* waves = CCWaves3D::create(1, CCSize(2, 2), 1, 10);
        CCAmplitudeWrapper* wrapper = nullptr;
        if (std::string(c.name) == "accel-deccel") {
            wrapper = CCAccelDeccelAmplitude::create(waves, 2);
        } else if (std::string(c.name) == "accel") {
            wrapper = CCAccelAmplitude::create(waves, 2);
        } else {
            wrapper = CCDeccelAmplitude::create(waves, 2);
        }
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(wrapper->getDuration(), 2) << "the wrapper's own duration";
        wrapper->setRate(2);
        at(wrapper, c.t);
        EXPECT_FLOAT_EQ(waves->getAmplitudeRate(), c.expected) << c.name << " at " << c.t;
    }
    // An inner action without an amplitude moves as usual; a missing inner action makes no wrapper.
    CCAccelAmplitude* move = CCAccelAmplitude::create(CCMoveBy::create(1, CCPoint(10, 0)), 1);
    at(move, 1);
    EXPECT_EQ(target->getPositionX(), 10);
    EXPECT_EQ(CCDeccelAmplitude::create(nullptr, 1), nullptr);
}

TEST_F(GridActionTest, VertexEffectsFollowTheirFormulas) {
    CCWaves3D* waves3D = at(CCWaves3D::create(1, CCSize(4, 4), 2, 10), 0);
    // The phase depends on the place of the vertex: at (160, 360) it is 520 * 0.01 = 5.2, and
    // sin(5.2) * 10 is about -8.8, so z is displaced before any progress.
    const ccVertex3F v = grid3D()->vertex(CCPoint(2, 3));
    EXPECT_FLOAT_EQ(v.z, sinf((v.x + v.y) * 0.01f) * 10) << "t = 0 still displaces z";
    waves3D->setAmplitudeRate(0.5f);
    // The copy starts with a full rate of 1 although the original was set to 0.5. copy() returns a
    // reference the caller owns, and autorelease() hands it to the pool.
    EXPECT_EQ(static_cast<CCWaves3D*>(waves3D->copy()->autorelease())->getAmplitudeRate(), 1.0f);

    at(CCLiquid::create(1, CCSize(4, 4), 1, 20), 0.3f);
    for (int k = 0; k <= 4; ++k) {
        for (const CCPoint p : {CCPoint(0, k), CCPoint(4, k), CCPoint(k, 0), CCPoint(k, 4)}) {
            const ccVertex3F now = grid3D()->vertex(p);
            const ccVertex3F orig = grid3D()->originalVertex(p);
            EXPECT_EQ(now.x, orig.x);
            EXPECT_EQ(now.y, orig.y);
        }
    }
    EXPECT_NE(grid3D()->vertex(CCPoint(2, 2)).x, grid3D()->originalVertex(CCPoint(2, 2)).x);

    // Both flags: the horizontal step uses the x that the vertical step moved.
    at(CCWaves::create(1, CCSize(2, 2), 1, 30, true, true), 0.1f);
    const ccVertex3F o = grid3D()->originalVertex(CCPoint(1, 1));
    const float phase = 3.1415927f * 0.1f * 1 * 2;
    // For a vertex at (160, 240) the phase is about 0.628, so x becomes 160 + sin(0.628 + 2.4) *
    // 30, about 163.4. The y line must take this new x: with it y is about 263.1, with the old 160
    // it would be about 263.7.
    const float x = o.x + sinf(phase + o.y * 0.01f) * 30;
    EXPECT_FLOAT_EQ(grid3D()->vertex(CCPoint(1, 1)).x, x);
    EXPECT_FLOAT_EQ(grid3D()->vertex(CCPoint(1, 1)).y, o.y + sinf(phase + x * 0.01f) * 30);

    // The ripple leaves vertices at or past its radius alone.
    at(CCRipple3D::create(1, CCSize(10, 15), CCPoint(0, 0), 100, 2, 50), 0.3f);
    EXPECT_EQ(grid3D()->vertex(CCPoint(5, 5)).z, 0);
    EXPECT_NE(grid3D()->vertex(CCPoint(1, 1)).z, 0);

    // The page turn at t = 0 keeps x and y and lifts every vertex to 0.5.
    at(CCPageTurn3D::create(1, CCSize(3, 3)), 0);
    for (int i = 0; i <= 3; ++i) {
        const ccVertex3F p = grid3D()->vertex(CCPoint(i, i));
        const ccVertex3F q = grid3D()->originalVertex(CCPoint(i, i));
        EXPECT_NEAR(p.x, q.x, 1e-3f);
        EXPECT_NEAR(p.y, q.y, 1e-3f);
        EXPECT_EQ(p.z, 0.5f);
    }
    // Half way the page has curled: the corner far from the spine has left its place.
    at(CCPageTurn3D::create(1, CCSize(3, 3)), 0.5f);
    EXPECT_LT(grid3D()->vertex(CCPoint(3, 0)).x, grid3D()->originalVertex(CCPoint(3, 0)).x - 1);
}

TEST_F(GridActionTest, LensComputesOncePerCentre) {
    // With cells of 32 by 32, vertex (5, 7) lies at (160, 224), only 16 from the centre and inside
    // the radius of 100, while vertex (0, 0) is about 288 away.
    CCLens3D* lens = at(CCLens3D::create(1, CCSize(10, 15), CCPoint(160, 240), 100), 0);
    const float z = grid3D()->vertex(CCPoint(5, 7)).z;
    EXPECT_GT(z, 0) << "convex: towards the viewer";
    EXPECT_EQ(grid3D()->vertex(CCPoint(0, 0)).z, 0) << "outside the radius";

    // A height of 99 is planted as a marker that a recomputation would overwrite. Setting the same
    // position again or a new lens effect does not trigger one; moving the centre by a single unit
    // does.
    grid3D()->setVertex(CCPoint(5, 7), ccVertex3F{0, 0, 99});
    lens->update(0.5f);
    lens->setPosition(CCPoint(160, 240));
    lens->setLensEffect(2);
    lens->update(0.7f);
    EXPECT_EQ(grid3D()->vertex(CCPoint(5, 7)).z, 99) << "no recomputation without a new centre";

    lens->setPosition(CCPoint(161, 240));
    lens->update(0.7f);
    EXPECT_NE(grid3D()->vertex(CCPoint(5, 7)).z, 99);
}

TEST_F(GridActionTest, ShakesMoveByWholeNumbersWithinTheRange) {
    at(CCShaky3D::create(1, CCSize(5, 5), 3, true), 0);
    std::set<float> seen;
    // The 36 vertices with 3 offsets each give 108 samples. A range of 3 allows the whole numbers
    // from -3 to 2, so 3 itself is not reached.
    for (int i = 0; i <= 5; ++i) {
        for (int j = 0; j <= 5; ++j) {
            const ccVertex3F d = grid3D()->vertex(CCPoint(i, j));
            const ccVertex3F o = grid3D()->originalVertex(CCPoint(i, j));
            // Inside this loop off is the offset and hides the helper off(x, y).
            for (float off : {d.x - o.x, d.y - o.y, d.z - o.z}) {
                EXPECT_EQ(off, std::floor(off));
                EXPECT_GE(off, -3);
                EXPECT_LE(off, 2);
                seen.insert(off);
            }
        }
    }
    EXPECT_GT(seen.size(), 3u);
    // A range of 0 shakes nothing (and does not divide by zero).
    at(CCShaky3D::create(1, CCSize(2, 2), 0, true), 0);
    EXPECT_EQ(grid3D()->vertex(CCPoint(1, 1)).x, grid3D()->originalVertex(CCPoint(1, 1)).x);
    at(CCShakyTiles3D::create(1, CCSize(2, 2), -5, true), 0);
    EXPECT_EQ(tiled()->tile(CCPoint(1, 1)).tr.x, tiled()->originalTile(CCPoint(1, 1)).tr.x);
}

TEST_F(GridActionTest, FlipsNeedAOneByOneGridAndFoldTheFarEdge) {
    EXPECT_FALSE(CCFlipX3D().initWithSize(CCSize(2, 1), 1));
    EXPECT_TRUE(CCFlipX3D().initWithSize(CCSize(1, 1), 1));
    at(CCFlipX3D::create(1), 0.5f);
    const float w = grid3D()->originalVertex(CCPoint(1, 0)).x;
    // At t = 0.5 the angle is a quarter of pi. With a width of 320, diff is 320 - 320 * 0.7071,
    // about 93.7, so the left edge moves to 93.7 and the right edge to 226.3.
    const float diff = w - w * cosf(3.1415927f * 0.5f / 2);
    EXPECT_FLOAT_EQ(grid3D()->vertex(CCPoint(0, 0)).x, diff);
    EXPECT_FLOAT_EQ(grid3D()->vertex(CCPoint(1, 1)).x, w - diff);
    EXPECT_GT(grid3D()->vertex(CCPoint(0, 1)).z, 0);

    at(CCFlipY3D::create(1), 0.5f);
    const float h = grid3D()->originalVertex(CCPoint(0, 1)).y;
    const float dy = h - h * cosf(3.1415927f * 0.5f / 2);
    EXPECT_FLOAT_EQ(grid3D()->vertex(CCPoint(1, 0)).y, dy);
    EXPECT_FLOAT_EQ(grid3D()->vertex(CCPoint(0, 1)).y, h - dy);
}

TEST_F(GridActionTest, TurnOffTilesWithTheDefaultSeedTurnsTheSameTilesOffEveryRun) {
    // Lists the tiles that are off in cell order, numbered i * 2 + j, so 0 to 9 on a 5 by 2 grid.
    // Equal lists therefore mean the same tiles, not the same order of turning off.
    const auto offTiles = [this](CCTurnOffTiles* action, float t) {
        at(action, t);
        std::vector<int> result;
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 2; ++j) {
                if (off(i, j)) {
                    result.push_back(i * 2 + j);
                }
            }
        }
        return result;
    };
    // The generator is seeded differently before the two runs, so equal lists show that the
    // action's default seed decides and not the state it finds.
    srand(1234);
    const std::vector<int> first = offTiles(CCTurnOffTiles::create(1, CCSize(5, 2)), 0.5f);
    srand(98765);
    const std::vector<int> second = offTiles(CCTurnOffTiles::create(1, CCSize(5, 2)), 0.5f);
    EXPECT_EQ(first.size(), 5u) << "half of 10 tiles";
    EXPECT_EQ(first, second);
    EXPECT_TRUE(offTiles(CCTurnOffTiles::create(1, CCSize(5, 2)), 0).empty());
    EXPECT_EQ(offTiles(CCTurnOffTiles::create(1, CCSize(5, 2)), 1).size(), 10u);

    // Seed -1 leaves the generator alone: the order follows whatever it was seeded with.
    const unsigned int noSeed = static_cast<unsigned int>(-1);
    srand(42);
    const std::vector<int> a = offTiles(CCTurnOffTiles::create(1, CCSize(5, 2), noSeed), 0.3f);
    srand(42);
    const std::vector<int> b = offTiles(CCTurnOffTiles::create(1, CCSize(5, 2), noSeed), 0.3f);
    EXPECT_EQ(a, b);
    bool differs = false;
    // Another seed may pick the same tiles by chance, so up to 19 seeds are tried and one
    // different result is enough.
    for (unsigned int s = 1; s < 20 && !differs; ++s) {
        srand(s);
        differs = offTiles(CCTurnOffTiles::create(1, CCSize(5, 2), noSeed), 0.3f) != a;
    }
    EXPECT_TRUE(differs);
}

TEST_F(GridActionTest, ShuffleSlidesTilesToWholeCellsOfTheirDestinations) {
    const auto deltas = [this]() {
        CCShuffleTiles* shuffle = at(CCShuffleTiles::create(1, CCSize(4, 3), 7), 1);
        std::vector<float> d;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 3; ++j) {
                const CCSize delta = shuffle->getDelta(CCSize(i, j));
                d.push_back(delta.width);
                d.push_back(delta.height);
                // At t = 1 each tile sits exactly on its destination cell.
                const ccQuad3 q = tiled()->tile(CCPoint(i, j));
                const CCPoint step = tiled()->getStep();
                // A delta counts cells, not units: a tile in column 1 with a width of 2 ends in
                // column 3, which is x = 240 when a step is 80.
                EXPECT_EQ(q.bl.x, (i + delta.width) * step.x);
                EXPECT_EQ(q.bl.y, (j + delta.height) * step.y);
            }
        }
        shuffle->placeTile(CCPoint(0, 0), nullptr); // no tile record: nothing
        EXPECT_EQ(shuffle->getDelta(CCSize(99, 99)).width, 0);
        return d;
    };
    EXPECT_EQ(deltas(), deltas());

    unsigned int values[] = {7};
    CCShuffleTiles::create(1, CCSize(1, 1), 0)->shuffle(values, 1);
    EXPECT_EQ(values[0], 7u);
}

TEST_F(GridActionTest, FadeOutTilesSweepAcrossTheGrid) {
    at(CCFadeOutTRTiles::create(1, CCSize(4, 4)), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(off(i, 3 - i)) << "t = 0 shows every tile whole";
    }
    at(CCFadeOutTRTiles::create(1, CCSize(4, 4)), 0.01f);
    EXPECT_TRUE(off(0, 0));
    EXPECT_FALSE(off(3, 3));

    // Upwards at t = 1 on 4 rows: row 0 gone, the others flattened by (y / 4)^6.
    at(CCFadeOutUpTiles::create(1, CCSize(2, 4)), 1);
    EXPECT_TRUE(off(1, 0));
    const ccQuad3 q = tiled()->tile(CCPoint(1, 2));
    const ccQuad3 o = tiled()->originalTile(CCPoint(1, 2));
    // For row 2 of 4 the power is 0.5^6, about 0.0156. With a row height of 120 the shrink is 60 *
    // 0.9844, about 59.1 from each side, which leaves a strip about 1.9 high.
    const float shrink = (tiled()->getStep().y / 2) * (1 - powf(2.0f / 4, 6));
    EXPECT_FLOAT_EQ(q.bl.y, o.bl.y + shrink);
    EXPECT_FLOAT_EQ(q.tr.y, o.tr.y - shrink);
    EXPECT_EQ(q.bl.x, o.bl.x) << "only y changes";

    at(CCFadeOutDownTiles::create(1, CCSize(2, 4)), 0.5f);
    EXPECT_FALSE(off(0, 0));
    // This sweep runs the other way, and the tile in the corner it heads for is still not
    // collapsed at t = 1.
    at(CCFadeOutBLTiles::create(1, CCSize(4, 4)), 1);
    EXPECT_FALSE(off(0, 0));
    EXPECT_TRUE(off(3, 3));
}

TEST_F(GridActionTest, OtherTileEffects) {
    // Shattered tiles keep the first frame's displacement.
    CCShatteredTiles3D* shattered = at(CCShatteredTiles3D::create(1, CCSize(3, 3), 5, false), 0);
    const ccQuad3 first = tiled()->tile(CCPoint(1, 1));
    shattered->update(0.5f);
    EXPECT_EQ(tiled()->tile(CCPoint(1, 1)).tr.x, first.tr.x);

    // Wave tiles stay flat; jumping neighbours move in opposite phase.
    at(CCWavesTiles3D::create(1, CCSize(3, 3), 2, 20), 0.3f);
    const ccQuad3 w = tiled()->tile(CCPoint(2, 1));
    EXPECT_EQ(w.bl.z, w.tr.z);
    EXPECT_EQ(w.br.z, w.tl.z);
    // A quarter of the way through a single jump the wave is at its peak, so tile 0 is at the full
    // amplitude of 20 and its neighbour at -20.
    at(CCJumpTiles3D::create(1, CCSize(2, 1), 1, 20), 0.25f);
    EXPECT_NEAR(tiled()->tile(CCPoint(0, 0)).bl.z, 20, 1e-3);
    EXPECT_NEAR(tiled()->tile(CCPoint(1, 0)).bl.z, -20, 1e-3);

    // Split rows: rows 0 and 2 leave to the left, row 1 to the right, by the window width.
    at(CCSplitRows::create(1, 3), 1);
    EXPECT_EQ(tiled()->tile(CCPoint(0, 0)).bl.x, -320);
    EXPECT_EQ(tiled()->tile(CCPoint(0, 1)).bl.x, 320);
    EXPECT_EQ(tiled()->tile(CCPoint(0, 2)).br.x, tiled()->originalTile(CCPoint(0, 2)).br.x - 320);
    // At half progress the columns have moved by half of the window height of 480, column 0 down
    // and column 1 up.
    at(CCSplitCols::create(1, 2), 0.5f);
    EXPECT_EQ(tiled()->tile(CCPoint(0, 0)).bl.y, -240);
    EXPECT_EQ(tiled()->tile(CCPoint(1, 0)).bl.y, 240);
}

TEST_F(GridActionTest, CopiesKeepTheClassAndParametersAndReverseRunsBackwards) {
    CCRipple3D* ripple = CCRipple3D::create(2, CCSize(3, 4), CCPoint(5, 6), 70, 3, 9);
    ripple->setAmplitudeRate(0.5f);
    CCRipple3D* copy = dynamic_cast<CCRipple3D*>(ripple->copy()->autorelease());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDuration(), 2);
    EXPECT_EQ(copy->getGridSize().height, 4);
    EXPECT_EQ(copy->getPosition().y, 6);
    EXPECT_EQ(copy->getAmplitude(), 9);
    EXPECT_EQ(copy->getAmplitudeRate(), 1);
    EXPECT_NE(dynamic_cast<CCFlipY3D*>(CCFlipY3D::create(1)->copy()->autorelease()), nullptr);
    EXPECT_NE(dynamic_cast<CCReverseTime*>(ripple->reverse()), nullptr);
    CCAccelAmplitude* wrapper = CCAccelAmplitude::create(ripple, 3);
    wrapper->setRate(4);
    auto* wrapperCopy = dynamic_cast<CCAccelAmplitude*>(wrapper->copy()->autorelease());
    ASSERT_NE(wrapperCopy, nullptr);
    EXPECT_EQ(wrapperCopy->getRate(), 4);
    // reverse() gives a wrapper of the same class but with the rate back at 1, while copy() above
    // carried the 4 over.
    auto* wrapperReverse = dynamic_cast<CCAccelAmplitude*>(wrapper->reverse());
    ASSERT_NE(wrapperReverse, nullptr);
    EXPECT_EQ(wrapperReverse->getRate(), 1);
}

} // namespace
