/*
 * 2D affine maths on six floats, mapping a point by x' = a*x + c*y + tx and y' = b*x + d*y + ty.
 * Translate, Scale and Rotate return t with the new step applied to points before t itself, while
 * Concat applies t1 first and t2 second. Arguments are never modified.
 */
#include "cocoa/CCAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

CCAffineTransform __CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    CCAffineTransform t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    t.tx = tx;
    t.ty = ty;
    return t;
}

CCAffineTransform CCAffineTransformMakeIdentity() {
    return __CCAffineTransformMake(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
}

CCPoint CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t) {
    const double x = point.x;
    const double y = point.y;
    return CCPoint(static_cast<float>(double(t.a) * x + double(t.c) * y + t.tx),
                   static_cast<float>(double(t.b) * x + double(t.d) * y + t.ty));
}

// The translation is left out because a size has no position. Results can be negative: a = -1 with
// c = 0 turns width 10 into -10.
CCSize CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t) {
    const double w = size.width;
    const double h = size.height;
    return CCSize(static_cast<float>(double(t.a) * w + double(t.c) * h),
                  static_cast<float>(double(t.b) * w + double(t.d) * h));
}

CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& t) {
    const float top = rect.getMinY();
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const float bottom = rect.getMaxY();

    // Rotation or a negative scale can make any corner the extreme one, so all four are mapped and
    // boxed. With a = -1, x from 0 to 10 becomes -10 to 0, and the width stays 10.
    const CCPoint p1 = CCPointApplyAffineTransform(CCPoint(left, top), t);
    const CCPoint p2 = CCPointApplyAffineTransform(CCPoint(right, top), t);
    const CCPoint p3 = CCPointApplyAffineTransform(CCPoint(left, bottom), t);
    const CCPoint p4 = CCPointApplyAffineTransform(CCPoint(right, bottom), t);

    const float minX = std::min({p1.x, p2.x, p3.x, p4.x});
    const float maxX = std::max({p1.x, p2.x, p3.x, p4.x});
    const float minY = std::min({p1.y, p2.y, p3.y, p4.y});
    const float maxY = std::max({p1.y, p2.y, p3.y, p4.y});
    return CCRect(minX, minY, maxX - minX, maxY - minY);
}

CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty) {
    // The offset passes through t's linear part: if t scales by 2, moving by (5, 0) adds 10 to tx.
    return __CCAffineTransformMake(t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty,
                                   t.ty + t.b * tx + t.d * ty);
}

CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy) {
    return __CCAffineTransformMake(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

// The angle is in radians; on the identity, a quarter turn takes (1, 0) to (0, 1).
CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float angle) {
    const float s = static_cast<float>(std::sin(double(angle)));
    const float k = static_cast<float>(std::cos(double(angle)));
    return __CCAffineTransformMake(t.a * k + t.c * s, t.b * k + t.d * s, t.c * k - t.a * s, t.d * k - t.b * s,
                                   t.tx, t.ty);
}

// Order matters: scaling by 2 then moving by 5 gives tx = 5, the reverse gives tx = 10.
CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2) {
    return __CCAffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                                   t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                                   t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2) {
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t) {
    // Needs a non-zero determinant, so neither scale may be 0. For a = d = 2, tx = 10, q is 0.25,
    // giving a = 0.5 and tx = -5.
    const float q = 1.0f / (t.a * t.d - t.b * t.c);
    return __CCAffineTransformMake(q * t.d, -q * t.b, -q * t.c, q * t.a, q * (t.c * t.ty - t.d * t.tx),
                                   q * (t.b * t.tx - t.a * t.ty));
}

} // namespace engine
