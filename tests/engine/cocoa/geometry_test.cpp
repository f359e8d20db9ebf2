/*
 * Checks the geometry value types, their text forms and the affine transforms built on them. Most
 * tests run a table of cases through one function and use SCOPED_TRACE to name the failing row.
 * The tests share no state and can run in any order. Two helpers compare results: expectPoint
 * allows for float rounding relative to the value, expectTransform uses fixed tolerances. Where
 * exactness itself is the rule under test, the checks use plain equality instead.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "cocoa/CCAffineTransform.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCNS.h"
#include "support/TransformUtils.h"

using namespace engine;

namespace {

// EXPECT_FLOAT_EQ accepts a difference of up to 4 representable steps, so an expected 0 leaves
// practically no slack.
void expectPoint(const CCPoint& p, float x, float y) {
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

} // namespace

// ---- value types ----

TEST(Geometry, DefaultsAndZeroConstantsAreZero) {
    expectPoint(CCPoint(), 0, 0);
    EXPECT_EQ(CCSize().width, 0.0f);
    EXPECT_EQ(CCSize().height, 0.0f);
    const CCRect r;
    EXPECT_EQ(r.origin.x, 0.0f);
    EXPECT_EQ(r.size.height, 0.0f);
    EXPECT_TRUE(CCPointZero.equals(CCPoint(0, 0)));
    EXPECT_TRUE(CCSizeZero.equals(CCSize(0, 0)));
    EXPECT_TRUE(CCRectZero.equals(CCRect(0, 0, 0, 0)));
}

TEST(Geometry, PointOperatorsAreComponentwise) {
    // These values and the results below are exact in binary, so rounding plays no part.
    const CCPoint a(1.5f, -2.0f);
    const CCPoint b(0.5f, 4.0f);
    expectPoint(a + b, 2.0f, 2.0f);
    expectPoint(a - b, 1.0f, -6.0f);
    expectPoint(-a, -1.5f, 2.0f);
    expectPoint(a * 2.0f, 3.0f, -4.0f);
    expectPoint(a / 2.0f, 0.75f, -1.0f);
    CCPoint c;
    c.setPoint(7, 8);
    expectPoint(c, 7, 8);
    expectPoint(ccp(3, 4), 3, 4);
    expectPoint(CCPointMake(5, 6), 5, 6);
}

TEST(Geometry, EqualsIsStrictlyWithinFloatEpsilon) {
    struct Case {
        float delta;
        bool equal;
    };
    // FLT_EPSILON is about 1.19e-7. A difference of 1e-7 is below it and counts as equal, while
    // FLT_EPSILON itself does not, because the comparison is strict. The negative row makes sure
    // the size of the difference is used, not its sign.
    const Case cases[] = {
        {0.0f, true}, {1e-7f, true}, {-1e-7f, true}, {2e-7f, false}, {FLT_EPSILON, false}, {1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        // Comparing against 0 keeps the difference exactly delta. Next to 1 the same 1e-7 would be
        // rounded up to FLT_EPSILON and change the outcome.
        EXPECT_EQ(CCPoint(0, 0).equals(CCPoint(c.delta, 0)), c.equal);
        EXPECT_EQ(CCPoint(0, 0).equals(CCPoint(0, c.delta)), c.equal);
        EXPECT_EQ(CCSize(0, 0).equals(CCSize(c.delta, 0)), c.equal);
        EXPECT_EQ(CCSize(0, 0).equals(CCSize(0, c.delta)), c.equal);
        EXPECT_EQ(CCRect(0, 0, 0, 0).equals(CCRect(c.delta, 0, 0, 0)), c.equal);
        EXPECT_EQ(CCRect(0, 0, 0, 0).equals(CCRect(0, 0, 0, c.delta)), c.equal);
    }
}

TEST(Geometry, RectAccessors) {
    // With height -40 the middle is 20 - 20 = 0 and the maximum 20 - 40 = -20, so getMaxY() can be
    // smaller than getMinY().
    CCRect r(10, 20, 30, -40);
    EXPECT_FLOAT_EQ(r.getMinX(), 10);
    EXPECT_FLOAT_EQ(r.getMidX(), 25);
    EXPECT_FLOAT_EQ(r.getMaxX(), 40);
    EXPECT_FLOAT_EQ(r.getMinY(), 20);
    EXPECT_FLOAT_EQ(r.getMidY(), 0);
    EXPECT_FLOAT_EQ(r.getMaxY(), -20); // negative sizes are kept as they are
    r.setRect(1, 2, 3, 4);
    EXPECT_TRUE(r.equals(CCRectMake(1, 2, 3, 4)));
    EXPECT_TRUE(CCSizeMake(3, 4).equals(r.size));
}

TEST(Geometry, ContainsPointIncludesEdges) {
    const CCRect r(0, 0, 10, 20);
    struct Case {
        CCPoint p;
        bool inside;
    };
    // Points exactly on the border are inside; the last four rows step 0.001 past each side in
    // turn.
    const Case cases[] = {
        {ccp(5, 5), true},        {ccp(0, 0), true},        {ccp(10, 20), true},
        {ccp(10, 5), true},       {ccp(5, 20), true},       {ccp(10.001f, 5), false},
        {ccp(-0.001f, 5), false}, {ccp(5, 20.001f), false}, {ccp(5, -0.001f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(r.containsPoint(c.p), c.inside);
    }
    // A negative size is not normalised, so such a rectangle contains nothing beside its origin line.
    EXPECT_FALSE(CCRect(0, 0, -10, -10).containsPoint(ccp(-5, -5)));
}

TEST(Geometry, IntersectsRectCountsTouchingEdges) {
    const CCRect r(0, 0, 10, 10);
    struct Case {
        CCRect other;
        bool hit;
    };
    // Sharing an edge or just a corner counts as a hit. The misses leave a gap of 0.01: for
    // example, a box from -5.01 with width 5 ends at -0.01.
    const Case cases[] = {
        {CCRect(5, 5, 10, 10), true},      // overlap
        {CCRect(10, 0, 5, 10), true},      // shares the right edge
        {CCRect(0, 10, 10, 5), true},      // shares the top edge
        {CCRect(10, 10, 1, 1), true},      // corners touch
        {CCRect(2, 2, 1, 1), true},        // inside
        {CCRect(-5, -5, 30, 30), true},    // around
        {CCRect(10.01f, 0, 5, 10), false}, // right of it
        {CCRect(-5.01f, 0, 5, 10), false}, // left of it
        {CCRect(0, 10.01f, 10, 5), false}, // above
        {CCRect(0, -5.01f, 10, 5), false}, // below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.other.origin.x << "," << c.other.origin.y);
        EXPECT_EQ(r.intersectsRect(c.other), c.hit);
        // The relation must be symmetric, so every row is also tested with the roles swapped.
        EXPECT_EQ(c.other.intersectsRect(r), c.hit);
    }
}

// ---- text forms ----

TEST(GeometryText, SplitBracedPairRules) {
    struct Case {
        const char* text;
        bool ok;
        const char* first;
        const char* second;
    };
    // The text between the first opening and the first closing brace must hold exactly one comma,
    // a non-empty piece on either side and no further opening brace. That is why "{{1,2}" fails
    // although it contains a well-formed pair.
    const Case cases[] = {
        {"{3,4}", true, "3", "4"},
        {"{ 3 , 4 }", true, " 3 ", " 4 "}, // pieces are not trimmed
        {"ab{1,2}cd}", true, "1", "2"},    // text outside the first braces is ignored
        {"{1,2,3}", false, nullptr, nullptr},
        {"{1,}", false, nullptr, nullptr},
        {"{,2}", false, nullptr, nullptr},
        {"{1,,2}", false, nullptr, nullptr},
        {"{3}", false, nullptr, nullptr},
        {"{}", false, nullptr, nullptr},
        {"{{1,2}", false, nullptr, nullptr},
        {"}1,2{", false, nullptr, nullptr},
        {"{1,2", false, nullptr, nullptr},
        {"1,2}", false, nullptr, nullptr},
        {"3,4", false, nullptr, nullptr},
        {"", false, nullptr, nullptr},
        {nullptr, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // Starts with leftover content to show that a success replaces it and a failure clears it.
        std::vector<std::string> out = {"stale"};
        EXPECT_EQ(splitBracedPair(c.text, out), c.ok);
        // The expected pieces are null in failing rows, and a std::string must not be compared
        // with a null pointer.
        if (c.ok) {
            ASSERT_EQ(out.size(), 2u);
            EXPECT_EQ(out[0], c.first);
            EXPECT_EQ(out[1], c.second);
        } else {
            EXPECT_TRUE(out.empty());
        }
    }
}

TEST(GeometryText, PointAndSizeFromString) {
    struct Case {
        const char* text;
        float x;
        float y;
    };
    // Reading has two stages. A malformed pair gives zero for both values, while in a well-formed
    // pair each piece is read as far as it is a number: "12px" gives 12 and "a" gives 0. Hence
    // "{a,b}" and a malformed text look the same to the caller. Blanks around a number do no harm.
    const Case cases[] = {
        {"{3,4}", 3, 4},
        {"{ 3 , 4 }", 3, 4},
        {"{-1.5,2e3}", -1.5f, 2000},
        {"  {0.25,-0.5} trailing", 0.25f, -0.5f},
        {"{a,b}", 0, 0}, // not numbers: read as 0
        {"{12px,7}", 12, 7},
        // malformed and truncated
        {"{3,4,5}", 0, 0},
        {"{3}", 0, 0},
        {"{}", 0, 0},
        {"3,4", 0, 0},
        {"", 0, 0},
        {"{", 0, 0},
        {"{3,", 0, 0},
        {"{3,4", 0, 0},
        {"{{1,2},{3,4}}", 0, 0},
        {"}{1,2}", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectPoint(CCPointFromString(c.text), c.x, c.y);
        const CCSize s = CCSizeFromString(c.text);
        EXPECT_FLOAT_EQ(s.width, c.x);
        EXPECT_FLOAT_EQ(s.height, c.y);
    }
    expectPoint(CCPointFromString(nullptr), 0, 0);
    EXPECT_TRUE(CCSizeFromString(nullptr).equals(CCSizeZero));
}

TEST(GeometryText, OutOfRangeAndOversizedNumbers) {
    // Beyond the float range the value becomes an infinity instead of an undefined conversion.
    CCPoint p = CCPointFromString("{1e39,-1e300}");
    // Both numbers fit a double but exceed the largest float, about 3.4e38, so the infinity arises
    // when narrowing. The sign must survive.
    EXPECT_TRUE(std::isinf(p.x) && p.x > 0);
    EXPECT_TRUE(std::isinf(p.y) && p.y < 0);

    // This number is too large even for a double. The second value must still be read correctly
    // after it.
    const std::string digits(200000, '9');
    p = CCPointFromString(("{" + digits + ",1}").c_str());
    EXPECT_TRUE(std::isinf(p.x));
    EXPECT_FLOAT_EQ(p.y, 1);

    // Huge malformed texts give the zero values.
    const std::string braces(200000, '{');
    EXPECT_TRUE(CCPointFromString(braces.c_str()).equals(CCPointZero));
    EXPECT_TRUE(CCRectFromString(braces.c_str()).equals(CCRectZero));
    const std::string closers(200000, '}');
    EXPECT_TRUE(CCRectFromString(closers.c_str()).equals(CCRectZero));
    const std::string commas = "{" + std::string(200000, ',') + "}";
    EXPECT_TRUE(CCSizeFromString(commas.c_str()).equals(CCSizeZero));
    EXPECT_TRUE(CCRectFromString(("{" + commas + "," + commas + "}").c_str()).equals(CCRectZero));
}

TEST(GeometryText, RectFromString) {
    struct Case {
        const char* text;
        CCRect expected;
    };
    // Text before the first opening brace and after the third closing brace is ignored, and blanks
    // may stand between the inner pairs. Point and size must both be well-formed: "{{1},{3,4}}"
    // gives the zero rectangle, not one of size 3 by 4.
    const Case cases[] = {
        {"{{1,2},{3,4}}", CCRect(1, 2, 3, 4)},
        {"{ {1.5, -2} , {3,4} }", CCRect(1.5f, -2, 3, 4)},
        {"x{{-1,-2},{-3,-4}}y", CCRect(-1, -2, -3, -4)},
        {"{{0,0},{1024,512}}", CCRect(0, 0, 1024, 512)},
        {"{{1,2},{3,4}}}}", CCRect(1, 2, 3, 4)},
        // malformed and truncated
        {"{{1,2},{3,4}", CCRectZero}, // two closing braces only
        {"{{1,2}{3,4}}", CCRectZero}, // no comma after the point
        {"{{1,2},{3,4,5}}", CCRectZero},
        {"{{1},{3,4}}", CCRectZero},
        {"{{1,2},{}}", CCRectZero},
        {"{{1,2},3,4}}", CCRectZero},
        {"{1,2,3,4}", CCRectZero},
        {"}}}{", CCRectZero},
        {"{{1,2},{3", CCRectZero},
        {"{", CCRectZero},
        {"{}", CCRectZero},
        {"", CCRectZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CCRect r = CCRectFromString(c.text);
        // Comparing field by field makes a failure show which number was misread.
        EXPECT_FLOAT_EQ(r.origin.x, c.expected.origin.x);
        EXPECT_FLOAT_EQ(r.origin.y, c.expected.origin.y);
        EXPECT_FLOAT_EQ(r.size.width, c.expected.size.width);
        EXPECT_FLOAT_EQ(r.size.height, c.expected.size.height);
    }
    EXPECT_TRUE(CCRectFromString(nullptr).equals(CCRectZero));
}

// ---- affine transforms ----

namespace {

// The translation gets the looser tolerance because its values are larger: near 10, neighbouring
// floats are already about 1e-6 apart.
void expectTransform(const CCAffineTransform& t, float a, float b, float c, float d, float tx, float ty) {
    EXPECT_NEAR(t.a, a, 1e-6);
    EXPECT_NEAR(t.b, b, 1e-6);
    EXPECT_NEAR(t.c, c, 1e-6);
    EXPECT_NEAR(t.d, d, 1e-6);
    EXPECT_NEAR(t.tx, tx, 1e-5);
    EXPECT_NEAR(t.ty, ty, 1e-5);
}

} // namespace

TEST(AffineTransform, MakeAndIdentity) {
    expectTransform(CCAffineTransformMake(1, 2, 3, 4, 5, 6), 1, 2, 3, 4, 5, 6);
    // The form with leading underscores takes its arguments in the same order.
    expectTransform(__CCAffineTransformMake(6, 5, 4, 3, 2, 1), 6, 5, 4, 3, 2, 1);
    EXPECT_TRUE(
        CCAffineTransformEqualToTransform(CCAffineTransformMakeIdentity(), CCAffineTransformIdentity));
    expectPoint(CCPointApplyAffineTransform(ccp(3, -7), CCAffineTransformIdentity), 3, -7);
}

TEST(AffineTransform, ApplyToPointSizeAndRect) {
    const CCAffineTransform t = CCAffineTransformMake(2, 1, -1, 3, 5, 7);
    // (a·x + c·y + tx, b·x + d·y + ty) for (1, 2): (2 - 2 + 5, 1 + 6 + 7)
    expectPoint(CCPointApplyAffineTransform(ccp(1, 2), t), 5, 14);
    // Only the linear part applies: (2·1 - 1·2, 1·1 + 3·2) = (0, 7). Adding the offset would give
    // the point result (5, 14).
    const CCSize s = CCSizeApplyAffineTransform(CCSize(1, 2), t); // no translation
    EXPECT_FLOAT_EQ(s.width, 0);
    EXPECT_FLOAT_EQ(s.height, 7);

    // A quarter turn: (x, y) -> (-y, x). Corners (0,0) (2,0) (0,1) (2,1) -> (0,0) (0,2) (-1,0) (-1,2).
    const CCRect r = CCRectApplyAffineTransform(CCRect(0, 0, 2, 1), CCAffineTransformMake(0, 1, -1, 0, 0, 0));
    // The result is the box around the turned corners: x from -1 to 0 and y from 0 to 2, so width
    // and height trade places.
    EXPECT_TRUE(r.equals(CCRect(-1, 0, 1, 2)));
    // Plain scale with translation keeps an axis-aligned box.
    const CCRect r2 =
        CCRectApplyAffineTransform(CCRect(1, 1, 2, 3), CCAffineTransformMake(-2, 0, 0, 1, 10, 0));
    // The negative scale swaps the sides: x = 1 goes to 8 and x = 3 goes to 4. The new origin is
    // therefore 4 and the width stays positive.
    EXPECT_TRUE(r2.equals(CCRect(4, 1, 4, 3)));
}

TEST(AffineTransform, ApplyComputesInDouble) {
    // In float 1e8 + 1 rounds back to 1e8 and the sum would come out 0.
    const CCAffineTransform t = CCAffineTransformMake(1, 0, 1, 1, -1e8f, 0);
    EXPECT_EQ(CCPointApplyAffineTransform(ccp(1e8f, 1), t).x, 1.0f);
    // Float products 3·16777215 and 3·16777214 both round; exact products leave 3.
    const CCAffineTransform u = CCAffineTransformMake(3, 0, -3, 0, 0, 0);
    // The exact products are 50331645 and 50331642. Floats of that size are 4 apart, so the
    // rounded products would be 50331644 and 50331640 and the difference 4.
    EXPECT_EQ(CCSizeApplyAffineTransform(CCSize(16777215.0f, 16777214.0f), u).width, 3.0f);
}

TEST(AffineTransform, TranslateScaleRotate) {
    // Sends (1, 1) to (2·1 + 1, 3·1 + 1) = (3, 4), which is the offset expected after translating
    // by (1, 1).
    const CCAffineTransform base = CCAffineTransformMake(2, 0, 0, 3, 1, 1);
    // Translating first moves by the transformed offset.
    expectTransform(CCAffineTransformTranslate(base, 1, 1), 2, 0, 0, 3, 3, 4);
    // The x factor multiplies a and b, the y factor c and d. The translation stays, since scaling
    // happens before base is applied.
    expectTransform(CCAffineTransformScale(base, 2, -1), 4, 0, 0, -3, 1, 1);

    const float angle = 0.3f;
    // Taken from the double 0.3, not from the float angle. The two differ by about 1e-8, well
    // within the tolerances used here.
    const double k = std::cos(0.3);
    const double s = std::sin(0.3);
    const CCAffineTransform r = CCAffineTransformRotate(CCAffineTransformIdentity, angle);
    expectTransform(r, float(k), float(s), float(-s), float(k), 0, 0);
    // Rotating a transformed frame: rotation applies before base.
    const CCPoint p = ccp(2, 5);
    // Rotates the point by hand, so that the library's combined transform is compared with an
    // independent calculation.
    const CCPoint rotated(float(p.x * k - p.y * s), float(p.x * s + p.y * k));
    const CCPoint viaBase = CCPointApplyAffineTransform(rotated, base);
    const CCPoint direct = CCPointApplyAffineTransform(p, CCAffineTransformRotate(base, angle));
    EXPECT_NEAR(direct.x, viaBase.x, 1e-5);
    EXPECT_NEAR(direct.y, viaBase.y, 1e-5);
}

TEST(AffineTransform, ConcatAppliesFirstThenSecond) {
    // The two transforms do not commute, so a swapped order is noticed. The origin goes through t1
    // to (3, -1) and through t2 to (4, -1); the other way round it would end at (13, 6).
    const CCAffineTransform t1 = CCAffineTransformMake(2, 1, 0, 1, 3, -1);
    const CCAffineTransform t2 = CCAffineTransformMake(0, -1, 1, 0, 5, 2);
    const CCAffineTransform both = CCAffineTransformConcat(t1, t2);
    const CCPoint points[] = {ccp(0, 0), ccp(1, 2), ccp(-3, 4), ccp(0.5f, -0.25f)};
    for (const CCPoint& p : points) {
        const CCPoint step = CCPointApplyAffineTransform(CCPointApplyAffineTransform(p, t1), t2);
        const CCPoint once = CCPointApplyAffineTransform(p, both);
        EXPECT_FLOAT_EQ(once.x, step.x);
        EXPECT_FLOAT_EQ(once.y, step.y);
    }
}

TEST(AffineTransform, EqualityIsExact) {
    const CCAffineTransform t = CCAffineTransformMake(1, 0, 0, 1, 0, 0);
    EXPECT_TRUE(CCAffineTransformEqualToTransform(t, CCAffineTransformIdentity));
    for (int field = 0; field < 6; ++field) {
        // Changes one field per round by the smallest possible float step, upwards from 1 or from
        // 0. A comparison with a tolerance, or one that skips a field, would fail here.
        CCAffineTransform u = t;
        float* f[] = {&u.a, &u.b, &u.c, &u.d, &u.tx, &u.ty};
        *f[field] = std::nextafter(*f[field], 2.0f);
        EXPECT_FALSE(CCAffineTransformEqualToTransform(t, u)) << field;
    }
    // The literal rounds to the next float above 1, so it really differs from 1.
    EXPECT_FALSE(CCAffineTransformEqualToTransform(CCAffineTransformMake(1.0000001f, 0, 0, 1, 0, 0), t));
}

TEST(AffineTransform, InvertUndoesTheTransform) {
    // The scales become 1/2 and 1/4, and the offsets -6/2 = -3 and -8/4 = -2.
    expectTransform(CCAffineTransformInvert(CCAffineTransformMake(2, 0, 0, 4, 6, 8)), 0.5f, 0, 0, 0.25f, -3,
                    -2);

    // The determinant is 1.5·3 - 0.5·(-2) = 5.5. It has to be non-zero for an inverse to exist.
    const CCAffineTransform t = CCAffineTransformMake(1.5f, 0.5f, -2, 3, 10, -4);
    const CCAffineTransform inv = CCAffineTransformInvert(t);
    // Concatenating with the inverse gives the identity only within the tolerance, because its
    // entries are rounded.
    expectTransform(CCAffineTransformConcat(t, inv), 1, 0, 0, 1, 0, 0);
    const CCPoint p = ccp(7, -3);
    const CCPoint back = CCPointApplyAffineTransform(CCPointApplyAffineTransform(p, t), inv);
    EXPECT_NEAR(back.x, p.x, 1e-5);
    EXPECT_NEAR(back.y, p.y, 1e-5);
}

TEST(AffineTransform, ToGLMatrix) {
    const CCAffineTransform t = CCAffineTransformMake(1, 2, 3, 4, 5, 6);
    // Filled with 99 beforehand so that an element the conversion leaves unwritten shows up; all
    // 16 must be set.
    float m[16];
    for (float& v : m) {
        v = 99.0f;
    }
    CGAffineToGL(&t, m);
    // The layout is column by column: a and b start the first column, c and d the second, and the
    // translation sits at indices 12 and 13. The ones at 10 and 15 leave z and w unchanged.
    const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m[i], expected[i]) << i;
    }
}
