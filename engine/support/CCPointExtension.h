#ifndef ENGINE_SUPPORT_CCPOINTEXTENSION_H
#define ENGINE_SUPPORT_CCPOINTEXTENSION_H

#include "cocoa/CCGeometry.h"

#include <cmath>

namespace engine {

// Free point helpers. Angles are in radians.

inline CCPoint ccpNeg(const CCPoint& v) {
    return CCPoint(-v.x, -v.y);
}
inline CCPoint ccpAdd(const CCPoint& v1, const CCPoint& v2) {
    return CCPoint(v1.x + v2.x, v1.y + v2.y);
}
inline CCPoint ccpSub(const CCPoint& v1, const CCPoint& v2) {
    return CCPoint(v1.x - v2.x, v1.y - v2.y);
}
inline CCPoint ccpMult(const CCPoint& v, float s) {
    return CCPoint(v.x * s, v.y * s);
}
inline CCPoint ccpMidpoint(const CCPoint& v1, const CCPoint& v2) {
    return ccpMult(ccpAdd(v1, v2), 0.5f);
}
inline float ccpDot(const CCPoint& v1, const CCPoint& v2) {
    return v1.x * v2.x + v1.y * v2.y;
}
inline float ccpCross(const CCPoint& v1, const CCPoint& v2) {
    return v1.x * v2.y - v1.y * v2.x;
}
inline CCPoint ccpPerp(const CCPoint& v) {
    return CCPoint(-v.y, v.x);
}
inline CCPoint ccpRPerp(const CCPoint& v) {
    return CCPoint(v.y, -v.x);
}
inline CCPoint ccpProject(const CCPoint& v1, const CCPoint& v2) {
    return ccpMult(v2, ccpDot(v1, v2) / ccpDot(v2, v2));
}
inline CCPoint ccpRotate(const CCPoint& v1, const CCPoint& v2) {
    return CCPoint(v1.x * v2.x - v1.y * v2.y, v1.x * v2.y + v1.y * v2.x);
}
inline CCPoint ccpUnrotate(const CCPoint& v1, const CCPoint& v2) {
    return CCPoint(v1.x * v2.x + v1.y * v2.y, v1.y * v2.x - v1.x * v2.y);
}
inline float ccpLengthSQ(const CCPoint& v) {
    return ccpDot(v, v);
}
inline float ccpDistanceSQ(const CCPoint& p1, const CCPoint& p2) {
    return ccpLengthSQ(ccpSub(p1, p2));
}

float ccpLength(const CCPoint& v);
float ccpDistance(const CCPoint& v1, const CCPoint& v2);
// A zero vector normalises to (1, 0).
CCPoint ccpNormalize(const CCPoint& v);
CCPoint ccpForAngle(float a);
float ccpToAngle(const CCPoint& v);

// The bounds may come in either order.
float clampf(float value, float min_inclusive, float max_inclusive);
CCPoint ccpClamp(const CCPoint& p, const CCPoint& min_inclusive, const CCPoint& max_inclusive);
CCPoint ccpFromSize(const CCSize& s);
CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha);
// Inclusive on both sides.
bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance);
CCPoint ccpCompMult(const CCPoint& a, const CCPoint& b);
// Signed angle from a to b; exactly 0 below the single-precision epsilon.
float ccpAngleSigned(const CCPoint& a, const CCPoint& b);
// Unsigned angle between a and b; exactly 0 below the single-precision epsilon.
float ccpAngle(const CCPoint& a, const CCPoint& b);
CCPoint ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle);

// Lines AB and CD. On success the crossing is A + S·(B - A) = C + T·(D - C); for coincident lines S and T
// are left unscaled. Fails with S and T untouched when A == B or C == D. S or T may be null.
bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D, float* S,
                      float* T);
// Closed segments: touching at an endpoint counts.
bool ccpSegmentIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D);
// CCPointZero when the lines do not meet.
CCPoint ccpIntersectPoint(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D);

} // namespace engine

#endif
