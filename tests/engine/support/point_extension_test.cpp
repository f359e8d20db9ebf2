#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/CCPointExtension.h"
#include "support/CCVertex.h"
#include "support/ccUtils.h"

using namespace engine;

namespace {

constexpr float kPi = 3.14159265358979f;

void expectNear(const CCPoint& p, float x, float y, float tolerance = 1e-5f) {
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

} // namespace

TEST(PointMath, VectorHelpers) {
    const CCPoint a(3, 4);
    const CCPoint b(-2, 1);
    expectNear(ccpNeg(a), -3, -4);
    expectNear(ccpAdd(a, b), 1, 5);
    expectNear(ccpSub(a, b), 5, 3);
    expectNear(ccpMult(a, -0.5f), -1.5f, -2);
    expectNear(ccpMidpoint(a, b), 0.5f, 2.5f);
    EXPECT_FLOAT_EQ(ccpDot(a, b), -2);
    EXPECT_FLOAT_EQ(ccpCross(a, b), 11); // 3·1 - 4·(-2)
    expectNear(ccpPerp(a), -4, 3);
    expectNear(ccpRPerp(a), 4, -3);
    EXPECT_FLOAT_EQ(ccpLengthSQ(a), 25);
    EXPECT_FLOAT_EQ(ccpLength(a), 5);
    EXPECT_FLOAT_EQ(ccpDistanceSQ(a, b), 34);
    EXPECT_FLOAT_EQ(ccpDistance(ccp(1, 1), ccp(4, 5)), 5);
    expectNear(ccpProject(ccp(2, 3), ccp(4, 0)), 2, 0);
    expectNear(ccpCompMult(a, b), -6, 4);
    expectNear(ccpFromSize(CCSize(7, 8)), 7, 8);
    expectNear(ccpLerp(ccp(0, 10), ccp(10, 20), 0.25f), 2.5f, 12.5f);
}

TEST(PointMath, RotationHelpers) {
    // ccpRotate multiplies as complex numbers; ccpUnrotate by the conjugate.
    const CCPoint v(2, 1);
    const CCPoint r(0, 1); // a quarter turn
    expectNear(ccpRotate(v, r), -1, 2);
    expectNear(ccpUnrotate(ccpRotate(v, r), r), 2, 1);
    const CCPoint r2(3, 4); // scales by |r2|² on the round trip
    expectNear(ccpUnrotate(ccpRotate(v, r2), r2), 50, 25);

    expectNear(ccpForAngle(kPi / 2), 0, 1);
    EXPECT_NEAR(ccpToAngle(ccp(-1, 0)), kPi, 1e-6);
    EXPECT_NEAR(ccpToAngle(ccp(0, -2)), -kPi / 2, 1e-6);
    expectNear(ccpRotateByAngle(ccp(2, 1), ccp(1, 1), kPi / 2), 1, 2);
    expectNear(ccpRotateByAngle(ccp(3, 3), ccp(3, 3), 1.0f), 3, 3);
}

TEST(PointMath, NormalizeAndAngles) {
    expectNear(ccpNormalize(ccp(0, 0)), 1, 0);
    expectNear(ccpNormalize(ccp(3, 4)), 0.6f, 0.8f);

    EXPECT_EQ(ccpAngleSigned(ccp(1, 1), ccp(2, 2)), 0.0f);
    EXPECT_NEAR(ccpAngleSigned(ccp(1, 0), ccp(0, 1)), kPi / 2, 1e-6);
    EXPECT_NEAR(ccpAngleSigned(ccp(0, 1), ccp(1, 0)), -kPi / 2, 1e-6);
    EXPECT_NEAR(ccpAngleSigned(ccp(0, 0), ccp(0, 3)), kPi / 2, 1e-6); // zero reads as (1, 0)

    EXPECT_NEAR(ccpAngle(ccp(1, 0), ccp(0, -1)), kPi / 2, 1e-6);
    EXPECT_NEAR(ccpAngle(ccp(1, 0), ccp(-1, 0)), kPi, 1e-6);
    // The normalised dot product of this vector with itself rounds to just above 1.
    EXPECT_EQ(ccpAngle(ccp(0.37f, 0.22f), ccp(0.37f, 0.22f)), 0.0f);
    EXPECT_EQ(ccpAngle(ccp(5, 5), ccp(1, 1)), 0.0f);
}

TEST(PointMath, ClampAndFuzzyEqual) {
    struct Case {
        float value, lo, hi, expected;
    };
    const Case cases[] = {
        {5, 0, 10, 5},  {-1, 0, 10, 0},  {11, 0, 10, 10}, {5, 10, 0, 5},
        {-1, 10, 0, 0}, {11, 10, 0, 10}, {3, 3, 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clampf(c.value, c.lo, c.hi), c.expected) << c.value << " " << c.lo << " " << c.hi;
    }
    expectNear(ccpClamp(ccp(-5, 50), ccp(0, 0), ccp(10, 20)), 0, 20);
    expectNear(ccpClamp(ccp(5, 5), ccp(10, 20), ccp(0, 0)), 5, 5);

    EXPECT_TRUE(ccpFuzzyEqual(ccp(1, 1), ccp(1.5f, 0.5f), 0.5f)); // inclusive bounds
    EXPECT_FALSE(ccpFuzzyEqual(ccp(1, 1), ccp(1.51f, 1), 0.5f));
    EXPECT_FALSE(ccpFuzzyEqual(ccp(1, 1), ccp(1, 0.49f), 0.5f));
    EXPECT_TRUE(ccpFuzzyEqual(ccp(1, 1), ccp(1, 1), 0));
}

TEST(PointMath, LineIntersect) {
    struct Case {
        const char* name;
        CCPoint A, B, C, D;
        bool hit;
        float s, t; // checked only when hit
    };
    const Case cases[] = {
        {"crossing", ccp(0, 0), ccp(2, 2), ccp(0, 2), ccp(2, 0), true, 0.5f, 0.5f},
        {"crossing beyond the segments", ccp(0, 0), ccp(1, 1), ccp(4, 0), ccp(3, 1), true, 2.0f, 2.0f},
        {"parallel", ccp(0, 0), ccp(1, 0), ccp(0, 1), ccp(1, 1), false, 0, 0},
        {"collinear overlap", ccp(0, 0), ccp(2, 0), ccp(1, 0), ccp(3, 0), true, 0, 0},
        {"collinear apart", ccp(0, 0), ccp(1, 0), ccp(5, 0), ccp(6, 0), true, 0, 0},
        {"A equals B", ccp(1, 1), ccp(1, 1), ccp(0, 2), ccp(2, 0), false, 0, 0},
        {"C equals D", ccp(0, 0), ccp(2, 2), ccp(3, 3), ccp(3, 3), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float s = 42.0f;
        float t = 42.0f;
        EXPECT_EQ(ccpLineIntersect(c.A, c.B, c.C, c.D, &s, &t), c.hit);
        if (c.hit && std::string(c.name).rfind("collinear", 0) != 0) {
            EXPECT_FLOAT_EQ(s, c.s);
            EXPECT_FLOAT_EQ(t, c.t);
            // Both parameters name the same point.
            expectNear(ccpAdd(c.A, ccpMult(ccpSub(c.B, c.A), s)), c.C.x + (c.D.x - c.C.x) * t,
                       c.C.y + (c.D.y - c.C.y) * t);
        }
    }
    // Degenerate input leaves the outputs untouched; null outputs are allowed.
    float s = 42.0f;
    float t = 43.0f;
    EXPECT_FALSE(ccpLineIntersect(ccp(1, 1), ccp(1, 1), ccp(0, 0), ccp(1, 0), &s, &t));
    EXPECT_EQ(s, 42.0f);
    EXPECT_EQ(t, 43.0f);
    EXPECT_TRUE(ccpLineIntersect(ccp(0, 0), ccp(2, 2), ccp(0, 2), ccp(2, 0), nullptr, nullptr));
}

TEST(PointMath, SegmentIntersectAndIntersectPoint) {
    EXPECT_TRUE(ccpSegmentIntersect(ccp(0, 0), ccp(2, 2), ccp(0, 2), ccp(2, 0)));
    EXPECT_TRUE(ccpSegmentIntersect(ccp(0, 0), ccp(1, 1), ccp(1, 1), ccp(2, 0)));  // meet at an endpoint
    EXPECT_TRUE(ccpSegmentIntersect(ccp(0, 0), ccp(2, 0), ccp(1, 0), ccp(1, 5)));  // T-junction
    EXPECT_FALSE(ccpSegmentIntersect(ccp(0, 0), ccp(1, 1), ccp(4, 0), ccp(3, 1))); // lines cross further out
    EXPECT_FALSE(ccpSegmentIntersect(ccp(0, 0), ccp(1, 0), ccp(0, 1), ccp(1, 1)));

    expectNear(ccpIntersectPoint(ccp(0, 0), ccp(2, 2), ccp(0, 2), ccp(2, 0)), 1, 1);
    expectNear(ccpIntersectPoint(ccp(0, 0), ccp(1, 1), ccp(4, 0), ccp(3, 1)), 2, 2);
    expectNear(ccpIntersectPoint(ccp(5, 5), ccp(6, 5), ccp(5, 6), ccp(6, 6)), 0, 0); // parallel
}

TEST(NextPot, RoundsUpToAPowerOfTwo) {
    const unsigned int cases[][2] = {
        {0, 0},           {1, 1},    {2, 2},       {3, 4},
        {64, 64},         {65, 128}, {1000, 1024}, {0x80000000u, 0x80000000u},
        {0x80000001u, 0}, // nothing fits in 32 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ccNextPOT(c[0]), c[1]) << c[0];
    }
}

TEST(VertexStrip, LineIntersectParameter) {
    float t = -1.0f;
    // CD crosses AB a quarter of the way along.
    EXPECT_TRUE(ccLineIntersectParameter(0, 0, 4, 0, 1, -1, 1, 1, &t));
    EXPECT_FLOAT_EQ(t, 0.25f);
    // Rotated frame and crossing outside the segment.
    EXPECT_TRUE(ccLineIntersectParameter(1, 1, 3, 3, 0, 10, 10, 0, &t));
    EXPECT_FLOAT_EQ(t, 2.0f);
    t = -1.0f;
    EXPECT_FALSE(ccLineIntersectParameter(0, 0, 4, 0, 0, 1, 4, 1, &t)); // parallel
    EXPECT_FALSE(ccLineIntersectParameter(1, 1, 1, 1, 0, 0, 1, 0, &t)); // AB is a point
    EXPECT_FALSE(ccLineIntersectParameter(0, 0, 1, 0, 2, 2, 2, 2, &t)); // CD is a point
    EXPECT_EQ(t, -1.0f);
}

namespace {

void expectVertex(const ccVertex2F& v, float x, float y) {
    EXPECT_NEAR(v.x, x, 1e-5);
    EXPECT_NEAR(v.y, y, 1e-5);
}

} // namespace

TEST(VertexStrip, LineToPolygonSinglePointDoesNothing) {
    const CCPoint points[] = {ccp(5, 5)};
    ccVertex2F vertices[2] = {{7, 7}, {7, 7}};
    ccVertexLineToPolygon(points, 2, vertices, 0, 1);
    expectVertex(vertices[0], 7, 7);
    expectVertex(vertices[1], 7, 7);
}

TEST(VertexStrip, LineToPolygonStraightLines) {
    // Two points: both pairs already face the same way.
    const CCPoint two[] = {ccp(0, 0), ccp(10, 0)};
    ccVertex2F v2[4];
    ccVertexLineToPolygon(two, 2, v2, 0, 2);
    expectVertex(v2[0], 0, -1);
    expectVertex(v2[1], 0, 1);
    expectVertex(v2[2], 10, -1);
    expectVertex(v2[3], 10, 1);

    // Three points: the middle pair comes out reversed and is swapped back, so every even vertex lies on one
    // side of the line.
    const CCPoint three[] = {ccp(0, 0), ccp(10, 0), ccp(20, 0)};
    ccVertex2F v3[6];
    ccVertexLineToPolygon(three, 2, v3, 0, 3);
    for (int i = 0; i < 3; ++i) {
        expectVertex(v3[2 * i], 10.0f * i, -1);
        expectVertex(v3[2 * i + 1], 10.0f * i, 1);
    }
}

TEST(VertexStrip, LineToPolygonCorner) {
    // A right-angle turn takes the bisector at the corner; the outer vertex stays on the side of the start.
    const CCPoint points[] = {ccp(0, 0), ccp(10, 0), ccp(10, 10)};
    ccVertex2F full[6];
    ccVertexLineToPolygon(points, 2, full, 0, 3);
    const float h = std::sqrt(0.5f);
    expectVertex(full[0], 0, -1);
    expectVertex(full[1], 0, 1);
    expectVertex(full[2], 10 + h, -h);
    expectVertex(full[3], 10 - h, h);
    expectVertex(full[4], 11, 10);
    expectVertex(full[5], 9, 10);

    // Extending the strip point by point gives the same strip as building it at once.
    ccVertex2F incremental[6];
    ccVertexLineToPolygon(points, 2, incremental, 0, 2);
    ccVertexLineToPolygon(points, 2, incremental, 1, 2);
    for (int i = 0; i < 6; ++i) {
        expectVertex(incremental[i], full[i].x, full[i].y);
    }
}

TEST(VertexStrip, LineToPolygonSharpTurn) {
    // A turn sharper than 70 degrees uses the perpendicular of the bisector; the strip keeps its width.
    const CCPoint points[] = {ccp(0, 0), ccp(10, 0), ccp(0, 2)};
    ccVertex2F v[6];
    ccVertexLineToPolygon(points, 4, v, 0, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(std::hypot(v[2 * i].x - v[2 * i + 1].x, v[2 * i].y - v[2 * i + 1].y), 4.0f, 1e-4) << i;
        EXPECT_NEAR((v[2 * i].x + v[2 * i + 1].x) / 2, points[i].x, 1e-5) << i;
        EXPECT_NEAR((v[2 * i].y + v[2 * i + 1].y) / 2, points[i].y, 1e-5) << i;
    }
    // At the tip the pair lies along the bisector's perpendicular: u = (-10, 2)/|..|, w = (-1, 0).
    const float ux = -10 / std::sqrt(104.0f);
    const float uy = 2 / std::sqrt(104.0f);
    const float mx = (ux - 1) / 2;
    const float my = uy / 2;
    const float ml = std::hypot(mx, my);
    const float nx = -my / ml;
    const float ny = mx / ml;
    const float dx = v[2].x - v[3].x;
    const float dy = v[2].y - v[3].y;
    EXPECT_NEAR(std::fabs(dx * nx + dy * ny), 4.0f, 1e-4);
}
