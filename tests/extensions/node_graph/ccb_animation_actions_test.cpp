// The node-graph animation actions, relative positioning and the boxed values.

#include <gtest/gtest.h>

#include "actions/CCActionInterval.h"
#include "actions/CCActionTransform.h"
#include "extensions/node_graph/CCBAnimationActions.h"
#include "extensions/node_graph/CCBReader.h"
#include "extensions/node_graph/CCBRelativePositioning.h"
#include "extensions/node_graph/CCBSequence.h"
#include "extensions/node_graph/CCBValue.h"
#include "extensions/node_graph/CCData.h"
#include "support/action_test_support.h"

namespace {

using namespace engine;
using namespace engine::extension;

class NodeGraphActions : public engine_test::ActionsTest {};

// Each run is followed by frame(0), which uses up the action's first tick, so that the later
// frames count in full.
TEST_F(NodeGraphActions, RotationsTurnByThePlainDifference) {
    node->setRotation(350);
    run(CCBRotateTo::create(1, 10));
    frame(0);
    frame(0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 180) << "350 to 10 the long way, through 180";
    frame(0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 10);

    node->setRotationX(0);
    node->setRotationY(90);
    run(CCBRotateXTo::create(1, -90));
    run(CCBRotateYTo::create(1, 0));
    frame(0);
    frame(0.25f);
    // A quarter of the way: 0 + (-90 - 0) * 0.25 is -22.5, and 90 + (0 - 90) * 0.25 is 67.5.
    EXPECT_FLOAT_EQ(node->getRotationX(), -22.5f);
    EXPECT_FLOAT_EQ(node->getRotationY(), 67.5f);

    CCBRotateTo* original = CCBRotateTo::create(2, 45);
    // copy hands over a reference, which autorelease gives to the pool.
    CCBRotateTo* copy = static_cast<CCBRotateTo*>(original->copy()->autorelease());
    EXPECT_FLOAT_EQ(copy->getDuration(), 2);
    // The X and Y turns are only a quarter done and would go on changing the node's rotation while
    // the copy is measured.
    manager->removeAllActions();
    node->setRotation(0);
    run(copy);
    frame(0);
    frame(2);
    EXPECT_FLOAT_EQ(node->getRotation(), 45);
}

TEST_F(NodeGraphActions, EaseInstantJumpsToTheEndAndHolds) {
    CCActionInterval* ease = CCBEaseInstant::create(CCMoveTo::create(1, CCPoint(100, 0)));
    run(ease);
    frame(0);
    EXPECT_FLOAT_EQ(node->getPosition().x, 100) << "at the end on the first frame";
    frame(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 100);
    EXPECT_FALSE(ease->isDone()) << "still lasts the inner action's whole second";
    // The total is now 1.1 s, just past the inner action's duration.
    frame(0.6f);
    EXPECT_TRUE(ease->isDone());
}

TEST(NodeGraphPositioning, StoredPositionsSizesAndScales) {
    struct PositionCase {
        CCPoint stored;
        int type;
        CCSize container;
        CCPoint expected;
    };
    // Type 1 measures y from the top (50 - 20 = 30), type 2 measures both axes from the far
    // corner, and type 3 only x. Type 4 takes percentages and drops the fraction towards zero: 25%
    // of 333 is 83.25 and gives 83, while -10% of 15 is -1.5 and gives -1. An unknown type such as
    // 9 gives the origin. Values of 1e30 do not fit an int and must come through unharmed.
    const PositionCase positions[] = {
        {{10, 20}, 1, {100, 50}, {10, 30}}, {{10, 20}, 2, {100, 50}, {90, 30}},
        {{10, 20}, 3, {100, 50}, {90, 20}}, {{25, 50}, 4, {333, 101}, {83, 50}},
        {{-10, 0}, 4, {15, 10}, {-1, 0}},   {{3, 4}, 9, {100, 100}, {0, 0}},
        {{3, 4}, 0, {100, 100}, {3, 4}},    {{1e30f, -1e30f}, 4, {100, 100}, {1e30f, -1e30f}},
    };
    for (const PositionCase& c : positions) {
        const CCPoint got = getAbsolutePosition(c.stored, c.type, c.container, "position");
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << "type " << c.type;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << "type " << c.type;
    }
    struct SizeCase {
        CCSize stored;
        int type;
        CCSize container;
        CCSize expected;
    };
    // Type 2 subtracts from the container (100 - 10 = 90). Types 3 and 4 take a percentage for the
    // width or the height alone, and type 1 for both, so 50% of 333 gives 166. Unlike a position,
    // a size of unknown type comes back as stored.
    const SizeCase sizes[] = {
        {{10, 10}, 2, {100, 40}, {90, 30}}, {{50, 7}, 3, {333, 200}, {166, 7}},
        {{50, 7}, 4, {333, 200}, {50, 14}}, {{50, 50}, 1, {333, 101}, {166, 50}},
        {{5, 6}, 8, {1, 1}, {5, 6}},        {{4e9f, 50}, 1, {100, 100}, {4e9f, 50}},
    };
    for (const SizeCase& c : sizes) {
        const CCSize got = getAbsoluteSize(c.stored, c.type, c.container);
        EXPECT_FLOAT_EQ(got.width, c.expected.width) << "type " << c.type;
        EXPECT_FLOAT_EQ(got.height, c.expected.height) << "type " << c.type;
    }

    // The scale is global to the reader, so it is set back to 1 at the end; otherwise later tests
    // would get doubled values.
    CCBReader::setResolutionScale(2);
    const CCPoint scaled = getAbsolutePosition(CCPoint(3, 4), 5, CCSizeZero, "position");
    EXPECT_FLOAT_EQ(scaled.x, 6);
    EXPECT_FLOAT_EQ(getAbsoluteSize(CCSize(3, 4), 5, CCSizeZero).height, 8);
    CCNode* node = new CCNode();
    // Type 1 multiplies by the resolution scale (0.5 * 2 = 1 and 2 * 2 = 4), while type 0 below
    // sets the factors unchanged.
    setRelativeScale(node, 0.5f, 2, 1, "scale");
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);
    EXPECT_FLOAT_EQ(node->getScaleY(), 4);
    setRelativeScale(node, 0.5f, 2, 0, "scale");
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.5f);
    node->release();
    CCBReader::setResolutionScale(1);
}

TEST(NodeGraphValues, AccessorsReadTheSameBits) {
    // The values made by create are autoreleased, so this test brings its own pool and frees them
    // with the pop at the end.
    CCPoolManager::sharedPoolManager()->push();
    EXPECT_EQ(CCBValue::create(true)->getIntValue(), 1);
    EXPECT_TRUE(CCBValue::create(true)->getBoolValue());
    EXPECT_FALSE(CCBValue::create(2)->getBoolValue()) << "only exactly 1 is true";
    EXPECT_EQ(CCBValue::create(static_cast<unsigned char>(200))->getByteValue(), 200);
    EXPECT_EQ(CCBValue::create(static_cast<unsigned char>(200))->getIntValue(), 200);
    // Only the low eight bits are kept: 0x1FF becomes 0xFF.
    EXPECT_EQ(CCBValue::create(0x1FF)->getByteValue(), 0xFF);
    EXPECT_STREQ(CCBValue::create("text")->getStringValue(), "text");

    unsigned char buffer[3] = {1, 2, 3};
    CCData* data = new CCData(buffer, 3);
    buffer[0] = 9;
    EXPECT_EQ(data->getBytes()[0], 1) << "a copy, not the caller's buffer";
    EXPECT_EQ(data->getSize(), 3u);
    data->release();

    // A new property already owns an empty keyframe array, so code may count or add keyframes
    // without a null check.
    CCBSequenceProperty* property = new CCBSequenceProperty();
    ASSERT_NE(property->getKeyframes(), nullptr);
    EXPECT_EQ(property->getKeyframes()->count(), 0u);
    property->release();
    CCPoolManager::sharedPoolManager()->pop();
}

} // namespace
