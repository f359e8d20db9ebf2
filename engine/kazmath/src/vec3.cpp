/*
 * Implements three-component vector arithmetic that writes through pOut and returns it, so calls
 * can be nested. Results are built in a local before pOut is written, so normalize, cross,
 * subtract and transform accept an input as output.
 */
#include "kazmath/vec3.h"

#include "kazmath/vec4.h"

#include <cmath>

kmVec3* kmVec3Fill(kmVec3* pOut, kmScalar x, kmScalar y, kmScalar z) {
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    return pOut;
}

kmVec3* kmVec3Assign(kmVec3* pOut, const kmVec3* pIn) {
    if (pOut == pIn) {
        return pOut;
    }
    pOut->x = pIn->x;
    pOut->y = pIn->y;
    pOut->z = pIn->z;
    return pOut;
}

kmScalar kmVec3Length(const kmVec3* pIn) {
    return std::sqrt(kmSQR(pIn->x) + kmSQR(pIn->y) + kmSQR(pIn->z));
}

kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn) {
    // One division serves three products: (3, 4, 0) has length 5, so l is 0.2 and the result is
    // (0.6, 0.8, 0).
    const kmScalar l = 1.0f / kmVec3Length(pIn);
    const kmVec3 v = {pIn->x * l, pIn->y * l, pIn->z * l};
    *pOut = v;
    return pOut;
}

kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2) {
    const kmVec3 v = {pV1->y * pV2->z - pV1->z * pV2->y, pV1->z * pV2->x - pV1->x * pV2->z,
                      pV1->x * pV2->y - pV1->y * pV2->x};
    *pOut = v;
    return pOut;
}

kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2) {
    const kmVec3 v = {pV1->x - pV2->x, pV1->y - pV2->y, pV1->z - pV2->z};
    *pOut = v;
    return pOut;
}

kmVec3* kmVec3TransformCoord(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM) {
    kmVec4 v;
    kmVec4Fill(&v, pV->x, pV->y, pV->z, 1.0f);
    // Source and destination are the same here, which works because kmVec4Transform copies its
    // input first.
    kmVec4Transform(&v, &v, pM);
    pOut->x = v.x / v.w;
    pOut->y = v.y / v.w;
    pOut->z = v.z / v.w;
    return pOut;
}
