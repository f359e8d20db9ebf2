/*
 * Runs the rotate, move, jump, bezier, skew and scale actions on a node and compares its state
 * with values worked out by hand. Tests drive the manager in fixed steps, either frame by frame
 * when the values in between matter or until done when only the end does. The first step starts an
 * action's clock at progress 0, so a 1 s action sampled every 0.25 s gives five samples. Several
 * tests run an action and then its reverse from where the node was left, so the order of the runs
 * matters there.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "support/action_test_support.h"
#include "actions/CCActionTransform.h"

using namespace engine;
using namespace engine_test;

namespace {

class TransformActionsTest : public ActionsTest {
protected:
    // Runs the action on the node with 0.25 s frames and records the node's position after each.
    std::vector<CCPoint> positions(CCAction* action, CCNode* target = nullptr, int limit = 100) {
        // With no target given the fixture's own node is used, both for running and for recording.
        target = target ? target : node;
        run(action, target);
        std::vector<CCPoint> out;
        // Stops when the target has no running action left, or after limit frames if one never
        // ends. Other actions already on the target keep the loop going too.
        for (int i = 0; i < limit && manager->numberOfRunningActionsInTarget(target) > 0; ++i) {
            manager->update(0.25f);
            out.push_back(target->getPosition());
        }
        return out;
    }
};

// The value is copied into p_ first, so an argument with side effects is evaluated once. The
// do-while makes the macro a single statement that is safe to use under an if without braces.
#define EXPECT_POINT_NEAR(actual, ex, ey)                                                                    \
    do {                                                                                                     \
        const CCPoint p_ = (actual);                                                                         \
        EXPECT_NEAR(p_.x, (ex), 1e-3f);                                                                      \
        EXPECT_NEAR(p_.y, (ey), 1e-3f);                                                                      \
    } while (0)

TEST_F(TransformActionsTest, RotateToTakesTheShorterTurnWithOneCorrectionEachWay) {
    struct Case {
        const char* name;
        float start;
        float destination;
        float middle;
        float end;
    };
    // The start is first reduced modulo 360, then a difference of more than 180 either way is
    // corrected by 360 once. From 350 to 10 the difference -340 becomes 20, so the end is 370;
    // from 45 to -170, -215 becomes 145, so the middle is 117.5 and the end 190.
    const Case cases[] = {
        {"over 360 forwards", 350, 10, 360, 370},
        {"whole turns reduce to 0", -720, 90, 45, 90},
        {"the other way round", 0, 270, -45, -90},
        {"backwards across -180", 45, -170, 117.5f, 190},
        {"negative start reduced towards 0", -400, -30, -35, -30},
        // Only one correction: a difference of 600 becomes 240, not -120.
        {"far destination", 0, 600, 120, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setRotationX(c.start);
        node->setRotationY(c.start);
        run(CCRotateTo::create(1.0f, c.destination));
        // Starts the clock; the next update reaches progress 0.5, and the one after the checks
        // reaches 1.
        manager->update(0.5f);
        manager->update(0.5f);
        EXPECT_NEAR(node->getRotationX(), c.middle, 1e-3f);
        EXPECT_NEAR(node->getRotationY(), c.middle, 1e-3f);
        manager->update(0.5f);
        EXPECT_NEAR(node->getRotationX(), c.end, 1e-3f);
        EXPECT_NEAR(node->getRotationY(), c.end, 1e-3f);
        // The next case sets new start angles on the same node, so nothing of this one may still
        // be running.
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    }

    // Each axis is reduced and turned on its own.
    CCRotateTo* split = new CCRotateTo();
    split->initWithDuration(1.0f, 10, -10);
    split->autorelease();
    // X goes from 350 to 10 through 360 and ends at 370, while Y simply goes down by 20 from 10 to
    // -10.
    node->setRotationX(350);
    node->setRotationY(10);
    run(split);
    framesUntilDone(0.5f);
    EXPECT_NEAR(node->getRotationX(), 370, 1e-3f);
    EXPECT_NEAR(node->getRotationY(), -10, 1e-3f);
    EXPECT_EQ(CCRotateTo::create(1, 10)->reverse(), nullptr);
}

TEST_F(TransformActionsTest, RotateByAddsToTheStartAngleAndReverses) {
    node->setRotation(45);
    CCRotateBy* by = CCRotateBy::create(1.0f, 90);
    run(by);
    framesUntilDone(0.25f);
    EXPECT_FLOAT_EQ(node->getRotationX(), 135);
    EXPECT_FLOAT_EQ(node->getRotationY(), 135);
    // The reverse adds -90 to the angle the node has now, 135, and so returns to 45.
    run(by->reverse());
    framesUntilDone(0.25f);
    EXPECT_FLOAT_EQ(node->getRotationX(), 45);

    node->setRotationX(0);
    node->setRotationY(0);
    run(CCRotateBy::create(1.0f, 30, -60));
    framesUntilDone(0.25f);
    EXPECT_FLOAT_EQ(node->getRotationX(), 30);
    EXPECT_FLOAT_EQ(node->getRotationY(), -60);
}

TEST_F(TransformActionsTest, MovesAddUpWhenTheyRunTogether) {
    node->setPosition(CCPoint(10, 20));
    run(CCMoveBy::create(1.0f, CCPoint(100, 0)));
    run(CCMoveBy::create(0.5f, CCPoint(0, 100)));
    manager->update(0.25f);
    manager->update(0.25f);
    // Only the second frame advances: a quarter of the 1 s move adds 25 to x = 10, and half of the
    // 0.5 s move adds 50 to y = 20.
    EXPECT_POINT_NEAR(node->getPosition(), 35, 70);
    framesUntilDone(0.25f);
    EXPECT_POINT_NEAR(node->getPosition(), 110, 120);
}

TEST_F(TransformActionsTest, MoveToAimsFromWhereverEachStartFindsTheNode) {
    CCMoveTo* to = CCMoveTo::create(1.0f, CCPoint(100, 100));
    // Held for the whole test, because the same action is started again and reversed after the
    // manager has finished with it.
    to->retain();
    // Before its first start the delta is not known: the reverse moves by nothing.
    node->setPosition(CCPoint(5, 5));
    run(to->reverse());
    framesUntilDone(0.5f);
    EXPECT_POINT_NEAR(node->getPosition(), 5, 5);

    node->setPosition(CCPoint(0, 0));
    run(to);
    std::vector<CCPoint> path;
    // The five frames sit at progress 0, 0.25, 0.5, 0.75 and 1, so path[2] is the middle. They
    // also finish the action, which lets the same object be run again below.
    for (int i = 0; i < 5; ++i) {
        manager->update(0.25f);
        path.push_back(node->getPosition());
    }
    EXPECT_POINT_NEAR(path[2], 50, 50);
    EXPECT_POINT_NEAR(path[4], 100, 100);

    // Moved by something else, then started again: it heads for the same end from the new place.
    node->setPosition(CCPoint(-100, 300));
    run(to);
    manager->update(0.25f);
    // The frame before this one only started the clock, so this is progress 0.5: halfway from
    // (-100, 300) to (100, 100).
    manager->update(0.5f);
    EXPECT_POINT_NEAR(node->getPosition(), 0, 200);
    // Its reverse moves by the negated delta of this start.
    CCActionInterval* back = to->reverse();
    framesUntilDone(0.5f);
    EXPECT_POINT_NEAR(node->getPosition(), 100, 100);
    // The reverse was made during the run but starts only now, from (100, 100). The delta of that
    // run was (200, -200), so moving by (-200, 200) ends at (-100, 300).
    run(back);
    framesUntilDone(0.5f);
    EXPECT_POINT_NEAR(node->getPosition(), -100, 300);
    to->release();
}

TEST_F(TransformActionsTest, JumpHopsAboveTheLineAndLandsOnIt) {
    node->setPosition(CCPoint(0, 10));
    // Two hops share the 1 s, so each takes 0.5 s and peaks at 50 above the straight line in its
    // middle.
    std::vector<CCPoint> path = positions(CCJumpBy::create(1.0f, CCPoint(100, 20), 50, 2));
    ASSERT_EQ(path.size(), 5u);
    EXPECT_POINT_NEAR(path[0], 0, 10);
    EXPECT_POINT_NEAR(path[1], 25, 10 + 5 + 50);  // t = 0.25: the top of the first hop
    EXPECT_POINT_NEAR(path[2], 50, 10 + 10);      // t = 0.5: on the line
    EXPECT_POINT_NEAR(path[3], 75, 10 + 15 + 50); // t = 0.75
    EXPECT_POINT_NEAR(path[4], 100, 30);

    CCJumpBy* by = CCJumpBy::create(1.0f, CCPoint(100, 20), 50, 2);
    path = positions(by->reverse());
    // The delta is negated but the height is not: a quarter of the way back from (100, 30) the
    // line is at (75, 25), and the hop still goes up by 50.
    EXPECT_POINT_NEAR(path[1], 75, 25 + 50);
    EXPECT_POINT_NEAR(path.back(), 0, 10);

    // A jump-to aims at the same point every round of a repeat.
    node->setPosition(CCPoint(0, 0));
    // The second round starts at (40, 0), already on its goal, and must end there too. A relative
    // jump would have landed at 80.
    path = positions(CCRepeat::create(CCJumpTo::create(1.0f, CCPoint(40, 0), 10, 1), 2));
    EXPECT_POINT_NEAR(path.back(), 40, 0);
}

TEST_F(TransformActionsTest, BezierEndsExactlyAtItsEndAndWalksBackTheSameCurve) {
    ccBezierConfig c;
    c.controlPoint_1 = CCPoint(0, 100);
    c.controlPoint_2 = CCPoint(100, 100);
    c.endPosition = CCPoint(100, 0);
    // The config's points count from here in the relative form, so every expected value below
    // carries this offset of (7, 3).
    node->setPosition(CCPoint(7, 3));
    CCBezierBy* by = CCBezierBy::create(1.0f, c);
    std::vector<CCPoint> forward = positions(by);
    ASSERT_EQ(forward.size(), 5u);
    // t = 0.5: 0.375 cp1 + 0.375 cp2 + 0.125 end
    EXPECT_POINT_NEAR(forward[2], 7 + 37.5f + 12.5f, 3 + 75);
    // Compared exactly: at t = 1 the weights of both control points are 0 and the weight of the
    // end is 1, so no rounding is left over.
    EXPECT_EQ(forward[4].x, 107.0f);
    EXPECT_EQ(forward[4].y, 3.0f);

    // Depends on the forward run having left the node at (107, 3), because the reverse is relative
    // to its own start.
    std::vector<CCPoint> backward = positions(by->reverse());
    ASSERT_EQ(backward.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Sample i of the way back is at progress i/4, which is the same place on the curve as 1 -
        // i/4 on the way out.
        EXPECT_POINT_NEAR(backward[i], forward[4 - i].x, forward[4 - i].y);
    }

    // The absolute form reaches its points whatever the start.
    node->setPosition(CCPoint(-50, -50));
    std::vector<CCPoint> to = positions(CCBezierTo::create(1.0f, c));
    EXPECT_POINT_NEAR(to.back(), 100, 0);
}

TEST_F(TransformActionsTest, MovementsKeepDisplacementMadeByOthers) {
    ccBezierConfig c;
    c.controlPoint_1 = CCPoint(0, 40);
    c.controlPoint_2 = CCPoint(40, 40);
    c.endPosition = CCPoint(40, 0);
    CCFiniteTimeAction* movers[] = {CCMoveBy::create(1.0f, CCPoint(40, 0)),
                                    CCJumpBy::create(1.0f, CCPoint(40, 0), 20, 1),
                                    CCBezierBy::create(1.0f, c)};
    for (CCFiniteTimeAction* mover : movers) {
        SCOPED_TRACE(typeid(*mover).name());
        node->setPosition(CCPoint(0, 0));
        run(mover);
        // Runs at the same time and along the other axis, so each action's share can be read
        // separately: x = 40 from the mover, y = 1000 from this one. A mover that wrote only start
        // plus its own offset would wipe out the 1000.
        run(CCMoveBy::create(1.0f, CCPoint(0, 1000)));
        framesUntilDone(0.25f);
        EXPECT_POINT_NEAR(node->getPosition(), 40, 1000);
    }
}

TEST_F(TransformActionsTest, SkewReducesXModulo180AndYModulo360) {
    node->setSkewX(200);
    node->setSkewY(200);
    CCSkewTo* to = CCSkewTo::create(1.0f, 30, 30);
    run(to);
    // The clock-starting frame runs at progress 0, so it shows the reduced start angles before any
    // turning.
    manager->update(0.5f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 20) << "200 reduced modulo 180";
    EXPECT_FLOAT_EQ(node->getSkewY(), 200) << "200 kept modulo 360";
    framesUntilDone(0.5f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 30);
    EXPECT_FLOAT_EQ(node->getSkewY(), 30);
    EXPECT_EQ(to->reverse(), nullptr);

    node->setSkewX(-190);
    node->setSkewY(10);
    CCSkewBy* by = CCSkewBy::create(1.0f, 15, -25);
    run(by);
    framesUntilDone(0.5f);
    // -190 is reduced to -10 before the 15 is added, which gives 5. Y stays as it is at 10 and
    // ends at -15.
    EXPECT_FLOAT_EQ(node->getSkewX(), -10 + 15);
    EXPECT_FLOAT_EQ(node->getSkewY(), 10 - 25);
    // Goes back to the reduced angle, -10, and not to the -190 that was set.
    run(by->reverse());
    framesUntilDone(0.5f);
    EXPECT_FLOAT_EQ(node->getSkewX(), -10);
    EXPECT_FLOAT_EQ(node->getSkewY(), 10);
}

TEST_F(TransformActionsTest, ScaleByMultipliesAndItsReverseDivides) {
    node->setScale(1.5f);
    CCScaleBy* by = CCScaleBy::create(1.0f, 2.0f);
    run(by);
    framesUntilDone(0.25f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    // Scales by 1/2 from the current 3, which gives 1.5 again.
    run(by->reverse());
    framesUntilDone(0.25f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);

    node->setScale(2.0f);
    run(CCScaleTo::create(1.0f, 0.5f, 4.0f));
    manager->update(0.5f);
    manager->update(0.5f);
    // Progress 0.5 with each axis on its own way: 2 to 0.5 gives 1.25, and 2 to 4 gives 3.
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.25f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    framesUntilDone(0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 4.0f);
    EXPECT_EQ(CCScaleTo::create(1, 2)->reverse(), nullptr);
}

// A copy, even one made after the original ran, behaves exactly like the original.
TEST_F(TransformActionsTest, CopiesBehaveLikeTheirOriginals) {
    ccBezierConfig c;
    c.controlPoint_1 = CCPoint(10, 50);
    c.controlPoint_2 = CCPoint(60, 90);
    c.endPosition = CCPoint(80, -20);
    CCActionInterval* originals[] = {CCJumpTo::create(1.0f, CCPoint(50, 60), 30, 3),
                                     CCBezierTo::create(1.0f, c),
                                     CCSkewBy::create(1.0f, 25, -40),
                                     CCRotateTo::create(1.0f, 200),
                                     CCMoveTo::create(1.0f, CCPoint(-5, 5)),
                                     CCScaleBy::create(1.0f, 3, 0.5f),
                                     CCRotateBy::create(1.0f, 10, 20),
                                     CCSkewTo::create(1.0f, -30, 45)};
    // Made with new, so the test owns a reference and gives it back at the end. The twin receives
    // the copies while the fixture's node runs the originals.
    auto* twin = new CCNode();
    for (CCActionInterval* original : originals) {
        SCOPED_TRACE(typeid(*original).name());
        // Run the original once from elsewhere so that its start values differ from the copy's.
        node->setPosition(CCPoint(300, 300));
        node->setSkewX(77);
        node->setRotation(-33);
        run(original);
        framesUntilDone(0.25f);

        auto* copy = static_cast<CCActionInterval*>(original->copy());
        // The pointers are dereferenced so that typeid compares the classes of the objects and not
        // the static pointer type.
        EXPECT_EQ(typeid(*copy), typeid(*original));
        // Both nodes get the same state, so any difference after this comes from the actions and
        // not from where they start.
        for (CCNode* n : {node, twin}) {
            n->setPosition(CCPoint(1, 2));
            n->setSkewX(3);
            n->setSkewY(4);
            n->setRotation(5);
            n->setScale(2);
        }
        run(original);
        run(copy, twin);
        // copy() hands over a reference. It is dropped only after run, when the manager holds the
        // action itself.
        copy->release();
        // One frame to start the clock and four to cover the 1 s, so both actions are finished
        // before the next pair is set up.
        for (int frame = 0; frame < 5; ++frame) {
            manager->update(0.25f);
            // Exact equality is meant: the same arithmetic on the same inputs has to give the same
            // floats.
            EXPECT_EQ(node->getPosition().x, twin->getPosition().x);
            EXPECT_EQ(node->getPosition().y, twin->getPosition().y);
            EXPECT_EQ(node->getSkewX(), twin->getSkewX());
            EXPECT_EQ(node->getSkewY(), twin->getSkewY());
            EXPECT_EQ(node->getRotationX(), twin->getRotationX());
            EXPECT_EQ(node->getScaleY(), twin->getScaleY());
        }
    }
    manager->removeAllActionsFromTarget(twin);
    twin->release();
}

TEST_F(TransformActionsTest, ReverseTimeOfAMovePlaysItFromItsEndBackToItsStart) {
    node->setPosition(CCPoint(10, 10));
    std::vector<CCPoint> path = positions(CCReverseTime::create(CCMoveBy::create(1.0f, CCPoint(100, 40))));
    ASSERT_EQ(path.size(), 5u);
    // The move is played with its progress turned round, so the very first frame already puts the
    // node at the far end, (10 + 100, 10 + 40).
    EXPECT_POINT_NEAR(path[0], 110, 50);
    EXPECT_POINT_NEAR(path[2], 60, 30);
    EXPECT_POINT_NEAR(path[4], 10, 10);
}

TEST_F(TransformActionsTest, SequenceOfMovesAndSpawnWithARotation) {
    node->setPosition(CCPoint(0, 0));
    // The parts take 1 s, 0.5 s and 0.5 s, so 2 s in all. The nullptr ends the argument list and
    // must stay last.
    CCFiniteTimeAction* seq =
        CCSequence::create(CCMoveBy::create(1.0f, CCPoint(100, 0)), CCDelayTime::create(0.5f),
                           CCMoveTo::create(0.5f, CCPoint(0, 0)), nullptr);
    // The rotation is half as long as the sequence. It stays at 90 for the second half, and the
    // spawn ends with the longer part.
    run(CCSpawn::create(seq, CCRotateBy::create(1.0f, 90), nullptr));
    std::vector<CCPoint> path;
    std::vector<float> angles;
    for (int i = 0; i < 9 && manager->numberOfRunningActionsInTarget(node) > 0; ++i) {
        manager->update(0.25f);
        path.push_back(node->getPosition());
        angles.push_back(node->getRotationX());
    }
    // One frame for the clock and eight of 0.25 s for the 2 s.
    ASSERT_EQ(path.size(), 9u);
    // Entry i belongs to time i * 0.25 s: 100 is reached at entry 4, the delay holds it up to
    // entry 6, and the move back passes 50 at entry 7.
    const float xs[] = {0, 25, 50, 75, 100, 100, 100, 50, 0};
    const float as[] = {0, 22.5f, 45, 67.5f, 90, 90, 90, 90, 90};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(path[i].x, xs[i], 1e-3f);
        EXPECT_NEAR(angles[i], as[i], 1e-3f);
    }
}

} // namespace
