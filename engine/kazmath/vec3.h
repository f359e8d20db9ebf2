#ifndef KAZMATH_VEC3_H
#define KAZMATH_VEC3_H

#include "kazmath/utility.h"

struct kmMat4;

struct kmVec3 {
    kmScalar x;
    kmScalar y;
    kmScalar z;
};

kmVec3* kmVec3Fill(kmVec3* pOut, kmScalar x, kmScalar y, kmScalar z);
// A copy onto itself does nothing.
kmVec3* kmVec3Assign(kmVec3* pOut, const kmVec3* pIn);
kmScalar kmVec3Length(const kmVec3* pIn);
// A zero vector is not guarded: the result is not finite.
kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn);
kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2);
kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2);
// Transforms (x, y, z, 1) by the matrix and divides x, y and z by the resulting w.
kmVec3* kmVec3TransformCoord(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM);

#endif
