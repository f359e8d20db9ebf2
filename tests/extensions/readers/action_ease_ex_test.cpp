/*
 * Samples the ease actions as plain functions of progress. A test wraps a move in an ease, and
 * at() starts that ease on a new node, sets its progress and reads x back; with a move from 0 to
 * 1, x is the curve's value itself. Starting an ease again binds it to the new node, so one action
 * can be sampled at many points without a clock. Reversed eases are held against hand-worked
 * values or against samples of the forward curve.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "actions/CCActionTransform.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "extensions/readers/CCActionEaseEx.h"

using namespace engine;
using namespace engine::extension;

namespace {

class EaseExTest : public ::testing::Test {
protected:
    // The create() calls hand out autoreleased objects. The pool pushed here holds them until
    // TearDown pops it, so the raw pointers stay valid for the whole test.
    void SetUp() override { CCPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }

    // x of a node moved from 0 to 1 by the ease at progress t.
    static float at(CCActionInterval* ease, float t) {
        // A new node stands at x = 0, so a sample never starts from where the previous one left
        // off.
        CCNode* node = CCNode::create();
        ease->startWithTarget(node);
        ease->update(t);
        return node->getPositionX();
    }
    // The two seconds differ from the progress range on purpose of the duration check: the ease
    // has to report its inner action's duration.
    static CCActionInterval* move() { return CCMoveTo::create(2.0f, CCPoint(1, 0)); }
};

TEST_F(EaseExTest, CurvesRunFromZeroToOneWithTheirShapes) {
    typedef std::function<CCActionInterval*(CCActionInterval*)> Make;
    const struct {
        const char* name;
        Make make;
        // Worked from the formulas: quartic in gives 0.5^4 = 0.0625 and quartic out 1 - 0.0625 =
        // 0.9375, while circle in gives 1 - sqrt(1 - 0.25) = 0.1339746.
        float half; // value at t = 0.5
    } curves[] = {
        {"quad in", [](CCActionInterval* a) { return CCEaseQuadraticActionIn::create(a); }, 0.25f},
        {"quad out", [](CCActionInterval* a) { return CCEaseQuadraticActionOut::create(a); }, 0.75f},
        {"quad inout", [](CCActionInterval* a) { return CCEaseQuadraticActionInOut::create(a); }, 0.5f},
        {"cubic in", [](CCActionInterval* a) { return CCEaseCubicActionIn::create(a); }, 0.125f},
        {"cubic out", [](CCActionInterval* a) { return CCEaseCubicActionOut::create(a); }, 0.875f},
        {"cubic inout", [](CCActionInterval* a) { return CCEaseCubicActionInOut::create(a); }, 0.5f},
        {"quart in", [](CCActionInterval* a) { return CCEaseQuarticActionIn::create(a); }, 0.0625f},
        {"quart out", [](CCActionInterval* a) { return CCEaseQuarticActionOut::create(a); }, 0.9375f},
        {"quart inout", [](CCActionInterval* a) { return CCEaseQuarticActionInOut::create(a); }, 0.5f},
        {"quint in", [](CCActionInterval* a) { return CCEaseQuinticActionIn::create(a); }, 0.03125f},
        {"quint out", [](CCActionInterval* a) { return CCEaseQuinticActionOut::create(a); }, 0.96875f},
        {"quint inout", [](CCActionInterval* a) { return CCEaseQuinticActionInOut::create(a); }, 0.5f},
        {"circ in", [](CCActionInterval* a) { return CCEaseCircleActionIn::create(a); }, 0.1339746f},
        {"circ out", [](CCActionInterval* a) { return CCEaseCircleActionOut::create(a); }, 0.8660254f},
        {"circ inout", [](CCActionInterval* a) { return CCEaseCircleActionInOut::create(a); }, 0.5f},
    };
    for (const auto& c : curves) {
        CCActionInterval* ease = c.make(move());
        ASSERT_NE(ease, nullptr) << c.name;
        EXPECT_FLOAT_EQ(ease->getDuration(), 2.0f) << c.name;
        EXPECT_NEAR(at(ease, 0.0f), 0.0f, 1e-6f) << c.name;
        EXPECT_NEAR(at(ease, 1.0f), 1.0f, 1e-6f) << c.name;
        EXPECT_NEAR(at(ease, 0.5f), c.half, 1e-5f) << c.name;
        // The in-out curves reshape both halves too.
        if (c.half == 0.5f) {
            // At 0.5 an in-out curve agrees with a straight line, so the quarters tell them apart.
            // Quadratic in-out gives 2 * 0.25^2 = 0.125 here, where a line would give 0.25.
            EXPECT_LT(at(ease, 0.25f), 0.2f) << c.name;
            EXPECT_GT(at(ease, 0.75f), 0.8f) << c.name;
        }
        // A copy and a reverse are of the same kind.
        auto* copy = static_cast<CCActionInterval*>(ease->copy()->autorelease());
        // typeid on the dereferenced pointers compares the dynamic types, so a copy that came back
        // as a base ease would fail.
        EXPECT_EQ(typeid(*copy), typeid(*ease)) << c.name;
        EXPECT_NEAR(at(copy, 0.5f), c.half, 1e-5f) << c.name;
    }
    // A second point on the circle: 1 - sqrt(1 - 0.36) = 1 - 0.8 = 0.2.
    EXPECT_NEAR(at(CCEaseCircleActionIn::create(move()), 0.6f), 0.2f, 1e-6f);
    EXPECT_EQ(CCEaseQuadraticActionIn::create(nullptr), nullptr);
}

TEST_F(EaseExTest, ReverseIsTheSameCurveAroundTheReversedInner) {
    CCActionInterval* reversed =
        CCEaseQuadraticActionIn::create(CCMoveBy::create(1.0f, CCPoint(4, 0)))->reverse();
    ASSERT_NE(dynamic_cast<CCEaseQuadraticActionIn*>(reversed), nullptr);
    // The inner move turns into one by -4 while the curve stays quadratic in: -4 * 0.5^2 = -1.
    // Reversing the curve as well would give -3.
    EXPECT_NEAR(at(reversed, 0.5f), -1.0f, 1e-5f);
}

TEST_F(EaseExTest, BezierCopiesAndReversesAlongTheSamePath) {
    CCEaseBezierAction* ease = CCEaseBezierAction::create(CCMoveBy::create(1.0f, CCPoint(1, 0)));
    ease->setBezierParameters(0.0f, 0.5f, 0.5f, 1.0f);
    // With control values 0, 0.5, 0.5, 1 the cubic at 0.5 is 0.375 * 0.5 + 0.375 * 0.5 + 0.125 =
    // 0.5.
    EXPECT_NEAR(at(ease, 0.5f), 0.5f, 1e-6f);

    auto* copy = static_cast<CCEaseBezierAction*>(ease->copy()->autorelease());
    EXPECT_FLOAT_EQ(copy->getP1(), 0.5f);
    EXPECT_FLOAT_EQ(copy->getP3(), 1.0f);

    // A skewed curve: the reverse must start where the forward ends and trace it backwards.
    ease->setBezierParameters(0.0f, 0.1f, 0.3f, 1.0f);
    auto* reversed = dynamic_cast<CCEaseBezierAction*>(ease->reverse());
    ASSERT_NE(reversed, nullptr);
    for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
        CCNode* node = CCNode::create();
        node->setPosition(CCPoint(1, 0)); // where the forward move ends
        reversed->startWithTarget(node);
        reversed->update(t);
        // At t = 0.5 the forward curve stands at 0.375 * 0.1 + 0.375 * 0.3 + 0.125 = 0.275, and
        // the reversed move, coming back from 1, must be there too.
        EXPECT_NEAR(node->getPositionX(), at(ease, 1.0f - t), 1e-5f) << t;
    }
}

} // namespace
