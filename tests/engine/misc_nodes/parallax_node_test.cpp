#include <gtest/gtest.h>

#include "support/sprite_test_support.h"
#include "layers_scenes/CCLayer.h"
#include "misc_nodes/CCParallaxNode.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace spritetest;

namespace {

class ParallaxNodeTest : public SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        parallax = CCParallaxNode::create();
        scene->addChild(parallax);
    }
    unsigned int records() const { return parallax->getParallaxArray()->num; }

    CCParallaxNode* parallax = nullptr;
};

void expectAt(CCNode* node, float x, float y) {
    EXPECT_FLOAT_EQ(node->getPositionX(), x);
    EXPECT_FLOAT_EQ(node->getPositionY(), y);
}

// Half speed across: placed from the node's own position at once, then, once visited, drawn where the ratio
// puts it on screen.
TEST_F(ParallaxNodeTest, ChildScrollsByItsRatio) {
    write("white.png", png(Picture(10, 10, kWhite)));
    CCSprite* sprite = CCSprite::create("white.png");
    ASSERT_NE(sprite, nullptr);
    parallax->setPosition(ccp(100, 0));
    parallax->addChild(sprite, 1u, ccp(0.5f, 1), ccp(0, 60));
    expectAt(sprite, 50, 60);
    EXPECT_EQ(sprite->getParent(), parallax);
    EXPECT_EQ(sprite->getZOrder(), 1);

    frame();
    expectAt(sprite, -50, 60);
    EXPECT_EQ(at(50, 60), kWhite);
    EXPECT_EQ(at(100, 60), kClear);

    parallax->setPosition(ccp(160, 0));
    frame();
    expectAt(sprite, -80, 60);
    EXPECT_EQ(at(80, 60), kWhite);
    EXPECT_EQ(at(50, 60), kClear);
}

// Each child by its own ratio; the position used is the sum over every ancestor.
TEST_F(ParallaxNodeTest, AbsolutePositionIncludesAncestors) {
    parallax->removeFromParent();
    CCLayer* layer = CCLayer::create();
    scene->addChild(layer);
    layer->addChild(parallax);
    layer->setPosition(ccp(20, 30));
    parallax->setPosition(ccp(10, 10));
    CCNode* still = CCNode::create();
    CCNode* fixed = CCNode::create();
    parallax->addChild(still, 0u, ccp(0, 0), ccp(5, 6));
    parallax->addChild(fixed, 0u, ccp(1, 1), ccp(5, 6));

    frame(); // absolute (30, 40)
    expectAt(still, 5 - 30, 6 - 40);
    expectAt(fixed, 5, 6);

    layer->setPosition(ccp(-20, 0));
    frame(); // absolute (-10, 10)
    expectAt(still, 5 + 10, 6 - 10);
    expectAt(fixed, 5, 6);
}

TEST_F(ParallaxNodeTest, VisitWithoutMovementLeavesChildren) {
    CCNode* child = CCNode::create();
    parallax->addChild(child, 0u, ccp(0.5f, 0.5f), ccp(0, 0));
    parallax->setPosition(ccp(40, 40));
    frame();
    expectAt(child, -20, -20);
    child->setPosition(ccp(7, 8));
    frame();
    expectAt(child, 7, 8);
}

TEST_F(ParallaxNodeTest, AddChildWithTagAddsNothing) {
    CCNode* child = CCNode::create();
    parallax->addChild(child, 1u, 7);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(parallax->getChildrenCount(), 0u);
    EXPECT_EQ(records(), 0u);
}

// A child added through CCNode has no record: it is never moved, and removing it touches no record.
TEST_F(ParallaxNodeTest, PlainChildIsNeverMovedAndHasNoRecord) {
    CCNode* plain = CCNode::create();
    CCNode* moving = CCNode::create();
    plain->setPosition(ccp(3, 4));
    parallax->addChild(plain, 0, 9);
    parallax->addChild(moving, 0u, ccp(2, 2), ccp(0, 0));
    EXPECT_EQ(plain->getTag(), 9);
    parallax->setPosition(ccp(50, 50));
    frame();
    expectAt(plain, 3, 4);
    expectAt(moving, 50, 50);

    parallax->removeChild(plain, true);
    EXPECT_EQ(parallax->getChildrenCount(), 1u);
    EXPECT_EQ(records(), 1u);
}

// Every way out of the node drops the child's record, so no visit reaches a child that has gone.
TEST_F(ParallaxNodeTest, RemovalDropsRecords) {
    CCNode* a = CCNode::create();
    CCNode* b = CCNode::create();
    CCNode* c = CCNode::create();
    b->setTag(5);
    parallax->addChild(a, 0u, ccp(1, 1), ccp(0, 0));
    parallax->addChild(b, 0u, ccp(1, 1), ccp(0, 0));
    parallax->addChild(c, 0u, ccp(1, 1), ccp(0, 0));
    EXPECT_EQ(b->getTag(), 5);
    EXPECT_EQ(records(), 3u);

    a->removeFromParent();
    EXPECT_EQ(records(), 2u);
    EXPECT_EQ(static_cast<CCPointObject*>(parallax->getParallaxArray()->arr[0])->getChild(), b);
    parallax->removeChildByTag(5);
    EXPECT_EQ(records(), 1u);
    EXPECT_EQ(static_cast<CCPointObject*>(parallax->getParallaxArray()->arr[0])->getChild(), c);

    parallax->addChild(b, 0u, ccp(1, 1), ccp(0, 0));
    parallax->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(records(), 0u);
    EXPECT_EQ(parallax->getChildrenCount(), 0u);
    frame(); // drains the pool: the children are gone
    parallax->setPosition(ccp(1, 2));
    frame();
}

// A child another node holds (or the node itself) is refused whole: no record, no move.
TEST_F(ParallaxNodeTest, RefusedChildLeavesNoRecord) {
    CCNode* other = CCNode::create();
    scene->addChild(other);
    other->setPosition(ccp(1, 1));
    parallax->setPosition(ccp(30, 30));
    parallax->addChild(other, 0u, ccp(1, 1), ccp(0, 0));
    parallax->addChild(parallax, 0u, ccp(1, 1), ccp(0, 0));
    parallax->addChild(nullptr, 0u, ccp(1, 1), ccp(0, 0));
    EXPECT_EQ(records(), 0u);
    EXPECT_EQ(other->getParent(), scene);
    expectAt(other, 1, 1);

    other->removeFromParent();
    frame(); // drains the pool: the refused child is gone
    parallax->setPosition(ccp(2, 2));
    frame();
}

} // namespace
