#ifndef ENGINE_COCOA_CCAFFINETRANSFORM_H
#define ENGINE_COCOA_CCAFFINETRANSFORM_H

#include "cocoa/CCGeometry.h"

namespace engine {

// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct CCAffineTransform {
    float a, b, c, d;
    float tx, ty;
};

inline constexpr CCAffineTransform CCAffineTransformIdentity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

CCAffineTransform __CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
inline CCAffineTransform CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    return __CCAffineTransformMake(a, b, c, d, tx, ty);
}
CCAffineTransform CCAffineTransformMakeIdentity();

// Point and size application compute in double and round once at the end.
CCPoint CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t);
CCSize CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t);
// Axis-aligned bounding box of the four transformed corners.
CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& t);

CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty);
CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy);
CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float angle);
// t1 followed by t2.
CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2);
// Exact comparison of all six fields.
bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2);
// No guard against a zero determinant: callers only invert transforms they built as invertible.
CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t);

} // namespace engine

#endif
