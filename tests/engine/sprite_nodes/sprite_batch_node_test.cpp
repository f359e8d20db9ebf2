/*
 * Checks how a sprite batch node keeps three things in step: its list of descendants, the atlas
 * index held by each sprite and the quads in the texture atlas. Most structural tests change the
 * tree, let frame() draw the scene, and then compare the order and contents through order() and
 * consistent(). Sorting by z and rewriting moved quads happen during that drawing pass, so some
 * expectations differ before and after it. Other tests compare pixels and draw calls with expected
 * values, force the atlas to refuse growth, and destroy a batch node that sprites still point at.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cocoa/CCArray.h"
#include "support/sprite_test_support.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

using namespace engine;
using namespace spritetest;
using spritetest::pl::boolean;
using spritetest::pl::dict;
using spritetest::pl::doc;
using spritetest::pl::entry;
using spritetest::pl::integer;
using spritetest::pl::str;

namespace {

// Compares raw bytes and so is stricter than comparing floats: 0.0 and -0.0 count as different.
// That suits quads where one is meant to be an exact copy of the other.
bool sameQuad(const ccV3F_C4B_T2F_Quad& a, const ccV3F_C4B_T2F_Quad& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Checks the batch node's invariant: descendant i has atlas index i and atlas quad i is its quad.
::testing::AssertionResult consistent(CCSpriteBatchNode* batch) {
    CCArray* descendants = batch->getDescendants();
    CCTextureAtlas* atlas = batch->getTextureAtlas();
    // Checked first because the loop below indexes the quads by descendant; with equal counts it
    // stays inside the used part of the atlas.
    if (atlas->getTotalQuads() != descendants->count()) {
        return ::testing::AssertionFailure()
               << atlas->getTotalQuads() << " quads for " << descendants->count() << " descendants";
    }
    ccV3F_C4B_T2F_Quad* quads = atlas->getQuads();
    for (unsigned int i = 0; i < descendants->count(); ++i) {
        CCSprite* sprite = static_cast<CCSprite*>(descendants->objectAtIndex(i));
        if (sprite->getAtlasIndex() != i) {
            return ::testing::AssertionFailure()
                   << "descendant " << i << " has atlas index " << sprite->getAtlasIndex();
        }
        if (sprite->getBatchNode() != batch) {
            return ::testing::AssertionFailure() << "descendant " << i << " is not batched here";
        }
        // A dirty sprite has a change that has not reached the atlas yet, so its quad may differ
        // legitimately. Calling this after frame() therefore checks more than calling it before.
        if (!sprite->isDirty() && !sameQuad(sprite->getQuad(), quads[i])) {
            return ::testing::AssertionFailure() << "quad " << i << " differs from its sprite's";
        }
    }
    return ::testing::AssertionSuccess();
}

// Lists the descendants in atlas order as plain pointers, so that a whole ordering can be compared
// in one expectation. The pointers are borrowed.
std::vector<CCSprite*> order(CCSpriteBatchNode* batch) {
    std::vector<CCSprite*> out;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(batch->getDescendants(), object) {
        out.push_back(static_cast<CCSprite*>(object));
    }
    return out;
}

// Loads one 16 x 16 texture of four coloured quadrants that the tests cut sprites from. The
// texture pointer is borrowed from the texture cache. If loading fails, the fatal assertion in the
// set-up keeps the test body from running.
class BatchNodeTest : public SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        write("quad.png", png(quadrants(16, 16)));
        texture = CCTextureCache::sharedTextureCache()->addImage("quad.png");
        ASSERT_NE(texture, nullptr);
    }

    // A sprite over one 8 x 8 quadrant: 0 red, 1 green, 2 blue, 3 white.
    CCSprite* quadrant(int which) {
        // The remainder picks the column and the quotient the row: 2 gives (0, 8) and 3 gives (8,
        // 8). Texture rects count y downwards, so blue and white are the lower row.
        return CCSprite::createWithTexture(
            texture, CCRect(static_cast<float>((which % 2) * 8), static_cast<float>((which / 2) * 8), 8, 8));
    }

    CCTexture2D* texture = nullptr;
};

TEST_F(BatchNodeTest, HundredSpritesInOneDrawCall) {
    // A capacity of 0 selects the default of 29, so adding 100 sprites also makes the atlas grow
    // several times.
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 0);
    ASSERT_NE(batch, nullptr);
    scene->addChild(batch);
    const RGBA colours[] = {kRed, kGreen, kBlue, kWhite};
    for (int i = 0; i < 100; ++i) {
        CCSprite* sprite = quadrant(i % 4);
        // A grid of ten columns 28 apart and ten rows 40 apart. The largest sprite is 16 pixels
        // wide, so neighbours never overlap.
        sprite->setPosition(ccp(20.0f + (i % 10) * 28.0f, 20.0f + (i / 10) * 40.0f));
        sprite->setRotation(static_cast<float>((i % 3) * 90));
        sprite->setScale(i % 2 ? 2.0f : 1.0f);
        batch->addChild(sprite);
    }
    EXPECT_EQ(batch->getDescendants()->count(), 100u);
    // frame() returns the number of draw calls, so this is the batching claim itself: 100 sprites,
    // one call.
    EXPECT_EQ(frame(), 1u);
    EXPECT_TRUE(consistent(batch));
    for (int i = 0; i < 100; ++i) {
        const int x = 20 + (i % 10) * 28;
        const int y = 20 + (i / 10) * 40;
        SCOPED_TRACE(i);
        // Two points on opposite sides of the centre. The smallest sprites reach 4 pixels each
        // way, so both points lie inside at any of the three rotations.
        EXPECT_EQ(at(x + 1, y + 1), colours[i % 4]);
        EXPECT_EQ(at(x - 2, y - 2), colours[i % 4]);
    }
    EXPECT_EQ(at(5, 5), kClear);

    // Moving one sprite only rewrites its quad, still in one call.
    CCSprite* first = static_cast<CCSprite*>(batch->getChildren()->objectAtIndex(0));
    first->setPosition(ccp(300, 460));
    // Moving marks the sprite only; its quad is rewritten when the next frame visits the batch
    // node.
    EXPECT_TRUE(first->isDirty());
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(at(300, 460), kRed);
    EXPECT_EQ(at(20, 20), kClear);
}

TEST_F(BatchNodeTest, BatchedSpritesLookLikeSelfRenderedOnes) {
    write("sheet.png", png(quadrants(32, 32)));
    write("sheet.plist",
          doc(dict(entry("frames", dict(entry("turned", dict(entry("frame", str("{{4,6},{12,8}}")) +
                                                             entry("offset", str("{1,1}")) +
                                                             entry("sourceSize", str("{16,12}")) +
                                                             entry("rotated", boolean(true)))))) +
                   entry("metadata", dict(entry("format", integer(2)))))));
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    // The four batched sprites fit this capacity exactly. Their frame is trimmed, offset and
    // rotated on the sheet, so the batched and plain paths have the most to disagree about.
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("sheet.png", 4);
    ASSERT_NE(batch, nullptr);
    batch->setPosition(ccp(10, 20));
    scene->addChild(batch);

    struct Setup {
        bool flipX;
        bool flipY;
        float rotation;
        float scale;
    };
    const Setup setups[] = {
        {false, false, 0, 2}, {true, false, 90, 1}, {false, true, 0, 3}, {true, true, 180, 2}};
    const float spacing = 70;
    for (int i = 0; i < 4; ++i) {
        for (int batched = 0; batched < 2; ++batched) {
            CCSprite* sprite = CCSprite::createWithSpriteFrameName("turned");
            sprite->setFlipX(setups[i].flipX);
            sprite->setFlipY(setups[i].flipY);
            sprite->setRotation(setups[i].rotation);
            sprite->setScale(setups[i].scale);
            // The batch node is placed at (10, 20): both copies land at the same offset in their halves.
            if (batched) {
                // For i = 1 the batched sprite sits at (100, 280) inside the node, which is (110,
                // 300) on screen, and its plain twin is at (110, 100), exactly 200 pixels lower.
                sprite->setPosition(ccp(40 + i * spacing - 10, 300 - 20));
                batch->addChild(sprite);
            } else {
                sprite->setPosition(ccp(40 + i * spacing, 100));
                scene->addChild(sprite);
            }
        }
    }
    // The batch node, and the four plain sprites of one texture as one run.
    EXPECT_EQ(frame(), 2u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int cx = 40 + static_cast<int>(i * spacing);
        // Samples every third pixel of a box reaching 30 pixels each way. With centres 70 apart
        // the boxes of neighbouring pairs do not touch.
        for (int dy = -30; dy <= 30; dy += 3) {
            for (int dx = -30; dx <= 30; dx += 3) {
                ASSERT_EQ(at(cx + dx, 300 + dy), at(cx + dx, 100 + dy)) << dx << ", " << dy;
            }
        }
        // Without this, two empty areas would also compare as equal.
        EXPECT_NE(at(cx, 100), kClear);
    }
}

TEST_F(BatchNodeTest, CapacityGrowsByAThirdPlusOne) {
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 0);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    // Fills the default capacity exactly; growth must wait for the sprite that no longer fits.
    for (int i = 0; i < 29; ++i) {
        batch->addChild(quadrant(0));
    }
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    // The 30th sprite grows the atlas to (29 + 1) x 4 / 3 = 40.
    batch->addChild(quadrant(1));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40u);
    // Eleven more make 41 sprites, one over 40, so the atlas grows to (40 + 1) x 4 / 3 = 54 with
    // the fraction dropped.
    for (int i = 0; i < 11; ++i) {
        batch->addChild(quadrant(2));
    }
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 54u);
    EXPECT_TRUE(consistent(batch));
}

TEST_F(BatchNodeTest, ChildrenJoinDepthFirstAndSortByZOnVisit) {
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 0);
    scene->addChild(batch);
    CCSprite* parent = quadrant(3);
    CCSprite* behind = quadrant(0);
    CCSprite* front = quadrant(1);
    // The child with the higher z is added first, so insertion order and z order differ and the
    // two expectations below can tell them apart.
    parent->addChild(front, 1);
    parent->addChild(behind, -1);
    CCSprite* other = quadrant(2);
    batch->addChild(other);
    // The parent already has its children when it joins, so the whole subtree has to be taken in
    // by this one call.
    batch->addChild(parent);
    EXPECT_EQ(order(batch), (std::vector<CCSprite*>{other, parent, front, behind}))
        << "appended parent first";
    EXPECT_TRUE(consistent(batch));

    // The visit sorts: a child with negative z goes before its parent and the others after it, so
    // "behind" moves ahead of the parent and "front" stays behind it.
    frame();
    EXPECT_EQ(order(batch), (std::vector<CCSprite*>{other, behind, parent, front}));
    EXPECT_TRUE(consistent(batch));

    // Reordering with the same z does nothing; another z renumbers at the next visit.
    batch->reorderChild(parent, parent->getZOrder());
    frame();
    EXPECT_EQ(order(batch), (std::vector<CCSprite*>{other, behind, parent, front}));
    // With z 5, "other" must move past the parent's whole subtree, not just past the parent.
    // "front" drops to -2 and so lands before "behind" at -1.
    batch->reorderChild(other, 5);
    parent->reorderChild(front, -2);
    frame();
    EXPECT_EQ(order(batch), (std::vector<CCSprite*>{front, behind, parent, other}));
    EXPECT_TRUE(consistent(batch));

    // Children added to a batched sprite join the batch.
    CCSprite* late = quadrant(2);
    parent->addChild(late, 0);
    EXPECT_EQ(late->getBatchNode(), batch);
    frame();
    EXPECT_EQ(order(batch), (std::vector<CCSprite*>{front, behind, parent, late, other}));
    EXPECT_TRUE(consistent(batch));
    // The order is now front 0, behind 1, parent 2, late 3, other 4. The parent's subtree thus
    // spans 0 to 3, although the parent itself sits at 2.
    EXPECT_EQ(batch->atlasIndexForChild(late, 0), 3u);
    EXPECT_EQ(batch->highestAtlasIndexInChild(parent), 3u);
    EXPECT_EQ(batch->lowestAtlasIndexInChild(parent), 0u);
    // Numbers the parent's subtree from 0 and returns the next free index: four sprites take 0 to
    // 3, which leaves 4. The sprites keep the indices they had, so the batch stays in order.
    EXPECT_EQ(batch->rebuildIndexInOrder(parent, 0), 4u);

    // A node that is not a sprite is refused by the batch node and by batched sprites.
    CCNode* plain = CCNode::create();
    batch->addChild(plain);
    parent->addChild(plain);
    EXPECT_EQ(plain->getParent(), nullptr);
    // The five sprites from before; the refused node was counted nowhere.
    EXPECT_EQ(batch->getDescendants()->count(), 5u);
}

TEST_F(BatchNodeTest, RemovingSpritesRenumbersAndReturnsThemToNodeSpace) {
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 0);
    scene->addChild(batch);
    CCSprite* a = quadrant(0);
    CCSprite* b = quadrant(1);
    CCSprite* c = quadrant(2);
    CCSprite* child = quadrant(3);
    c->addChild(child);
    for (CCSprite* s : {a, b, c}) {
        s->setPosition(ccp(50, 50));
        batch->addChild(s);
    }
    frame();
    // The batch node may hold the last reference, so the test takes its own to be able to inspect
    // the sprite after removal.
    a->retain();
    batch->removeChild(a, true);
    // The sprites after the removed one each move down an index, closing the gap in the atlas.
    EXPECT_EQ(b->getAtlasIndex(), 0u);
    EXPECT_EQ(c->getAtlasIndex(), 1u);
    EXPECT_EQ(a->getAtlasIndex(), kCCSpriteIndexNone);
    EXPECT_EQ(a->getBatchNode(), nullptr);
    // The sprite is 8 wide at (50, 50). In batch space its right edge would be 54; 8 means the
    // quad is once more measured from the sprite's own origin.
    EXPECT_FLOAT_EQ(a->getQuad().tr.vertices.x, 8.0f) << "corners back in node space";
    EXPECT_TRUE(consistent(batch));
    a->release();

    // A null child and an index past the end change nothing.
    batch->removeChild(nullptr, true);
    batch->removeChildAtIndex(99, true);
    child->retain();
    // Removal through a batched parent must take the child out of the batch as well, not only out
    // of the parent's children.
    c->removeChild(child, true);
    EXPECT_EQ(child->getBatchNode(), nullptr);
    child->release();
    EXPECT_TRUE(consistent(batch));
    c->addChild(quadrant(0));
    c->removeAllChildrenWithCleanup(true);
    // Only "b" and "c" remain; the child added and removed through "c" left no entry behind.
    EXPECT_EQ(batch->getDescendants()->count(), 2u);
    EXPECT_TRUE(consistent(batch));

    // Sits one level below the batch node's own children, so clearing the batch has to reach
    // through "b" to detach it.
    CCSprite* grandchild = quadrant(1);
    b->addChild(grandchild);
    grandchild->retain();
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getDescendants()->count(), 0u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(grandchild->getBatchNode(), nullptr) << "no sprite keeps pointing at the batch node";
    // A colour change on a batched sprite goes straight into the atlas, so this call would touch
    // the batch node if the sprite still pointed at it.
    grandchild->setColor(ccc3(1, 2, 3));
    grandchild->release();

    // An empty batch node draws nothing.
    EXPECT_EQ(frame(), 0u);
}

TEST_F(BatchNodeTest, InvisibleSpritesAndTheirChildrenCollapseButKeepTheirQuads) {
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 0);
    scene->addChild(batch);
    CCSprite* parent = quadrant(0);
    CCSprite* child = quadrant(1);
    parent->addChild(child);
    parent->setPosition(ccp(100, 100));
    // A child's position counts from its parent's lower left corner, here (96, 96), so (30, 0)
    // puts its centre at (126, 96) on screen.
    child->setPosition(ccp(30, 0));
    batch->addChild(parent);
    frame();
    EXPECT_EQ(at(100, 100), kRed);
    EXPECT_EQ(at(126, 96), kGreen);

    parent->setVisible(false);
    EXPECT_TRUE(parent->isDirty());
    // Hiding the parent marks the child as well, since its quad must collapse although its own
    // visible flag was not touched.
    EXPECT_TRUE(child->isDirty());
    EXPECT_EQ(frame(), 1u) << "the quads are still drawn, collapsed";
    EXPECT_TRUE(parent->isShouldBeHidden());
    EXPECT_TRUE(child->isShouldBeHidden());
    // All corners of a hidden sprite move to one point at the origin, so the quad keeps its atlas
    // index but covers no pixels.
    for (CCSprite* s : {parent, child}) {
        const ccV3F_C4B_T2F_Quad q = s->getQuad();
        EXPECT_EQ(q.tl.vertices.x, 0.0f);
        EXPECT_EQ(q.br.vertices.y, 0.0f);
    }
    EXPECT_TRUE(consistent(batch));
    EXPECT_EQ(at(100, 100), kClear);
    EXPECT_EQ(at(126, 96), kClear);

    parent->setVisible(true);
    frame();
    EXPECT_EQ(at(126, 96), kGreen);

    // A colour change of a batched sprite reaches the atlas at once.
    parent->setColor(ccc3(0, 0, 0));
    // Compared without a frame in between, so the colour has to be written by setColor() itself
    // and not by the next visit.
    EXPECT_TRUE(sameQuad(parent->getQuad(), batch->getTextureAtlas()->getQuads()[parent->getAtlasIndex()]));
    frame();
    EXPECT_EQ(at(100, 100), kClear);

    // A batched sprite keeps the batch node's texture.
    CCTexture2D* before = parent->getTexture();
    parent->setTexture(nullptr);
    EXPECT_EQ(parent->getTexture(), before);
}

// A batch node whose atlas cannot grow: the failed resize empties the atlas as a real one does.
class StuckBatchNode : public CCSpriteBatchNode {
public:
    // Starts with room for two sprites, the size that resizeAtlas() still allows while growth is
    // blocked. The node is autoreleased, so it lives on only if something retains it, as the scene
    // does.
    static StuckBatchNode* create(CCTexture2D* texture) {
        StuckBatchNode* node = new StuckBatchNode();
        node->initWithTexture(texture, 2);
        node->autorelease();
        return node;
    }
    // While true, requests for more than two quads fail; a test can switch it off to let the same
    // node grow again.
    bool failGrowth = true;

protected:
    bool resizeAtlas(unsigned int capacity) override {
        // Requests up to 2 still go through, so after a failed growth the atlas can be brought
        // back to its earlier size and refilled.
        if (failGrowth && capacity > 2) {
            getTextureAtlas()->resizeCapacity(0);
            return false;
        }
        return CCSpriteBatchNode::resizeAtlas(capacity);
    }
};

TEST_F(BatchNodeTest, FailedGrowthRefusesTheSpriteAndKeepsTheOthers) {
    StuckBatchNode* batch = StuckBatchNode::create(texture);
    scene->addChild(batch);
    CCSprite* a = quadrant(0);
    CCSprite* b = quadrant(1);
    a->setPosition(ccp(50, 50));
    b->setPosition(ccp(80, 50));
    batch->addChild(a);
    batch->addChild(b);
    frame();

    CCSprite* refused = quadrant(2);
    refused->retain(); // outlives the frames below without a parent
    // The third sprite needs growth, which fails and leaves the atlas empty. The checks below show
    // that the sprite stays unattached and that the capacity of 2 and both existing quads are
    // restored.
    batch->addChild(refused);
    EXPECT_EQ(refused->getParent(), nullptr);
    EXPECT_EQ(refused->getBatchNode(), nullptr);
    EXPECT_EQ(refused->getAtlasIndex(), kCCSpriteIndexNone);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 2u);
    EXPECT_TRUE(consistent(batch));

    CCSprite* grandchild = quadrant(3);
    grandchild->retain();
    b->addChild(grandchild);
    EXPECT_EQ(grandchild->getParent(), nullptr) << "a batched sprite refuses what its batch cannot hold";
    // Calls the batch node's insertion directly, without a parent taking part, and must meet the
    // same refusal.
    batch->insertChild(grandchild, 0);
    EXPECT_EQ(grandchild->getBatchNode(), nullptr);

    // Still drawn in one call with both colours in place, so the refilled quads are usable and not
    // merely counted.
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(at(50, 50), kRed);
    EXPECT_EQ(at(80, 50), kGreen);

    batch->failGrowth = false;
    // Being refused leaves no lasting mark: the same sprite is now accepted, and the capacity goes
    // from 2 to (2 + 1) x 4 / 3 = 4.
    batch->addChild(refused);
    EXPECT_EQ(refused->getBatchNode(), batch);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 4u);
    EXPECT_TRUE(consistent(batch));
    refused->release();
    grandchild->release();
}

TEST_F(BatchNodeTest, TileLayerOperationsPlaceQuadsAndSpritesByIndex) {
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 2);
    scene->addChild(batch);
    CCSprite* tile = quadrant(2);
    tile->retain();
    tile->setPosition(ccp(40, 40));
    // Writes the sprite's quad at an index without making it a child or a descendant. One sprite
    // can thus serve as a stamp for several tiles.
    batch->insertSpriteQuad(tile, 0);
    batch->insertSpriteQuad(tile, 5); // beyond the capacity: the atlas grows to reach it
    EXPECT_GE(batch->getTextureAtlas()->getCapacity(), 6u);
    EXPECT_EQ(tile->getParent(), nullptr);
    EXPECT_EQ(batch->getDescendants()->count(), 0u);
    // Written transformed: the quad's corners are in batch space.
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[0].bl.vertices.x, 36.0f);
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(at(40, 40), kBlue);

    CCSprite* first = quadrant(0);
    CCSprite* third = quadrant(1);
    // Index 3 is added before index 1, so the order checked below can come only from the atlas
    // indices and not from the order of the calls. The last argument is the tag.
    batch->addChildWithoutQuad(third, 3, 7);
    batch->addChildWithoutQuad(first, 1, 8);
    EXPECT_EQ(order(batch), (std::vector<CCSprite*>{first, third})) << "placed by atlas index";
    // The sprite is second among the descendants but keeps index 3. consistent() does not apply to
    // a batch filled this way, where index and position may differ.
    EXPECT_EQ(third->getAtlasIndex(), 3u);
    EXPECT_EQ(batch->getChildByTag(7), third);
    tile->release();
}

TEST_F(BatchNodeTest, SpritesOnlyPointedAtABatchNodeForgetItWhenItGoes) {
    CCSpriteBatchNode* batch = new CCSpriteBatchNode(); // not autoreleased: the test ends it
    ASSERT_TRUE(batch->initWithTexture(texture, 2));
    CCSprite* tile = quadrant(2);
    CCSprite* loose = quadrant(0);
    CCSprite* gone = new CCSprite();
    ASSERT_TRUE(gone->initWithTexture(texture));
    tile->retain();
    loose->retain();
    // Leaves the tile pointing at the batch node without becoming its child, just as the two
    // setBatchNode() calls below do for the other sprites.
    batch->insertSpriteQuad(tile, 0);
    loose->setBatchNode(batch);
    gone->setBatchNode(batch);
    gone->release(); // a sprite that goes first takes itself off the batch node's list
    CCTextureAtlas* atlas = batch->getTextureAtlas();
    atlas->retain();
    // Only two sprites are counted, which shows that the released one gave up its hold on the
    // atlas.
    EXPECT_EQ(atlas->retainCount(), 4u) << "the batch node, the two sprites and the test";

    // Drops the only reference, so the batch node is destroyed here while two sprites still point
    // at it.
    batch->release();
    EXPECT_EQ(tile->getBatchNode(), nullptr);
    EXPECT_EQ(loose->getBatchNode(), nullptr);
    EXPECT_EQ(loose->getTextureAtlas(), nullptr);
    // Both sprites and the batch node have let go; the test's own reference is the last.
    EXPECT_EQ(atlas->retainCount(), 1u);

    // An atlas given to a sprite stays alive while the sprite points at it.
    loose->setTextureAtlas(atlas);
    // From here the sprite alone keeps the atlas alive.
    atlas->release();
    loose->setAtlasIndex(0);
    loose->setDirty(true);
    // A dirty sprite with an atlas index writes its quad into its atlas, so this would reach freed
    // memory if the sprite had not retained the atlas.
    loose->updateTransform();
    EXPECT_EQ(loose->getTextureAtlas()->retainCount(), 1u);
    tile->release();
    loose->release();
}

} // namespace
