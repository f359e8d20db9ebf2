/*
 * Checks cardinal and Catmull-Rom splines against positions worked out by hand. Most tests start
 * an action directly on the fixture's node and ask for its position at a chosen progress, which
 * leaves the manager and its clock out of the result. Absolute paths are compared with their own
 * points, relative ones with points added to the node's position at the start. The last test goes
 * through the manager, because it is about what happens when the node is moved between frames.
 */
#include <gtest/gtest.h>

#include "support/action_test_support.h"
#include "actions/CCActionCatmullRom.h"

namespace engine_test {
namespace {

class SplineActionsTest : public ActionsTest {
protected:
    // An empty list gives an array without points, which is a different input from nullptr; the
    // test for short paths uses both.
    static CCPointArray* points(std::initializer_list<CCPoint> list) {
        CCPointArray* array = CCPointArray::create(0);
        for (const CCPoint& p : list) {
            array->addControlPoint(p);
        }
        return array;
    }
    // Starts the action on the node and returns the position it sets at progress t.
    CCPoint at(CCActionInterval* action, float t) {
        // The action must already have been started on the node. Each call really moves the node,
        // so a relative action started afterwards begins at the last position asked for.
        action->update(t);
        return node->getPosition();
    }
    static void expectPoint(const CCPoint& actual, float x, float y) {
        EXPECT_NEAR(actual.x, x, 1e-4) << "x";
        EXPECT_NEAR(actual.y, y, 1e-4) << "y";
    }
};

TEST_F(SplineActionsTest, CatmullRomPassesThroughItsPointsAndRepeatsTheFirstBeforeTheStart) {
    CCCatmullRomTo* path = CCCatmullRomTo::create(2, points({ccp(0, 0), ccp(100, 0), ccp(100, 100)}));
    // Off the path on purpose: progress 0 must give the first point and not this position.
    node->setPosition(ccp(-7, -7));
    path->startWithTarget(node);
    expectPoint(at(path, 0), 0, 0);
    // The first segment's tangent comes from the first two points, not from the last one.
    expectPoint(at(path, 0.25f), 50, -3.125f);
    expectPoint(at(path, 0.5f), 100, 0);
    // Middle of the second segment, with the last point repeated after the end. The two inner
    // points weigh 17/32 each and the outer ones -1/32, so x = 100 * 34/32 - 100/32 = 103.125.
    expectPoint(at(path, 0.75f), 103.125f, 50);
    expectPoint(at(path, 1), 100, 100);
}

TEST_F(SplineActionsTest, TwoPointsMakeOneSegmentAndTensionOneAStraightLine) {
    CCCardinalSplineTo* line = CCCardinalSplineTo::create(1, points({ccp(0, 0), ccp(100, 50)}), 1.0f);
    line->startWithTarget(node);
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f}) {
        const CCPoint p = at(line, t);
        // At tension 1 the tangents vanish, but speed along the line still varies with t. So only
        // the ratio of y to x and the range are checked, not a position per t.
        EXPECT_NEAR(p.y, p.x / 2, 1e-4) << t;
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x, 100);
    }
    expectPoint(at(line, 1), 100, 50);
}

TEST_F(SplineActionsTest, FewerThanTwoPointsNeitherCrashNorWander) {
    node->setPosition(ccp(3, 4));
    CCCardinalSplineTo* none = CCCardinalSplineTo::create(1, points({}), 0.5f);
    none->startWithTarget(node);
    expectPoint(at(none, 0.5f), 3, 4);
    // No array at all behaves like an empty one while running, and there is nothing to reverse.
    CCCardinalSplineTo* unset = CCCardinalSplineTo::create(1, nullptr, 0.5f);
    unset->startWithTarget(node);
    expectPoint(at(unset, 0.5f), 3, 4);
    EXPECT_EQ(unset->reverse(), nullptr);

    // The node still stands at (3, 4). A single point is a fixed offset, so any progress gives (3
    // + 5, 4 + 5).
    CCCatmullRomBy* one = CCCatmullRomBy::create(1, points({ccp(5, 5)}));
    one->startWithTarget(node);
    expectPoint(at(one, 0.5f), 8, 9);
    expectPoint(at(one, 1), 8, 9);
}

TEST_F(SplineActionsTest, RelativeSplineAndItsReverseMakeARoundTrip) {
    CCCardinalSplineBy* by = CCCardinalSplineBy::create(1, points({ccp(0, 0), ccp(50, 0)}), 0.5f);
    node->setPosition(ccp(10, 10));
    by->startWithTarget(node);
    // The points are offsets from the start: 10 plus half of 50 is 35.
    expectPoint(at(by, 0.5f), 35, 10);
    expectPoint(at(by, 1), 60, 10);

    CCActionInterval* back = by->reverse();
    ASSERT_NE(dynamic_cast<CCCardinalSplineBy*>(back), nullptr);
    // Started where the forward run ended, at (60, 10), because the reverse is relative too.
    back->startWithTarget(node);
    expectPoint(at(back, 0.5f), 35, 10);
    expectPoint(at(back, 1), 10, 10);

    // A bent path walks back through the same corner.
    CCCatmullRomBy* corner = CCCatmullRomBy::create(1, points({ccp(0, 0), ccp(10, 0), ccp(10, 10)}));
    CCCardinalSplineBy* cornerBack = static_cast<CCCardinalSplineBy*>(corner->reverse());
    const CCPointArray* reversed = cornerBack->getPoints();
    ASSERT_EQ(const_cast<CCPointArray*>(reversed)->count(), 3u);
    // The list is turned round and its new first point (10, 10) is subtracted from each entry, so
    // it starts at zero again: (10, 0) becomes (0, -10) and (0, 0) becomes (-10, -10).
    expectPoint(cornerBack->getPoints()->getControlPointAtIndex(0), 0, 0);
    expectPoint(cornerBack->getPoints()->getControlPointAtIndex(1), 0, -10);
    expectPoint(cornerBack->getPoints()->getControlPointAtIndex(2), -10, -10);
    // This is where the forward path would end if it began at the origin, so halfway back the node
    // must be at the corner: (10, 10) + (0, -10) = (10, 0).
    node->setPosition(ccp(10, 10));
    cornerBack->startWithTarget(node);
    expectPoint(at(cornerBack, 0.5f), 10, 0);
}

TEST_F(SplineActionsTest, AbsoluteReverseWalksTheReversedPoints) {
    CCPointArray* list = points({ccp(0, 0), ccp(100, 0), ccp(100, 100)});
    CCCardinalSplineTo* to = CCCardinalSplineTo::create(3, list, 0.2f);
    CCCardinalSplineTo* back = static_cast<CCCardinalSplineTo*>(to->reverse());
    EXPECT_FLOAT_EQ(back->getDuration(), 3);
    back->startWithTarget(node);
    expectPoint(at(back, 0), 100, 100);
    expectPoint(at(back, 1), 0, 0);
    // Reversing must leave the caller's list in its own order, since the original action still
    // walks it.
    expectPoint(list->getControlPointAtIndex(0), 0, 0);
}

TEST_F(SplineActionsTest, CopiesShareThePointsAndKeepClassAndTag) {
    CCPointArray* list = points({ccp(0, 0), ccp(40, 0)});
    CCCatmullRomBy* by = CCCatmullRomBy::create(2, list);
    by->setTag(9);
    CCCatmullRomBy* copy = static_cast<CCCatmullRomBy*>(by->copy()->autorelease());
    // Compares pointers: the copy holds the same array and not a duplicate of its points.
    EXPECT_EQ(copy->getPoints(), list);
    EXPECT_EQ(copy->getTag(), 9);
    EXPECT_FLOAT_EQ(copy->getDuration(), 2);
    node->setPosition(ccp(1, 1));
    copy->startWithTarget(node);
    expectPoint(at(copy, 1), 41, 1);

    CCPointArray* other = points({ccp(5, 5)});
    // Taken while both the original and the copy hold the list, so replacing it in the copy lowers
    // the count by exactly one.
    const unsigned int before = list->retainCount();
    copy->setPoints(other);
    EXPECT_EQ(list->retainCount(), before - 1);
    EXPECT_EQ(copy->getPoints(), other);
    copy->setPoints(other); // the list already held stays held
    EXPECT_EQ(copy->getPoints()->count(), 1u);
}

TEST_F(SplineActionsTest, MovesByOthersAreAddedInTheFrameThatFindsThem) {
    run(CCCatmullRomTo::create(1, points({ccp(0, 0), ccp(100, 0)})));
    // This frame only starts the clock and puts the node on the first point.
    frame(0.25f);
    expectPoint(node->getPosition(), 0, 0);
    node->setPosition(node->getPosition() + ccp(0, 20));
    frame(0.25f);
    expectPoint(node->getPosition(), 17.96875f, 20);
    // No move is found in this frame, so the node is back on the bare path at y = 0. The 20 is
    // still remembered: the next move of 5 gives 25, and the one after that 30.
    frame(0.25f);
    expectPoint(node->getPosition(), 50, 0);

    // Moved every frame, the path is shifted by the sum of the moves.
    node->setPosition(node->getPosition() + ccp(0, 5));
    frame(0.25f);
    expectPoint(node->getPosition(), 82.03125f, 25);
    node->setPosition(node->getPosition() + ccp(0, 5));
    frame(0.25f);
    expectPoint(node->getPosition(), 100, 30);
}

} // namespace
} // namespace engine_test
