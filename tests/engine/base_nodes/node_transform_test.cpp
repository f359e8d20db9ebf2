/*
 * Checks the geometry of CCNode: the transform into the parent and its inverse, the cache behind
 * them, conversion to and from world space, and the matrix that transform() multiplies onto the GL
 * stack. A table pairs small setup functions with the affine matrix each must give, and one test
 * runs every row on a fresh node. In these matrices a point (x, y) goes to (a*x + c*y + tx, b*x +
 * d*y + ty), so (a, b) is where the x axis ends up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "CCCamera.h"
#include "base_nodes/CCNode.h"
#include "support/scene_test_support.h"
#include "kazmath/GL/matrix.h"
#include "touch_dispatcher/CCTouch.h"

using namespace engine;

namespace {

class NodeTransformTest : public scene_test::SceneTest {
protected:
    CCNode* fresh() { return keep(CCNode::create()); }
};

struct TransformCase {
    const char* name;
    std::function<void(CCNode*)> setUp;
    CCAffineTransform expected;
};

::testing::AssertionResult near(const CCAffineTransform& t, const CCAffineTransform& e,
                                float tolerance = 1e-5f) {
    const float got[6] = {t.a, t.b, t.c, t.d, t.tx, t.ty};
    const float want[6] = {e.a, e.b, e.c, e.d, e.tx, e.ty};
    for (int i = 0; i < 6; ++i) {
        // Written as a negated <= so that a NaN field fails: comparisons with NaN are false, and a
        // plain > would let it pass.
        if (!(std::fabs(got[i] - want[i]) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << "(" << got[0] << ", " << got[1] << ", " << got[2] << ", " << got[3] << ", " << got[4]
                   << ", " << got[5] << ") differs from (" << want[0] << ", " << want[1] << ", " << want[2]
                   << ", " << want[3] << ", " << want[4] << ", " << want[5] << ") at field " << i;
        }
    }
    return ::testing::AssertionSuccess();
}

const float kTan30 = std::tan(30.0f * 0.017453292f);

const TransformCase kCases[] = {
    {"identity", [](CCNode*) {}, {1, 0, 0, 1, 0, 0}},
    {"anchor moves the node back by anchor x size",
     [](CCNode* n) {
         // The anchor is the point (50, 25) of a 100 x 50 node, and it is what gets placed at (10,
         // 20), so the corner lands at (-40, -5).
         n->setAnchorPoint(CCPoint(0.5f, 0.5f));
         n->setContentSize(CCSize(100, 50));
         n->setPosition(CCPoint(10, 20));
     },
     {1, 0, 0, 1, -40, -5}},
    {"ignored anchor places the corner",
     [](CCNode* n) {
         n->setAnchorPoint(CCPoint(0.5f, 0.5f));
         n->setContentSize(CCSize(100, 50));
         n->setPosition(CCPoint(10, 20));
         n->ignoreAnchorPointForPosition(true);
     },
     {1, 0, 0, 1, 10, 20}},
    {"rotation 90 turns the x axis down the screen",
     [](CCNode* n) { n->setRotation(90); },
     {0, -1, 1, 0, 0, 0}},
    {"rotation X only turns the y axis", [](CCNode* n) { n->setRotationX(90); }, {1, 0, 1, 0, 0, 0}},
    {"rotation Y only turns the x axis", [](CCNode* n) { n->setRotationY(90); }, {0, -1, 0, 1, 0, 0}},
    {"scale", [](CCNode* n) { n->setScale(2, 3); }, {2, 0, 0, 3, 0, 0}},
    {"rotation and scale about the anchor",
     [](CCNode* n) {
         n->setContentSize(CCSize(10, 20));
         n->setAnchorPoint(CCPoint(1, 0));
         n->setScale(2);
         n->setRotation(90);
         n->setPosition(CCPoint(5, 5));
     },
     // x += -cy*10*2 + sx*0 = 5, y += -sy*10*2 = 5 + 20
     {0, -2, 2, 0, 5, 25}},
    {"skew 45 in x", [](CCNode* n) { n->setSkewX(45); }, {1, 0, 1, 1, 0, 0}},
    {"skew subtracts the anchor through the skewed transform",
     [](CCNode* n) {
         // tx is 100 - 5 = 95. ty also picks up the skew of the x offset: -5 - 5 * tan 30, about
         // -7.89.
         n->setContentSize(CCSize(10, 10));
         n->setAnchorPoint(CCPoint(0.5f, 0.5f));
         n->setSkewY(30);
         n->setPosition(CCPoint(100, 0));
     },
     // skew (1, tan30, 0, 1) then translate (-5, -5) through it
     {1, kTan30, 0, 1, 95, -5 - 5 * kTan30}},
};

TEST_F(NodeTransformTest, NodeToParentTransformFollowsTheGeometry) {
    for (const TransformCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CCNode* n = fresh();
        c.setUp(n);
        EXPECT_TRUE(near(n->nodeToParentTransform(), c.expected));
        // Singular transforms (a 90 degree turn of one axis only) have no meaningful inverse.
        if (std::fabs(c.expected.a * c.expected.d - c.expected.b * c.expected.c) > 1e-3f) {
            EXPECT_TRUE(near(n->parentToNodeTransform(), CCAffineTransformInvert(c.expected), 1e-4f));
        }
    }
}

TEST_F(NodeTransformTest, UnchangedAnchorOrSizeKeepsTheCacheAndSettersInvalidateIt) {
    CCNode* n = fresh();
    n->setAnchorPoint(CCPoint(0.5f, 0.5f));
    n->setContentSize(CCSize(100, 50));
    n->nodeToParentTransform();
    // The additional transform is multiplied into the cached matrix, which makes it a probe: its 7
    // stays visible in tx for as long as the cache does.
    n->setAdditionalTransform(CCAffineTransformMake(1, 0, 0, 1, 7, 0));
    const float withExtra = n->nodeToParentTransform().tx;
    EXPECT_EQ(withExtra, -50.0f + 7.0f);

    // Same values again: the cache (with the additional transform in it) stays.
    n->setAnchorPoint(CCPoint(0.5f, std::nextafter(0.5f, 1.0f)));
    n->setContentSize(CCSize(100, 50));
    EXPECT_EQ(n->nodeToParentTransform().tx, withExtra);
    // The nextafter value differs from 0.5 by one float step. It counts as equal, so it is not
    // even stored.
    EXPECT_EQ(n->getAnchorPoint().y, 0.5f);

    // Any other change recomputes without the additional transform.
    n->setVertexZ(3); // not a geometry change
    EXPECT_EQ(n->nodeToParentTransform().tx, withExtra);
    // The node is already at (0, 0), yet the position setter invalidates the cache without
    // comparing. The 7 is gone and tx is back at -0.5 * 100 = -50.
    n->setPosition(CCPoint(0, 0));
    EXPECT_EQ(n->nodeToParentTransform().tx, -50.0f);
    EXPECT_EQ(n->parentToNodeTransform().tx, 50.0f);

    n->setPositionX(5);
    n->setPositionY(2);
    EXPECT_EQ(n->getPosition().x, 5.0f);
    EXPECT_EQ(n->getPositionY(), 2.0f);
    float x = 0, y = 0;
    n->getPosition(&x, &y);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(n->getAnchorPointInPoints().x, 50.0f);
}

// Sees every position change through the point setter.
class PositionSpy : public CCNode {
public:
    // Overriding one setPosition hides the other overloads of the base, so the using declaration
    // brings them back; setPosition(1, 2) in the test below needs it.
    void setPosition(const CCPoint& p) override {
        ++calls;
        CCNode::setPosition(p);
    }
    using CCNode::setPosition;
    int calls = 0;
};

TEST_F(NodeTransformTest, CoordinateSettersGoThroughThePointSetter) {
    auto* n = keep(new PositionSpy());
    n->release();
    n->setPosition(1, 2);
    n->setPositionX(5);
    n->setPositionY(6);
    EXPECT_EQ(n->calls, 3);
    EXPECT_EQ(n->getPosition().x, 5.0f);
    EXPECT_EQ(n->getPosition().y, 6.0f);
}

TEST_F(NodeTransformTest, WorldConversionsChainTheAncestors) {
    CCNode* root = fresh();
    CCNode* mid = CCNode::create();
    CCNode* leaf = CCNode::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setPosition(CCPoint(100, 0));
    mid->setScale(2);
    leaf->setPosition(CCPoint(3, 4));
    leaf->setContentSize(CCSize(10, 10));
    leaf->setAnchorPoint(CCPoint(0.5f, 0.5f));

    // leaf (0,0) -> (-2, -1) in mid -> (-4, -2) in root -> (96, -2).
    const CCPoint world = leaf->convertToWorldSpace(CCPointZero);
    EXPECT_NEAR(world.x, 96.0f, 1e-4);
    EXPECT_NEAR(world.y, -2.0f, 1e-4);
    // The AR variant measures from the anchor, so (0, 0) means (5, 5) in the leaf: (3, 4) in mid,
    // (6, 8) in root, (106, 8) in the world.
    const CCPoint worldAR = leaf->convertToWorldSpaceAR(CCPointZero);
    EXPECT_NEAR(worldAR.x, 106.0f, 1e-4);
    EXPECT_NEAR(worldAR.y, 8.0f, 1e-4);
    const CCPoint back = leaf->convertToNodeSpace(CCPoint(96, -2));
    EXPECT_NEAR(back.x, 0.0f, 1e-4);
    EXPECT_NEAR(back.y, 0.0f, 1e-4);
    const CCPoint backAR = leaf->convertToNodeSpaceAR(CCPoint(106, 8));
    EXPECT_NEAR(backAR.x, 0.0f, 1e-4);
    EXPECT_NEAR(backAR.y, 0.0f, 1e-4);

    // The box is in the parent's space, so mid's scale of 2 does not enter and the size stays 10 x
    // 10.
    const CCRect box = leaf->boundingBox();
    EXPECT_NEAR(box.origin.x, -2.0f, 1e-5);
    EXPECT_NEAR(box.origin.y, -1.0f, 1e-5);
    EXPECT_NEAR(box.size.width, 10.0f, 1e-5);
    EXPECT_NEAR(box.size.height, 10.0f, 1e-5);
}

TEST_F(NodeTransformTest, TouchesConvertFromTheGLLocation) {
    director->setProjection(kCCDirectorProjection2D);
    CCNode* n = fresh();
    n->setPosition(CCPoint(10, 20));
    CCTouch touch;
    // With a view 480 high, y 450 from the top is 30 from the bottom. The touch is thus at (15,
    // 30) and, seen from the node at (10, 20), at (5, 10).
    touch.setTouchInfo(0, 15, 480 - 30); // view coordinates: origin at the top left
    const CCPoint p = n->convertTouchToNodeSpace(&touch);
    EXPECT_NEAR(p.x, 5.0f, 1e-3);
    EXPECT_NEAR(p.y, 10.0f, 1e-3);
    // The anchor is now the point (4, 4), which moves the corner to (6, 16). The touch is (9, 14)
    // from the corner and again (5, 10) from the anchor.
    n->setContentSize(CCSize(4, 4));
    n->setAnchorPoint(CCPoint(1, 1));
    const CCPoint ar = n->convertTouchToNodeSpaceAR(&touch);
    EXPECT_NEAR(ar.x, 5.0f, 1e-3);
    EXPECT_NEAR(ar.y, 10.0f, 1e-3);
}

TEST_F(NodeTransformTest, ZeroScaleGivesANonFiniteInverseWithoutError) {
    CCNode* n = fresh();
    n->setScale(0);
    const CCAffineTransform inverse = n->parentToNodeTransform();
    // With scale 0 the determinant is 0 and the inverse divides by it. Callers get infinity or NaN
    // back, not an error.
    EXPECT_FALSE(std::isfinite(inverse.a));
}

// Runs apply on an identity modelview matrix and returns the result. The push and pop leave the
// caller's matrix as it was, and the result has to be read before the pop discards it. The matrix
// mode stays at modelview afterwards.
kmMat4 modelViewAfter(const std::function<void()>& apply) {
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLLoadIdentity();
    apply();
    kmMat4 m;
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    kmGLPopMatrix();
    return m;
}

TEST_F(NodeTransformTest, TransformMultipliesTheMatrixWithVertexZAndTheCameraAboutTheAnchor) {
    CCNode* parent = fresh();
    CCNode* n = CCNode::create();
    parent->addChild(n);
    parent->setPosition(CCPoint(1, 1));
    n->setPosition(CCPoint(10, 20));
    n->setVertexZ(-3);

    kmMat4 m = modelViewAfter([n] { n->transform(); });
    // The matrix is stored by columns, so entries 12, 13 and 14 are the x, y and z translation.
    EXPECT_FLOAT_EQ(m.mat[12], 10.0f);
    EXPECT_FLOAT_EQ(m.mat[13], 20.0f);
    EXPECT_FLOAT_EQ(m.mat[14], -3.0f);
    EXPECT_FLOAT_EQ(m.mat[0], 1.0f);

    m = modelViewAfter([n] { n->transformAncestors(); });
    EXPECT_FLOAT_EQ(m.mat[12], 1.0f);
    EXPECT_FLOAT_EQ(m.mat[13], 1.0f);

    // A clean camera multiplies by the identity.
    n->getCamera();
    m = modelViewAfter([n] { n->transform(); });
    EXPECT_FLOAT_EQ(m.mat[12], 10.0f);

    // A camera looking down -x turns the node about its anchor: the anchor stays where it was.
    n->setContentSize(CCSize(8, 8));
    n->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // The eye sits on the z axis, looks at the origin and has +x as up, so the view is turned by a
    // quarter about z.
    n->getCamera()->setEyeXYZ(0, 0, 1);
    n->getCamera()->setCenterXYZ(0, 0, 0);
    n->getCamera()->setUpXYZ(1, 0, 0);
    m = modelViewAfter([n] { n->transform(); });
    EXPECT_FALSE(n->getCamera()->isDirty());
    // The anchor (4, 4) in node space maps to the node's position whatever the camera does.
    const float ax = m.mat[0] * 4 + m.mat[4] * 4 + m.mat[12];
    const float ay = m.mat[1] * 4 + m.mat[5] * 4 + m.mat[13];
    EXPECT_NEAR(ax, 10.0f, 1e-4);
    EXPECT_NEAR(ay, 20.0f, 1e-4);
    // ...while the corner moves off the unrotated place.
    EXPECT_GT(std::fabs(m.mat[12] - 6.0f) + std::fabs(m.mat[13] - 16.0f), 1.0f);
}

} // namespace
