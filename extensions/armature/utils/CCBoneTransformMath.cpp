/*
 * Converts position, skew and scale values to affine matrices and back, and uses both directions
 * to express one transform relative to another. The add and subtract functions work on the plain
 * values instead, field by field, without any matrix.
 */
#include "armature/utils/CCBoneTransformMath.h"

#include <cmath>

#include "armature/datas/CCDatas.h"

namespace engine {
namespace extension {

void CCBoneTransformMath::dataToMatrix(const CCBaseData* data, CCAffineTransform& matrix) {
    // A pure rotation needs only one angle's sine and cosine.
    const double skewX = data->skewX;
    const double skewY = data->skewY;
    // With skewY equal to -skewX, cos(skewY) is cos(skewX) and sin(skewY) is -sin(skewX), so this
    // branch gives the general formula's matrix.
    if (data->skewX == -data->skewY) {
        const double sine = std::sin(skewX);
        const double cosine = std::cos(skewX);
        matrix.a = static_cast<float>(data->scaleX * cosine);
        matrix.b = static_cast<float>(data->scaleX * -sine);
        matrix.c = static_cast<float>(data->scaleY * sine);
        matrix.d = static_cast<float>(data->scaleY * cosine);
    } else {
        matrix.a = static_cast<float>(data->scaleX * std::cos(skewY));
        matrix.b = static_cast<float>(data->scaleX * std::sin(skewY));
        matrix.c = static_cast<float>(data->scaleY * std::sin(skewX));
        matrix.d = static_cast<float>(data->scaleY * std::cos(skewX));
    }
    matrix.tx = data->x;
    matrix.ty = data->y;
}

void CCBoneTransformMath::matrixToData(const CCAffineTransform& matrix, CCBaseData* data) {
    // The images of (0, 1) and (1, 0) without the translation.
    const double p1x = matrix.c, p1y = matrix.d;
    const double p2x = matrix.a, p2y = matrix.b;
    // c and d are scaleY times the sine and cosine of skewX, so atan2(d, c) is a quarter turn
    // minus skewX, which this undoes.
    data->skewX = static_cast<float>(-(std::atan2(p1y, p1x) - 1.5707964));
    data->skewY = static_cast<float>(std::atan2(p2y, p2x));
    // Lengths are never negative: a scaleX of -1 with skewY 0 comes back as scaleX 1 with skewY
    // half a turn away. Whole turns in a skew are lost too.
    data->scaleX = static_cast<float>(std::sqrt(p2x * p2x + p2y * p2y));
    data->scaleY = static_cast<float>(std::sqrt(p1x * p1x + p1y * p1y));
    data->x = matrix.tx;
    data->y = matrix.ty;
}

void CCBoneTransformMath::relativeToParent(CCBaseData* data, const CCBaseData* parentData) {
    CCAffineTransform own;
    CCAffineTransform parent;
    dataToMatrix(data, own);
    dataToMatrix(parentData, parent);
    // A degenerate parent (from a broken file) has no inverse; inverting it would fill the frame with NaN.
    const double determinant =
        static_cast<double>(parent.a) * parent.d - static_cast<double>(parent.b) * parent.c;
    if (!std::isfinite(determinant) || determinant == 0.0)
        return;
    // Applies the own transform, then undoes the parent's. For an unrotated parent at x 10 with
    // scale 2, a child at x 30 with scale 1 gets x 10 and scale 0.5.
    matrixToData(CCAffineTransformConcat(own, CCAffineTransformInvert(parent)), data);
}

// Scales are summed, not multiplied, so this reverses subtractData: 1.5 less 1.0 leaves 0.5, and
// adding 1.0 restores 1.5.
void CCBoneTransformMath::addData(CCBaseData* target, const CCBaseData* source) {
    target->x += source->x;
    target->y += source->y;
    target->skewX += source->skewX;
    target->skewY += source->skewY;
    target->scaleX += source->scaleX;
    target->scaleY += source->scaleY;
}

void CCBoneTransformMath::subtractData(CCBaseData* target, const CCBaseData* source) {
    target->x -= source->x;
    target->y -= source->y;
    target->skewX -= source->skewX;
    target->skewY -= source->skewY;
    target->scaleX -= source->scaleX;
    target->scaleY -= source->scaleY;
}

} // namespace extension
} // namespace engine
