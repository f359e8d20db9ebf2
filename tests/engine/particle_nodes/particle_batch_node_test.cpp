// The quad renderer and the batch node: quads written per particle, frames read back from the headless
// view, one draw call for a batch of systems, the ranges the children own in the batch atlas, and the
// batch node's grid.

#include <gtest/gtest.h>

#include <cstring>

#include "cocoa/CCArray.h"
#include "effects/CCGrid.h"
#include "support/particle_test_support.h"
#include "particle_nodes/CCParticleBatchNode.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

using namespace engine;
using namespace spritetest;
using particletest::steady;

namespace {

// Every test gets one white 8x8 texture. White times a particle's colour is that colour, so pixels
// read back from a frame can be compared with plain constants such as kRed.
class ParticleQuadTest : public SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        write("white.png", png(Picture(8, 8, kWhite)));
        texture = CCTextureCache::sharedTextureCache()->addImage("white.png");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // texture.
        ASSERT_NE(texture, nullptr);
    }

    // A system of n still particles of the colour, size 12, at the position.
    CCParticleSystemQuad* still(unsigned int n, const ccColor4F& colour, const CCPoint& at) {
        CCParticleSystemQuad* s = new CCParticleSystemQuad();
        // EXPECT and not ASSERT: the fatal macros return without a value and compile only in void
        // functions.
        EXPECT_TRUE(s->initWithTotalParticles(n));
        // The caller owns no reference. A test that needs the system to outlast its parent has to
        // retain it first.
        s->autorelease();
        steady(s, 100, 12, colour);
        s->setTexture(texture);
        s->setPosition(at);
        return s;
    }

    CCTexture2D* texture = nullptr;
};

TEST_F(ParticleQuadTest, QuadCornersColoursAndRotation) {
    CCParticleSystemQuad* s = still(2, ccc4f(0.999f, 0.5f, 0.0f, 1.0f), ccp(0, 0));
    // Grouped particles are placed relative to the node, so the source position shows up directly
    // in the vertices.
    s->setPositionType(kCCPositionTypeGrouped);
    s->setSourcePosition(ccp(50, 60));
    s->update(0.01f);
    // Quad 0 means something only once a particle has been written there, so the test stops here
    // if none was emitted.
    ASSERT_GE(s->getParticleCount(), 1u);
    const ccV3F_C4B_T2F_Quad& q = s->getQuads()[0];
    // 0.999 x 255 truncates to 254; premultiplied textures multiply alpha in (alpha 1 changes nothing).
    EXPECT_EQ(q.tl.colors.r, 254);
    // 0.5 x 255 = 127.5, which truncates to 127 just as red does.
    EXPECT_EQ(q.br.colors.g, 127);
    EXPECT_EQ(q.bl.colors.a, 255);
    // Size 12 reaches 6 to each side of (50, 60): x runs from 44 to 56 and y from 54 to 66.
    EXPECT_FLOAT_EQ(q.bl.vertices.x, 44);
    EXPECT_FLOAT_EQ(q.bl.vertices.y, 54);
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 56);
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 66);
    EXPECT_FLOAT_EQ(q.tl.vertices.x, 44);
    EXPECT_FLOAT_EQ(q.tl.vertices.y, 66);
    // Texture coordinates span the whole texture.
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0);
    EXPECT_FLOAT_EQ(q.br.texCoords.u, 1);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, 1);

    // A quarter turn clockwise: the top-left corner goes to the top right.
    s->setStartSpin(90);
    // Start and end spin are equal, so the angle stays at 90 however old the particle is.
    s->setEndSpin(90);
    // Spin is given to a particle at birth, so the old ones have to go. The zero step retires them
    // without emitting, and the next step emits particles with the new angle.
    s->resetSystem();
    s->update(0.0f);
    s->update(0.01f);
    ASSERT_GE(s->getParticleCount(), 1u);
    const ccV3F_C4B_T2F_Quad& r = s->getQuads()[0];
    // Clockwise by 90 degrees turns an offset (x, y) into (y, -x): the top left (-6, 6) becomes
    // (6, 6), which is (56, 66), and the bottom left (-6, -6) becomes (-6, 6), which is (44, 66).
    EXPECT_NEAR(r.tl.vertices.x, 56, 1e-3);
    EXPECT_NEAR(r.tl.vertices.y, 66, 1e-3);
    EXPECT_NEAR(r.bl.vertices.x, 44, 1e-3);
    EXPECT_NEAR(r.bl.vertices.y, 66, 1e-3);
}

TEST_F(ParticleQuadTest, AFrameShowsTheParticlesWhereTheyAre) {
    CCParticleSystemQuad* red = still(20, ccc4f(1, 0, 0, 1), ccp(80, 120));
    CCParticleSystemQuad* blue = still(20, ccc4f(0, 0, 1, 1), ccp(240, 360));
    scene->addChild(red);
    scene->addChild(blue);
    red->update(0.05f);
    blue->update(0.05f);
    // Outside a batch each system costs a draw call of its own.
    EXPECT_EQ(frame(), 2u);
    EXPECT_EQ(at(80, 120), kRed);
    // Four pixels off the centre is still inside the half size of 6, while (80, 140) below is 20
    // away and outside it.
    EXPECT_EQ(at(84, 124), kRed);
    EXPECT_EQ(at(240, 360), kBlue);
    EXPECT_EQ(at(80, 140), kClear);
    EXPECT_EQ(at(160, 240), kClear);

    // Without a texture nothing is drawn.
    blue->setTexture(nullptr);
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(at(240, 360), kClear);
}

TEST_F(ParticleQuadTest, GrowingTheTotalZeroesAndRestarts) {
    CCParticleSystemQuad* s = still(4, ccc4f(1, 1, 1, 1), ccp(10, 10));
    s->update(0.1f);
    EXPECT_EQ(s->getParticleCount(), 4u);
    s->setTotalParticles(64);
    EXPECT_EQ(s->getTotalParticles(), 64u);
    EXPECT_EQ(s->getAllocatedParticles(), 64u);
    // Growing drops the living particles at once, with no update in between. After the shrink
    // below, the count is read only after a zero step.
    EXPECT_EQ(s->getParticleCount(), 0u);
    for (int i = 0; i < 10; ++i)
        s->update(0.1f);
    EXPECT_EQ(s->getParticleCount(), 64u);
    // Quad 63 is the last of the grown array. A u of 1 shows that the new quads got texture
    // coordinates and were not left zeroed.
    EXPECT_FLOAT_EQ(s->getQuads()[63].br.texCoords.u, 1);
    // Shrinking keeps the arrays and restarts.
    s->setTotalParticles(16);
    EXPECT_EQ(s->getAllocatedParticles(), 64u);
    // A step of no time emits nothing, so whatever the restart expired is removed and not
    // replaced.
    s->update(0.0f);
    EXPECT_EQ(s->getParticleCount(), 0u);
}

TEST_F(ParticleQuadTest, ABatchOfThreeSystemsDrawsInOneCall) {
    // The starting capacity of 10 is less than the 60 quads added below, so the atlas has to grow
    // while children already own ranges in it.
    CCParticleBatchNode* batch = CCParticleBatchNode::createWithTexture(texture, 10);
    scene->addChild(batch);
    CCParticleSystemQuad* systems[3] = {still(10, ccc4f(1, 0, 0, 1), ccp(60, 100)),
                                        still(20, ccc4f(0, 1, 0, 1), ccp(160, 240)),
                                        still(30, ccc4f(0, 0, 1, 1), ccp(260, 380))};
    for (CCParticleSystemQuad* s : systems) {
        batch->addChild(s);
        EXPECT_EQ(s->getBatchNode(), batch);
        EXPECT_EQ(s->getQuads(), nullptr) << "the quads live in the batch atlas";
    }
    // A range is as long as the system's total, not its living count, which is still 0 here. The
    // starts are therefore 0, 0 + 10 and 10 + 20.
    EXPECT_EQ(systems[0]->getAtlasIndex(), 0u);
    EXPECT_EQ(systems[1]->getAtlasIndex(), 10u);
    EXPECT_EQ(systems[2]->getAtlasIndex(), 30u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 60u);
    EXPECT_GE(batch->getTextureAtlas()->getCapacity(), 60u);
    for (CCParticleSystemQuad* s : systems)
        s->update(0.05f);

    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(at(60, 100), kRed);
    EXPECT_EQ(at(160, 240), kGreen);
    EXPECT_EQ(at(260, 380), kBlue);
    EXPECT_EQ(at(10, 10), kClear);

    // Dying particles are collapsed in place.
    systems[1]->setLife(0.01f);
    // A new life applies only to particles born later. The reset is what expires the living ones,
    // and the zero step then removes them.
    systems[1]->resetSystem();
    systems[1]->setVisible(true);
    systems[1]->update(0.0f);
    EXPECT_EQ(systems[1]->getParticleCount(), 0u);
    // Quad 10 is the first of the second system's range. The range keeps its place when its
    // particles die, so their quads are flattened to cover no pixels and the neighbours' indices
    // stay valid.
    const ccV3F_C4B_T2F_Quad& gone = batch->getTextureAtlas()->getQuads()[10];
    EXPECT_EQ(gone.tr.vertices.x, 0.0f);
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(at(160, 240), kClear);
    EXPECT_EQ(at(60, 100), kRed);
}

TEST_F(ParticleQuadTest, BatchRangesFollowInsertRemoveAndReorder) {
    CCParticleBatchNode* batch = CCParticleBatchNode::createWithTexture(texture);
    CCParticleSystemQuad* a = still(3, ccc4f(1, 0, 0, 1), ccp(0, 0));
    CCParticleSystemQuad* b = still(5, ccc4f(0, 1, 0, 1), ccp(0, 0));
    CCParticleSystemQuad* c = still(7, ccc4f(0, 0, 1, 1), ccp(0, 0));
    // This has to come before a is added, because the batch takes its blend function from the
    // first child.
    a->setBlendAdditive(true);
    batch->addChild(a, 0);
    batch->addChild(c, 2);
    EXPECT_TRUE(batch->getBlendFunc().src == GL_SRC_ALPHA && batch->getBlendFunc().dst == GL_ONE)
        << "the first child sets the blend function";
    EXPECT_EQ(c->getAtlasIndex(), 3u);
    c->update(0.05f);
    ccV3F_C4B_T2F_Quad cFirst;
    // A copy and not a pointer, since the atlas contents move. These bytes identify the start of
    // c's range wherever it goes.
    std::memcpy(&cFirst, &batch->getTextureAtlas()->getQuads()[3], sizeof cFirst);

    // Inserted between: the later range moves up by the newcomer's size.
    batch->addChild(b, 1);
    // The newcomer takes quads 3 to 7, so c moves from 3 to 3 + 5 = 8 and its quads are carried
    // along.
    EXPECT_EQ(b->getAtlasIndex(), 3u);
    EXPECT_EQ(c->getAtlasIndex(), 8u);
    EXPECT_EQ(std::memcmp(&cFirst, &batch->getTextureAtlas()->getQuads()[8], sizeof cFirst), 0);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 15u);

    // Equal z keeps the order of arrival.
    CCParticleSystemQuad* d = still(2, ccc4f(1, 1, 1, 1), ccp(0, 0));
    batch->addChild(d, 1);
    EXPECT_EQ(batch->getChildren()->indexOfObject(d), 2u);
    batch->removeChild(d, true);

    // Removed: the range closes and the freed tail is zeroed; the system draws by itself again.
    b->retain();
    // The extra reference taken above keeps b valid after the batch drops its own, as b is still
    // examined below.
    batch->removeChild(b, true);
    EXPECT_EQ(c->getAtlasIndex(), 3u);
    EXPECT_EQ(std::memcmp(&cFirst, &batch->getTextureAtlas()->getQuads()[3], sizeof cFirst), 0);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 10u);
    ccV3F_C4B_T2F_Quad zero;
    std::memset(&zero, 0, sizeof zero);
    // With 3 + 7 = 10 quads in use, index 10 is the first one freed.
    EXPECT_EQ(std::memcmp(&zero, &batch->getTextureAtlas()->getQuads()[10], sizeof zero), 0);
    EXPECT_EQ(b->getBatchNode(), nullptr);
    // A batched system has no quads of its own, so leaving the batch must allocate them again.
    ASSERT_NE(b->getQuads(), nullptr);
    EXPECT_EQ(b->getTexture(), texture);
    b->release();

    // Reordered: the quads move with the child.
    batch->reorderChild(c, -1);
    // z -1 sorts c before a, so c's 7 quads start at 0 and a follows at 7.
    EXPECT_EQ(c->getAtlasIndex(), 0u);
    EXPECT_EQ(a->getAtlasIndex(), 7u);
    EXPECT_EQ(std::memcmp(&cFirst, &batch->getTextureAtlas()->getQuads()[0], sizeof cFirst), 0);

    // Calls with strangers change nothing.
    CCParticleSystemQuad* stranger = still(4, ccc4f(1, 1, 1, 1), ccp(0, 0));
    batch->removeChild(stranger, true);
    batch->reorderChild(stranger, 5);
    batch->removeChildAtIndex(99, true);
    batch->disableParticle(100000);
    batch->addChild(CCSprite::create());
    EXPECT_EQ(batch->getChildrenCount(), 2u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 10u);

    // A range index changed from outside neither lets the child write beyond the atlas nor misleads a
    // reorder.
    CCParticleBatchNode* other = CCParticleBatchNode::createWithTexture(texture);
    // Here insertChild changes only the index stored in c, which stays a child of the first batch.
    // The update that follows has a start far beyond that batch's 10 quads.
    other->insertChild(c, 100000);
    EXPECT_EQ(c->getAtlasIndex(), 100000u);
    c->update(0.05f);
    batch->reorderChild(c, 5);
    // The reorder works out the ranges from the children and not from the stale 100000: a takes 0
    // to 2 and c starts at 3.
    EXPECT_EQ(a->getAtlasIndex(), 0u);
    EXPECT_EQ(c->getAtlasIndex(), 3u);
    EXPECT_EQ(std::memcmp(&cFirst, &batch->getTextureAtlas()->getQuads()[3], sizeof cFirst), 0);

    // A batched system cannot outgrow its range.
    a->setTotalParticles(100);
    // The range of 3 is followed directly by c's quads, so a larger total would run over them.
    EXPECT_EQ(a->getTotalParticles(), 3u);

    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
}

TEST_F(ParticleQuadTest, ASystemThatOutlivesItsBatchNodeDrawsByItself) {
    CCParticleSystemQuad* s = still(6, ccc4f(0, 1, 0, 1), ccp(120, 200));
    s->retain();
    {
        CCParticleBatchNode* batch = new CCParticleBatchNode();
        batch->initWithTexture(texture, 10);
        batch->addChild(s);
        EXPECT_EQ(s->getBatchNode(), batch);
        // The batch was made with new, so this release destroys it here and not at some later
        // draining of the autorelease pool.
        batch->release();
    }
    // Both links have to be cleared by the dying batch. Otherwise s would keep dangling pointers,
    // and adding it to the scene below would find a parent already set.
    EXPECT_EQ(s->getBatchNode(), nullptr);
    EXPECT_EQ(s->getParent(), nullptr);
    s->update(0.05f);
    scene->addChild(s);
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(at(120, 200), kGreen);
    s->release();
}

// Counts the brackets a node's grid gets.
class CountingGrid : public CCGridBase {
public:
    void beforeDraw() override { ++before; }
    // Neither override draws or redirects anything, so the grid only records that it was called.
    void afterDraw(CCNode* target) override {
        ++after;
        lastTarget = target;
    }
    int before = 0;
    int after = 0;
    CCNode* lastTarget = nullptr;
};

TEST_F(ParticleQuadTest, TheBatchDrawsInsideItsActiveGrid) {
    CCParticleBatchNode* batch = CCParticleBatchNode::createWithTexture(texture);
    scene->addChild(batch);
    CCParticleSystemQuad* s = still(5, ccc4f(1, 0, 0, 1), ccp(100, 100));
    batch->addChild(s);
    s->update(0.05f);
    CountingGrid* grid = new CountingGrid();
    batch->setGrid(grid);
    // The batch holds its own reference from setGrid, which keeps the pointer usable until the
    // grid is replaced by null below.
    grid->release();
    frame();
    EXPECT_EQ(grid->before, 0) << "an inactive grid is not used";
    grid->setActive(true);
    frame();
    // One pair of calls for the frame: the grid wraps the batch as a whole.
    EXPECT_EQ(grid->before, 1);
    EXPECT_EQ(grid->after, 1);
    EXPECT_EQ(grid->lastTarget, batch);
    batch->setGrid(nullptr);
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(at(100, 100), kRed);
}

} // namespace
