/*
 * Fills four-component vectors and multiplies them by a 4x4 matrix.
 */
#include "kazmath/vec4.h"

#include "kazmath/mat4.h"

kmVec4* kmVec4Fill(kmVec4* pOut, kmScalar x, kmScalar y, kmScalar z, kmScalar w) {
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    pOut->w = w;
    return pOut;
}

kmVec4* kmVec4Transform(kmVec4* pOut, const kmVec4* pV, const kmMat4* pM) {
    const kmScalar* m = pM->mat;
    // The copy keeps x intact for the later rows when pOut is pV. With w = 1, m[12] to m[14] add a
    // translation; with w = 0 they drop out.
    const kmVec4 v = *pV;
    pOut->x = v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12];
    pOut->y = v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13];
    pOut->z = v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14];
    pOut->w = v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15];
    return pOut;
}
