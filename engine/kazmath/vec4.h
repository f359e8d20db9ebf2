#ifndef KAZMATH_VEC4_H
#define KAZMATH_VEC4_H

#include "kazmath/utility.h"

struct kmMat4;

struct kmVec4 {
    kmScalar x;
    kmScalar y;
    kmScalar z;
    kmScalar w;
};

kmVec4* kmVec4Fill(kmVec4* pOut, kmScalar x, kmScalar y, kmScalar z, kmScalar w);
// out = M·v for the column-major matrix (out.x = v.x·m[0] + v.y·m[4] + v.z·m[8] + v.w·m[12], ...).
// pOut may be pV.
kmVec4* kmVec4Transform(kmVec4* pOut, const kmVec4* pV, const kmMat4* pM);

#endif
