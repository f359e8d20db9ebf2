/*
 * Checks an array of control points and the function that computes a point on a cardinal spline.
 * The array tests build a small array, edit it and read points back by index; their fixture
 * empties the autorelease pool after each test. The spline test compares results with values
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include "actions/CCActionCatmullRom.h"
#include "cocoa/CCAutoreleasePool.h"

using namespace engine;

namespace {

void expectPoint(const CCPoint& actual, float x, float y) {
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
}

class PointArrayTest : public ::testing::Test {
protected:
    void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }
};

TEST_F(PointArrayTest, LookupsClampToTheLastPointAndEditsOutsideAreIgnored) {
    CCPointArray* points = CCPointArray::create(2);
    expectPoint(points->getControlPointAtIndex(0), 0, 0); // empty: nothing to clamp to
    points->addControlPoint(ccp(1, 2));
    points->addControlPoint(ccp(3, 4));
    CCPoint inserted(5, 6);
    points->insertControlPoint(inserted, 1);
    points->insertControlPoint(inserted, 9);
    CCPoint replaced(7, 8);
    points->replaceControlPoint(replaced, 3);
    points->removeControlPointAtIndex(3);
    ASSERT_EQ(points->count(), 3u);
    expectPoint(points->getControlPointAtIndex(1), 5, 6);
    expectPoint(points->getControlPointAtIndex(2), 3, 4);
    expectPoint(points->getControlPointAtIndex(7), 3, 4);
    // As an unsigned index -1 is the largest value, so it clamps to the last point just as 7 does,
    // not to the first.
    expectPoint(points->getControlPointAtIndex(static_cast<unsigned int>(-1)), 3, 4);

    points->replaceControlPoint(replaced, 0);
    points->removeControlPointAtIndex(1);
    ASSERT_EQ(points->count(), 2u);
    expectPoint(points->getControlPointAtIndex(0), 7, 8);
}

TEST_F(PointArrayTest, ReversedAndCopiedArraysHoldTheirOwnPoints) {
    CCPointArray* points = CCPointArray::create(0);
    points->addControlPoint(ccp(1.5f, -2.5f));
    points->addControlPoint(ccp(3, 4));
    points->addControlPoint(ccp(-5.25f, 6));

    CCPointArray* reversed = points->reverse();
    CCPointArray* copy = static_cast<CCPointArray*>(points->copy());
    points->reverseInline();
    for (CCPointArray* a : {reversed, points}) {
        ASSERT_EQ(a->count(), 3u);
        expectPoint(a->getControlPointAtIndex(0), -5.25f, 6); // exact: no coordinate passes through an int
        expectPoint(a->getControlPointAtIndex(2), 1.5f, -2.5f);
    }
    CCPoint moved(0, 0);
    points->replaceControlPoint(moved, 0);
    expectPoint(reversed->getControlPointAtIndex(0), -5.25f, 6);
    expectPoint(copy->getControlPointAtIndex(0), 1.5f, -2.5f);
    // copy() returned a reference that the test owns, unlike the pooled arrays, so it is released
    // by hand.
    copy->release();
}

TEST(CardinalSplineAt, EndsAtItsInnerPointsAndTensionOneIsStraight) {
    CCPoint p0(0, 0), p1(10, 0), p2(20, 10), p3(30, 30);
    expectPoint(ccCardinalSplineAt(p0, p1, p2, p3, 0.5f, 0), 10, 0);
    expectPoint(ccCardinalSplineAt(p0, p1, p2, p3, 0.5f, 1), 20, 10);
    // With tension 1 the progress is eased: 3 * 0.25^2 - 2 * 0.25^3 = 0.15625 of the way from p1
    // to p2, so x is 10 + 1.5625.
    expectPoint(ccCardinalSplineAt(p0, p1, p2, p3, 1.0f, 0.25f), 11.5625f, 1.5625f); // on the line p1 p2
    // Tension 0.5 at the middle: (-p0 + 17 p1 + 17 p2 - p3) / 32.
    expectPoint(ccCardinalSplineAt(p0, p1, p2, p3, 0.5f, 0.5f), 15.0f, 4.375f);
}

} // namespace
