#ifndef KAZMATH_MAT4_H
#define KAZMATH_MAT4_H

#include "kazmath/utility.h"

struct kmVec3;

// Column-major: element (row r, column c) is mat[c * 4 + r]; the translation sits in mat[12..14].
struct kmMat4 {
    kmScalar mat[16];
};

kmMat4* kmMat4Identity(kmMat4* pOut);
// Copying a matrix onto itself is a programming error and stops the program.
kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn);
// pOut = pM1 × pM2; pOut may be either input.
kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2);
// Null, with pOut untouched, when the matrix is singular.
kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM);
kmMat4* kmMat4Translation(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z);
kmMat4* kmMat4Scaling(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z);
// Rotation about the (normalised) axis by radians.
kmMat4* kmMat4RotationAxisAngle(kmMat4* pOut, const kmVec3* axis, kmScalar radians);
// fovY in degrees. Null, with pOut untouched, when the depth range, the field of view or aspect is zero.
kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, kmScalar fovY, kmScalar aspect, kmScalar zNear,
                                    kmScalar zFar);
kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, kmScalar left, kmScalar right, kmScalar bottom,
                                     kmScalar top, kmScalar nearVal, kmScalar farVal);
kmMat4* kmMat4LookAt(kmMat4* pOut, const kmVec3* pEye, const kmVec3* pCenter, const kmVec3* pUp);

#endif
