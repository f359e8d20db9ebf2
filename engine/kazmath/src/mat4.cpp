/*
 * Builds, multiplies and inverts 4×4 transforms meant for column vectors, so the right-hand factor
 * of a product acts first. Results go into storage owned by the caller, and the same pointer is
 * returned, which lets calls be nested; where a function can fail, it returns null instead.
 * Multiplication and inversion finish in local storage before writing, while the other builders
 * fill the output directly. The projections look down negative z and map depth to OpenGL's range
 * of -1 to 1. Nothing is kept between calls.
 */
#include "kazmath/mat4.h"

#include "kazmath/vec3.h"
#include "platform/CCPlatformMacros.h"

#include <cmath>
#include <cstring>

namespace {

// Element (row r, column c) of a column-major matrix.
inline kmScalar& at(kmMat4& m, int r, int c) {
    return m.mat[c * 4 + r];
}

} // namespace

kmMat4* kmMat4Identity(kmMat4* pOut) {
    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = pOut->mat[5] = pOut->mat[10] = pOut->mat[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn) {
    CCAssert(pOut != pIn, "You have tried to self-assign!!");
    std::memcpy(pOut->mat, pIn->mat, sizeof(pOut->mat));
    return pOut;
}

kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2) {
    // Both inputs are read completely before pOut is written, so pOut may alias either.
    const kmScalar* a = pM1->mat;
    const kmScalar* b = pM2->mat;
    kmScalar product[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // Column c of the product is pM1 applied to column c of pM2. For translations by x = 3
            // and x = 5, element 12 becomes 1 * 5 + 3 * 1 = 8, so the offsets add up.
            product[c * 4 + r] = a[r] * b[c * 4] + a[4 + r] * b[c * 4 + 1] + a[8 + r] * b[c * 4 + 2] +
                                 a[12 + r] * b[c * 4 + 3];
        }
    }
    std::memcpy(pOut->mat, product, sizeof(product));
    return pOut;
}

// All work stays in the copy until the end, so pOut may be pM itself, and both null returns leave
// it unchanged.
kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM) {
    // Gauss-Jordan elimination with full pivoting on a copy.
    kmMat4 a = *pM;
    int used[4] = {0, 0, 0, 0};
    int pivotRow[4];
    int pivotCol[4];

    // Each step takes the largest remaining element as pivot, which limits rounding error, and
    // uses up one row and column. The inverse grows in the same 16 elements, replacing the columns
    // already eliminated.
    for (int step = 0; step < 4; ++step) {
        kmScalar big = 0.0f;
        int irow = -1;
        int icol = -1;
        for (int r = 0; r < 4; ++r) {
            if (used[r] == 1) {
                continue;
            }
            for (int c = 0; c < 4; ++c) {
                // ">=" so that a later element wins a tie.
                if (used[c] == 0 && std::fabs(at(a, r, c)) >= big) {
                    big = std::fabs(at(a, r, c));
                    irow = r;
                    icol = c;
                }
            }
        }
        if (icol < 0) {
            // Only NaN left to pivot on.
            return nullptr;
        }
        ++used[icol];

        // Swapping rows moves the pivot onto the diagonal at (icol, icol), which is why one used
        // array can serve both rows and columns.
        if (irow != icol) {
            for (int c = 0; c < 4; ++c) {
                const kmScalar t = at(a, irow, c);
                at(a, irow, c) = at(a, icol, c);
                at(a, icol, c) = t;
            }
        }
        pivotRow[step] = irow;
        pivotCol[step] = icol;

        // When only zeros remain, the search still selects one, since its comparison accepts
        // equality with 0, and the matrix is reported as singular here. The test is exact: a tiny
        // nonzero pivot passes.
        if (at(a, icol, icol) == 0.0f) {
            return nullptr;
        }
        const kmScalar pivotInverse = 1.0f / at(a, icol, icol);
        // Writing 1 before the row is scaled leaves the reciprocal in the pivot's place: a pivot
        // of 4 ends up as 1 * 0.25 = 0.25.
        at(a, icol, icol) = 1.0f;
        for (int c = 0; c < 4; ++c) {
            at(a, icol, c) *= pivotInverse;
        }

        for (int r = 0; r < 4; ++r) {
            if (r == icol) {
                continue;
            }
            // The factor must be saved before its element is cleared. Starting from 0, that
            // element then receives the inverse's entry, minus d times the pivot's reciprocal.
            const kmScalar d = at(a, r, icol);
            at(a, r, icol) = 0.0f;
            for (int c = 0; c < 4; ++c) {
                at(a, r, c) -= at(a, icol, c) * d;
            }
        }
    }

    // A row swap made on the input corresponds to a column swap in the inverse. They are undone
    // last to first, because swaps that share an index do not commute.
    for (int step = 3; step >= 0; --step) {
        if (pivotRow[step] != pivotCol[step]) {
            for (int r = 0; r < 4; ++r) {
                const kmScalar t = at(a, r, pivotRow[step]);
                at(a, r, pivotRow[step]) = at(a, r, pivotCol[step]);
                at(a, r, pivotCol[step]) = t;
            }
        }
    }

    *pOut = a;
    return pOut;
}

kmMat4* kmMat4Translation(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z) {
    kmMat4Identity(pOut);
    pOut->mat[12] = x;
    pOut->mat[13] = y;
    pOut->mat[14] = z;
    return pOut;
}

kmMat4* kmMat4Scaling(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z) {
    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = x;
    pOut->mat[5] = y;
    pOut->mat[10] = z;
    pOut->mat[15] = 1.0f;
    return pOut;
}

// A positive angle turns counter-clockwise when the axis points at the viewer. For 90 degrees
// about z, m[1] is about 1 and m[4] about -1, so the x axis lands on the y axis.
kmMat4* kmMat4RotationAxisAngle(kmMat4* pOut, const kmVec3* axis, kmScalar radians) {
    const kmScalar rcos = std::cos(radians);
    const kmScalar rsin = std::sin(radians);
    const kmScalar t = 1.0f - rcos;
    kmVec3 n;
    kmVec3Normalize(&n, axis);

    kmScalar* m = pOut->mat;
    m[0] = rcos + t * n.x * n.x;
    m[1] = t * n.x * n.y + rsin * n.z;
    m[2] = t * n.x * n.z - rsin * n.y;
    m[3] = 0.0f;

    m[4] = t * n.x * n.y - rsin * n.z;
    m[5] = rcos + t * n.y * n.y;
    m[6] = t * n.y * n.z + rsin * n.x;
    m[7] = 0.0f;

    m[8] = t * n.x * n.z + rsin * n.y;
    m[9] = t * n.y * n.z - rsin * n.x;
    m[10] = rcos + t * n.z * n.z;
    m[11] = 0.0f;

    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, kmScalar fovY, kmScalar aspect, kmScalar zNear,
                                    kmScalar zFar) {
    const kmScalar r = kmDegreesToRadians(fovY * 0.5f);
    const kmScalar deltaZ = zFar - zNear;
    const kmScalar sine = static_cast<kmScalar>(std::sin(double(r)));
    if (deltaZ == 0.0f || sine == 0.0f || aspect == 0.0f) {
        return nullptr;
    }
    const kmScalar cotangent = static_cast<kmScalar>(std::cos(double(r)) / sine);

    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    // With a field of view of 90 degrees the cotangent is about 1, so an aspect of 2 gives 0.5
    // here and halves x to fit the wider view.
    pOut->mat[0] = cotangent / aspect;
    pOut->mat[5] = cotangent;
    pOut->mat[10] = -(zFar + zNear) / deltaZ;
    // This element makes w equal to -z, so the later divide by w shrinks distant points. For near
    // 1 and far 3, elements 10 and 14 are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3
    // / 3 = 1.
    pOut->mat[11] = -1.0f;
    pOut->mat[14] = -2.0f * zNear * zFar / deltaZ;
    return pOut;
}

// Scales and shifts each range to -1..1. With left 0 and right 480, x = 240 becomes 240 * 2 / 480
// - 1 = 0. The two bounds of a pair must differ, as their difference is the divisor.
kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, kmScalar left, kmScalar right, kmScalar bottom,
                                     kmScalar top, kmScalar nearVal, kmScalar farVal) {
    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = 2.0f / (right - left);
    pOut->mat[5] = 2.0f / (top - bottom);
    pOut->mat[10] = -2.0f / (farVal - nearVal);
    pOut->mat[12] = -((right + left) / (right - left));
    pOut->mat[13] = -((top + bottom) / (top - bottom));
    pOut->mat[14] = -((farVal + nearVal) / (farVal - nearVal));
    pOut->mat[15] = 1.0f;
    return pOut;
}

// The eye must differ from the centre, and pUp must not be parallel to the line between them, or
// no side vector can be derived. pUp need not be perpendicular to that line, since u is recomputed
// from s and f.
kmMat4* kmMat4LookAt(kmMat4* pOut, const kmVec3* pEye, const kmVec3* pCenter, const kmVec3* pUp) {
    kmVec3 f;
    kmVec3Subtract(&f, pCenter, pEye);
    kmVec3Normalize(&f, &f);

    kmVec3 up;
    kmVec3Normalize(&up, pUp);

    kmVec3 s;
    kmVec3Cross(&s, &f, &up);
    kmVec3Normalize(&s, &s);

    kmVec3 u;
    kmVec3Cross(&u, &s, &f);

    kmMat4Identity(pOut);
    pOut->mat[0] = s.x;
    pOut->mat[4] = s.y;
    pOut->mat[8] = s.z;

    pOut->mat[1] = u.x;
    pOut->mat[5] = u.y;
    pOut->mat[9] = u.z;

    pOut->mat[2] = -f.x;
    pOut->mat[6] = -f.y;
    pOut->mat[10] = -f.z;

    // Multiplied on the right, the translation brings the eye to the origin before the rotation
    // acts. With the eye at (0, 0, 5), the centre at the origin and y up, the rotation is an
    // identity and the centre ends at z = -5.
    kmMat4 translate;
    kmMat4Translation(&translate, -pEye->x, -pEye->y, -pEye->z);
    kmMat4Multiply(pOut, pOut, &translate);
    return pOut;
}
