#ifndef EXTENSIONS_ARMATURE_UTILS_CCBONETRANSFORMMATH_H
#define EXTENSIONS_ARMATURE_UTILS_CCBONETRANSFORMMATH_H

#include "cocoa/CCAffineTransform.h"

namespace engine {
namespace extension {

class CCBaseData;

// Conversions between armature transform values and affine transforms. Stateless, so the loader
// thread and the bones may use them at the same time.
class CCBoneTransformMath {
public:
    static void dataToMatrix(const CCBaseData* data, CCAffineTransform& matrix);
    static void matrixToData(const CCAffineTransform& matrix, CCBaseData* data);
    // Rewrites data relative to parentData. A parent whose matrix cannot be inverted leaves data as it was.
    static void relativeToParent(CCBaseData* data, const CCBaseData* parentData);
    static void addData(CCBaseData* target, const CCBaseData* source);
    static void subtractData(CCBaseData* target, const CCBaseData* source);
};

} // namespace extension
} // namespace engine

#endif
