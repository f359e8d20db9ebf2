/*
 * Compares the float vector and matrix functions with a separate double-precision calculation. A
 * matrix is written row by row, fromRows puts it in column order, toKm rounds it to float for the
 * function under test, and expectMatrixNear sets the result against multiply, adjugateInverse or a
 * formula worked out in the test. The functions write through their first argument and return it;
 * those that can refuse their input return null and leave the output alone. Outputs are therefore
 * often filled with a marker value first, which shows both elements left out and elements written
 * after a refusal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "kazmath/kazmath.h"

namespace {

// Independent double-precision reference, column-major like kmMat4: element (r, c) at c * 4 + r.
using Ref = std::array<double, 16>;

// rows[r][c] goes to c * 4 + r. The x translation in rows[0][3] thus lands at 3 * 4 + 0 = 12, the
// element that the order test further down reads as mat[12].
Ref fromRows(const double rows[4][4]) {
    Ref m{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[c * 4 + r] = rows[r][c];
        }
    }
    return m;
}

kmMat4 toKm(const Ref& m) {
    kmMat4 out;
    for (int i = 0; i < 16; ++i) {
        // A value such as 1e-3 has no exact float, so the tested function starts from slightly
        // different input than the reference; the tolerances have to cover this too.
        out.mat[i] = static_cast<float>(m[i]);
    }
    return out;
}

Ref toRef(const kmMat4& m) {
    Ref out;
    for (int i = 0; i < 16; ++i) {
        out[i] = m.mat[i];
    }
    return out;
}

// Element (r, c) is row r of a times column c of b, so for column vectors the product applies b
// first. The sum goes to a separate result, which makes multiply(a, a) valid.
Ref multiply(const Ref& a, const Ref& b) {
    Ref out{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + r] * b[c * 4 + k];
            }
            out[c * 4 + r] = sum;
        }
    }
    return out;
}

// Determinant of the 3x3 minor without row skipRow and column skipCol.
double minor3(const Ref& m, int skipRow, int skipCol) {
    double e[3][3];
    // r and c walk over the source while rr and cc count only what is kept. With skipRow 1, rows
    // 0, 2 and 3 land in 0, 1 and 2; the continue also jumps over ++rr, so no gap is left.
    for (int r = 0, rr = 0; r < 4; ++r) {
        if (r == skipRow) {
            continue;
        }
        for (int c = 0, cc = 0; c < 4; ++c) {
            if (c == skipCol) {
                continue;
            }
            e[rr][cc++] = m[c * 4 + r];
        }
        ++rr;
    }
    return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
           e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
           e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

// Inverse by the adjugate: inv(r, c) = cofactor(c, r) / det.
Ref adjugateInverse(const Ref& m) {
    double det = 0;
    for (int c = 0; c < 4; ++c) {
        // Expansion along row 0: m[c * 4] is element (0, c), and the signs run +, -, +, -.
        det += ((c % 2) ? -1.0 : 1.0) * m[c * 4] * minor3(m, 0, c);
    }
    Ref out{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Row and column change places in the call to minor3, which is the transposition in
            // the adjugate. det is not checked: a singular matrix would give infinities or NaN, so
            // callers must pass an invertible one.
            out[c * 4 + r] = (((r + c) % 2) ? -1.0 : 1.0) * minor3(m, c, r) / det;
        }
    }
    return out;
}

// The tolerance is absolute, and 0 asks for exact equality. A reported element i is row i % 4,
// column i / 4.
void expectMatrixNear(const kmMat4& actual, const Ref& expected, double tolerance) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.mat[i], expected[i], tolerance) << "element " << i;
    }
}

// Gives an output a known content before a call. The value should be one that the function would
// not write itself.
kmMat4 filled(float value) {
    kmMat4 m;
    for (float& v : m.mat) {
        v = value;
    }
    return m;
}

} // namespace

TEST(Kazmath, ScalarHelpers) {
    EXPECT_EQ(kmSQR(-3.0f), 9.0f);
    // The engine's degree factor is 0.017453, not pi / 180.
    EXPECT_EQ(kmDegreesToRadians(180.0f), 180.0f * 0.017453f);
    // 180 x 0.017453 = 3.14154 against 3.14159, so swapping in the exact factor would fail here.
    EXPECT_NE(kmDegreesToRadians(180.0f), kmPI);
    EXPECT_NEAR(kmDegreesToRadians(90.0f), 1.57077f, 1e-5);
}

TEST(Kazmath, Vec3Operations) {
    kmVec3 a;
    kmVec3 b;
    kmVec3 out;
    kmVec3Fill(&a, 2, 3, 6);
    EXPECT_FLOAT_EQ(kmVec3Length(&a), 7);
    // The returned pointer is the output, which lets calls be nested.
    EXPECT_EQ(kmVec3Normalize(&out, &a), &out);
    EXPECT_FLOAT_EQ(out.x, 2.0f / 7);
    EXPECT_FLOAT_EQ(out.y, 3.0f / 7);
    EXPECT_FLOAT_EQ(out.z, 6.0f / 7);

    kmVec3Fill(&b, -1, 4, 0.5f);
    kmVec3Cross(&out, &a, &b); // (3·0.5 - 6·4, 6·(-1) - 2·0.5, 2·4 - 3·(-1))
    EXPECT_FLOAT_EQ(out.x, -22.5f);
    EXPECT_FLOAT_EQ(out.y, -7);
    EXPECT_FLOAT_EQ(out.z, 11);
    // All three inputs must be read before the output is written. Storing x and y as they are
    // found would give z = -22.5 x 4 + 5.25 = -84.75 instead of 11.
    kmVec3Cross(&a, &a, &b); // in place
    EXPECT_FLOAT_EQ(a.x, -22.5f);
    EXPECT_FLOAT_EQ(a.z, 11);

    // The cross product in place has overwritten a. The difference is (2 + 1, 3 - 4, 6 - 0.5).
    kmVec3Fill(&a, 2, 3, 6);
    kmVec3Subtract(&out, &a, &b);
    EXPECT_FLOAT_EQ(out.x, 3);
    EXPECT_FLOAT_EQ(out.y, -1);
    EXPECT_FLOAT_EQ(out.z, 5.5f);

    kmVec3Assign(&out, &a);
    EXPECT_FLOAT_EQ(out.y, 3);
    // A vector may be assigned to itself, whereas kmMat4Assign stops the program in that case.
    EXPECT_EQ(kmVec3Assign(&out, &out), &out);
    EXPECT_FLOAT_EQ(out.z, 6);
}

TEST(Kazmath, Vec4TransformTreatsPointsAndDirections) {
    kmMat4 t;
    kmMat4Translation(&t, 10, 20, 30);
    kmVec4 v;
    kmVec4Fill(&v, 1, 2, 3, 1);
    kmVec4 out;
    // w = 1 takes in the whole translation column, 1 + 10 = 11; with w = 0 that column drops out.
    kmVec4Transform(&out, &v, &t);
    EXPECT_FLOAT_EQ(out.x, 11);
    EXPECT_FLOAT_EQ(out.y, 22);
    EXPECT_FLOAT_EQ(out.z, 33);
    EXPECT_FLOAT_EQ(out.w, 1);
    kmVec4Fill(&v, 1, 2, 3, 0);
    kmVec4Transform(&v, &v, &t); // in place; directions ignore translation
    EXPECT_FLOAT_EQ(v.x, 1);
    EXPECT_FLOAT_EQ(v.y, 2);
    EXPECT_FLOAT_EQ(v.z, 3);
    EXPECT_FLOAT_EQ(v.w, 0);

    // w from the last row divides the coordinates.
    kmMat4 m;
    kmMat4Scaling(&m, 1, 1, 1);
    // The scaling by 1 gave the identity. Element 15 is the last of the last row, so w becomes 4
    // and 8, -4, 2 turn into 2, -1, 0.5.
    m.mat[15] = 4;
    kmVec3 p;
    kmVec3Fill(&p, 8, -4, 2);
    kmVec3TransformCoord(&p, &p, &m);
    EXPECT_FLOAT_EQ(p.x, 2);
    EXPECT_FLOAT_EQ(p.y, -1);
    EXPECT_FLOAT_EQ(p.z, 0.5f);
}

TEST(Kazmath, IdentityAssignTranslationScaling) {
    kmMat4 m = filled(9);
    kmMat4Identity(&m);
    // The diagonal of a 4 x 4 matrix is at 0, 5, 10 and 15, the indices divisible by 5.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m.mat[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    }
    kmMat4 t = filled(9);
    kmMat4Translation(&t, 1, 2, 3);
    kmMat4 s = filled(9);
    kmMat4Scaling(&s, 4, 5, 6);
    const double tr[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1}};
    const double sr[4][4] = {{4, 0, 0, 0}, {0, 5, 0, 0}, {0, 0, 6, 0}, {0, 0, 0, 1}};
    expectMatrixNear(t, fromRows(tr), 0);
    expectMatrixNear(s, fromRows(sr), 0);
    kmMat4 copy = filled(0);
    EXPECT_EQ(kmMat4Assign(&copy, &t), &copy);
    expectMatrixNear(copy, fromRows(tr), 0);
}

TEST(Kazmath, MultiplyMatchesReferenceAndAllowsAliasing) {
    // The entries are multiples of 1/4 and exact in float, so the tolerance only has to cover the
    // arithmetic.
    const double ar[4][4] = {{1, 2, 3, 4}, {-1, 0.5, 2, 0}, {0, 1, -2, 3}, {2, 0, 1, 1}};
    const double br[4][4] = {{0.5, -1, 0, 2}, {1, 1, 1, 1}, {3, 0, -1, 0}, {0, 2, 0, 0.25}};
    const Ref a = fromRows(ar);
    const Ref b = fromRows(br);
    const Ref ab = multiply(a, b);

    kmMat4 ka = toKm(a);
    kmMat4 kb = toKm(b);
    kmMat4 out;
    EXPECT_EQ(kmMat4Multiply(&out, &ka, &kb), &out);
    expectMatrixNear(out, ab, 1e-5);

    // The output is the left factor, then the right one, then both. A product written straight
    // into the output would read elements it had already replaced.
    kmMat4 left = ka;
    kmMat4Multiply(&left, &left, &kb);
    expectMatrixNear(left, ab, 1e-5);
    kmMat4 right = kb;
    kmMat4Multiply(&right, &ka, &right);
    expectMatrixNear(right, ab, 1e-5);
    kmMat4 square = ka;
    kmMat4Multiply(&square, &square, &square);
    expectMatrixNear(square, multiply(a, a), 1e-5);

    // Order matters: translate then scale differs from scale then translate.
    kmMat4 t;
    kmMat4 s;
    kmMat4Translation(&t, 1, 0, 0);
    kmMat4Scaling(&s, 2, 2, 2);
    kmMat4 ts;
    kmMat4Multiply(&ts, &t, &s);
    EXPECT_FLOAT_EQ(ts.mat[12], 1);
    kmMat4 st;
    // S x T moves a point first and then doubles it, so the shift of 1 becomes 2; in T x S the
    // scaling comes first and the shift stays 1.
    kmMat4Multiply(&st, &s, &t);
    EXPECT_FLOAT_EQ(st.mat[12], 2);
}

TEST(Kazmath, InverseMatchesAdjugateReference) {
    const double general[4][4] = {{2, -1, 0, 3}, {1, 4, 2, -1}, {0, 3, 5, 2}, {1, 0, -2, 6}};
    // Like the affine case this has 0 in the top left corner, so an elimination that did not
    // exchange rows would divide by zero at the first step.
    const double permutation[4][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}};
    const double hadamard[4][4] = {{1, 1, 1, 1}, {1, -1, 1, -1}, {1, 1, -1, -1}, {1, -1, -1, 1}};
    const double affine[4][4] = {{0, -2, 0, 5}, {3, 0, 0, -7}, {0, 0, 0.5, 1}, {0, 0, 0, 1}};
    // The pivots range from 1e-3 to 1e3, and the inverse holds -7 / 1e-3 = -7000.
    const double tiny[4][4] = {{1e-3, 0, 0, 0}, {0, 1e3, 0, 0}, {0, 1, 1, 0}, {7, 0, 0, 1}};
    // Pointers to the first row, as fromRows takes them. The compiler checks the four columns but
    // not the number of rows.
    const double(*cases[])[4] = {general, permutation, hadamard, affine, tiny};

    for (const auto* rows : cases) {
        const Ref m = fromRows(rows);
        const kmMat4 km = toKm(m);
        kmMat4 inv = filled(123);
        // Stops on a refusal, after which inv would still hold 123 and the comparisons would mean
        // nothing.
        ASSERT_EQ(kmMat4Inverse(&inv, &km), &inv);
        const Ref expected = adjugateInverse(m);
        for (int i = 0; i < 16; ++i) {
            // The tolerance grows with the expected value: an element of -7000 may be off by 0.07,
            // one of 1 or less by 1e-5.
            EXPECT_NEAR(inv.mat[i], expected[i], 1e-5 * std::max(1.0, std::fabs(expected[i])))
                << "element " << i;
        }
        // And it undoes the matrix (float rounding grows with the entries of the tiny/large case).
        const Ref product = multiply(m, toRef(inv));
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(product[i], (i % 5 == 0) ? 1.0 : 0.0, 1e-3) << "element " << i;
        }
    }

    // Exact cases: a permutation inverts to its transpose, the Hadamard matrix to itself over 4.
    kmMat4 inv;
    const kmMat4 p = toKm(fromRows(permutation));
    ASSERT_TRUE(kmMat4Inverse(&inv, &p));
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The swapped indices read the transpose. The entries are 0 and 1, so no rounding is
            // allowed for.
            EXPECT_EQ(inv.mat[c * 4 + r], p.mat[r * 4 + c]);
        }
    }
    const kmMat4 h = toKm(fromRows(hadamard));
    ASSERT_TRUE(kmMat4Inverse(&inv, &h));
    for (int i = 0; i < 16; ++i) {
        // The matrix is symmetric and its square is 4 times the identity. Quarters are exact in
        // binary, so equality holds without a tolerance.
        EXPECT_EQ(inv.mat[i], h.mat[i] / 4);
    }

    // The input is never changed and the output may be the input.
    kmMat4 self = toKm(fromRows(general));
    ASSERT_EQ(kmMat4Inverse(&self, &self), &self);
    expectMatrixNear(self, adjugateInverse(fromRows(general)), 1e-5);
}

TEST(Kazmath, InverseOfSingularMatrixFailsWithOutputUntouched) {
    const double zeroRow[4][4] = {{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 6, 7, 8}, {1, 0, 1, 0}};
    const double zeroColumn[4][4] = {{1, 0, 3, 4}, {2, 0, 3, 1}, {5, 0, 7, 8}, {1, 0, 1, 0}};
    // Row 1 is twice row 0, so unlike the two cases above this one shows no zero row or column.
    // The missing pivot appears only during elimination, as 4 - 2 x 2 = 0.
    const double dependentRows[4][4] = {{1, 2, 0, 0}, {2, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const double(*cases[])[4] = {zeroRow, zeroColumn, dependentRows};
    for (const auto* rows : cases) {
        const kmMat4 m = toKm(fromRows(rows));
        // A matrix found to be singular halfway through must not leave partial results, so each of
        // the 16 elements has to remain 42.
        kmMat4 out = filled(42);
        EXPECT_EQ(kmMat4Inverse(&out, &m), nullptr);
        for (float v : out.mat) {
            EXPECT_EQ(v, 42.0f);
        }
    }
    kmMat4 zero = filled(0);
    kmMat4 out = filled(42);
    EXPECT_EQ(kmMat4Inverse(&out, &zero), nullptr);
    EXPECT_EQ(out.mat[0], 42.0f);
}

TEST(Kazmath, RotationAxisAngleMatchesRodrigues) {
    kmVec3 axis;
    kmVec3Fill(&axis, 1, 2, 2); // length 3: normalised inside
    // In radians, while kmMat4PerspectiveProjection takes its angle in degrees.
    const double theta = 0.7;
    kmMat4 rot;
    EXPECT_EQ(kmMat4RotationAxisAngle(&rot, &axis, static_cast<float>(theta)), &rot);

    const double n[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
    // The last vector is the axis itself: its cross product with n is zero, and v·cos + v·(1 -
    // cos) gives v back unchanged.
    const double vectors[][3] = {{0.5, -1, 2}, {1, 0, 0}, {0, 0, 1}, {1, 2, 2}};
    for (const auto& v : vectors) {
        // v·cos + (n × v)·sin + n·(n·v)·(1 - cos)
        const double cross[3] = {n[1] * v[2] - n[2] * v[1], n[2] * v[0] - n[0] * v[2],
                                 n[0] * v[1] - n[1] * v[0]};
        const double dot = n[0] * v[0] + n[1] * v[1] + n[2] * v[2];
        double expected[3];
        for (int i = 0; i < 3; ++i) {
            expected[i] =
                v[i] * std::cos(theta) + cross[i] * std::sin(theta) + n[i] * dot * (1 - std::cos(theta));
        }
        kmVec3 p;
        kmVec3Fill(&p, float(v[0]), float(v[1]), float(v[2]));
        kmVec3TransformCoord(&p, &p, &rot);
        EXPECT_NEAR(p.x, expected[0], 1e-5);
        EXPECT_NEAR(p.y, expected[1], 1e-5);
        EXPECT_NEAR(p.z, expected[2], 1e-5);
    }
    // The last row and the last column must be zero up to the corner: a pure rotation neither
    // moves a point nor changes w.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rot.mat[i * 4 + 3], 0.0f);
        EXPECT_EQ(rot.mat[12 + i], 0.0f);
    }
    EXPECT_EQ(rot.mat[15], 1.0f);
}

TEST(Kazmath, PerspectiveProjectionMatchesReference) {
    const float fov = 60;
    const float aspect = 640.0f / 960.0f;
    const float zNear = 0.5f;
    const float zFar = 1500;
    kmMat4 m = filled(7);
    ASSERT_EQ(kmMat4PerspectiveProjection(&m, fov, aspect, zNear, zFar), &m);

    // Uses the engine's factor, multiplied in float, so that the reference has the same half angle
    // of about 0.52359; pi / 180 would add a difference that has nothing to do with the matrix.
    const double r = double(fov / 2 * 0.017453f);
    const double f = 1.0 / std::tan(r);
    Ref expected{};
    expected[0] = f / aspect;
    expected[5] = f;
    expected[10] = (double(zFar) + zNear) / (double(zNear) - zFar);
    // Row 3, column 2: it puts -z into w, so kmVec3TransformCoord divides by the distance in front
    // of the camera.
    expected[11] = -1;
    expected[14] = 2.0 * zFar * zNear / (double(zNear) - zFar);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m.mat[i], expected[i], 1e-5 * std::max(1.0, std::fabs(expected[i]))) << i;
    }

    // The near plane maps to depth -1, the far plane to +1, the top of the near plane to y = 1.
    kmVec3 p;
    // The camera looks along negative z, so a plane at distance d is at z = -d. At the near plane
    // the view reaches up to zNear x tan(r).
    kmVec3Fill(&p, 0, float(zNear * std::tan(r)), -zNear);
    kmVec3TransformCoord(&p, &p, &m);
    EXPECT_NEAR(p.y, 1, 1e-5);
    EXPECT_NEAR(p.z, -1, 1e-4);
    kmVec3Fill(&p, 0, 0, -zFar);
    kmVec3TransformCoord(&p, &p, &m);
    EXPECT_NEAR(p.z, 1, 1e-4);
}

TEST(Kazmath, PerspectiveProjectionRejectsDegenerateInput) {
    struct Case {
        float fov, aspect, zNear, zFar;
    };
    // One case for each divisor that becomes zero: far - near, the tangent of half the angle, and
    // the aspect.
    const Case cases[] = {{60, 1, 10, 10}, {0, 1, 1, 100}, {60, 0, 1, 100}};
    for (const Case& c : cases) {
        kmMat4 m = filled(7);
        EXPECT_EQ(kmMat4PerspectiveProjection(&m, c.fov, c.aspect, c.zNear, c.zFar), nullptr);
        for (float v : m.mat) {
            EXPECT_EQ(v, 7.0f);
        }
    }
}

TEST(Kazmath, OrthographicProjectionMapsTheBoxToTheCube) {
    // The box is 640 x 960 and off centre, so the x and y offsets are not zero: -(630 - 10) / 640
    // = -0.96875 for x. Near and far are symmetric, which makes the z offset 0.
    const float l = -10, r = 630, b = 20, t = 980, n = -1024, f = 1024;
    kmMat4 m = filled(7);
    ASSERT_EQ(kmMat4OrthographicProjection(&m, l, r, b, t, n, f), &m);
    const double rows[4][4] = {{2.0 / (r - l), 0, 0, -(r + l) / double(r - l)},
                               {0, 2.0 / (t - b), 0, -(t + b) / double(t - b)},
                               {0, 0, -2.0 / (f - n), -(f + n) / double(f - n)},
                               {0, 0, 0, 1}};
    expectMatrixNear(m, fromRows(rows), 1e-6);

    // (l, b, -near) -> (-1, -1, -1) and (r, t, -far) -> (1, 1, 1).
    kmVec3 p;
    kmVec3Fill(&p, l, b, -n);
    kmVec3TransformCoord(&p, &p, &m);
    EXPECT_NEAR(p.x, -1, 1e-6);
    EXPECT_NEAR(p.y, -1, 1e-6);
    EXPECT_NEAR(p.z, -1, 1e-6);
    kmVec3Fill(&p, r, t, -f);
    kmVec3TransformCoord(&p, &p, &m);
    EXPECT_NEAR(p.x, 1, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);
    EXPECT_NEAR(p.z, 1, 1e-6);
}

TEST(Kazmath, LookAtMatchesReference) {
    const double eye[3] = {1, 2, 3};
    const double center[3] = {4, -1, 0};
    const double up[3] = {0, 2, 0.4}; // not unit length, not perpendicular to the view

    auto normalise = [](const double v[3], double out[3]) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i) {
            out[i] = v[i] / l;
        }
    };
    auto cross = [](const double a[3], const double b[3], double out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    auto dot = [](const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };

    const double toCenter[3] = {center[0] - eye[0], center[1] - eye[1], center[2] - eye[2]};
    double f[3], u0[3], s0[3], s[3], u[3];
    normalise(toCenter, f);
    normalise(up, u0);
    // up is not perpendicular to the view, so the product with f is shorter than 1 and has to be
    // normalised. s and f are then perpendicular unit vectors, and their product u needs no such
    // step.
    cross(f, u0, s0);
    normalise(s0, s);
    cross(s, f, u);
    // The rows are the side, up and backward axes. The last column takes the eye's own coordinates
    // along them away again, which sends the eye to the origin.
    const double rows[4][4] = {{s[0], s[1], s[2], -dot(s, eye)},
                               {u[0], u[1], u[2], -dot(u, eye)},
                               {-f[0], -f[1], -f[2], dot(f, eye)},
                               {0, 0, 0, 1}};

    kmVec3 kEye, kCenter, kUp;
    // The same three vectors as eye, center and up above; both sets have to be changed together.
    kmVec3Fill(&kEye, 1, 2, 3);
    kmVec3Fill(&kCenter, 4, -1, 0);
    kmVec3Fill(&kUp, 0, 2, 0.4f);
    kmMat4 m = filled(7);
    ASSERT_EQ(kmMat4LookAt(&m, &kEye, &kCenter, &kUp), &m);
    expectMatrixNear(m, fromRows(rows), 1e-5);

    // The eye goes to the origin and the centre onto the negative z axis.
    kmVec3 p;
    kmVec3TransformCoord(&p, &kEye, &m);
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    kmVec3TransformCoord(&p, &kCenter, &m);
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    // The distance is kept: the centre is (3, -3, -3) from the eye, with length sqrt(27).
    EXPECT_NEAR(p.z, -std::sqrt(27.0), 1e-5);
}

TEST(KazmathDeathTest, SelfAssignStops) {
    // In this style the child process starts the test program afresh and runs only this test,
    // which still works when other threads exist, unlike a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    kmMat4 m;
    kmMat4Identity(&m);
    // The pattern is matched against the child's error output. It contains the source path and the
    // function's name, so moving or renaming either breaks the test, while the line number is left
    // open. The brackets and dots are escaped because this is a regular expression.
    EXPECT_DEATH(kmMat4Assign(&m, &m), "Assertion failed: \\(pOut != pIn\\), function kmMat4Assign, file "
                                       "engine/kazmath/src/mat4\\.cpp, line [0-9]+\\. You have tried to "
                                       "self-assign!!");
}
