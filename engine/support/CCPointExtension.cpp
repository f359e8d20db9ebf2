/*
 * Provides 2D vector arithmetic on points: length, direction, clamping, interpolation, rotation
 * and line intersection. Angles are in radians throughout. The functions keep no state and build
 * on one another: the angle functions normalise their inputs first, and both the segment test and
 * the intersection point take their parameters from the general line solver.
 */
#include "support/CCPointExtension.h"

#include <cfloat>

namespace engine {

float ccpLength(const CCPoint& v) {
    return std::sqrt(ccpLengthSQ(v));
}

float ccpDistance(const CCPoint& v1, const CCPoint& v2) {
    return ccpLength(ccpSub(v1, v2));
}

// A vector of length zero has no direction, so (1, 0) stands in and the division by zero is
// avoided. The angle functions therefore treat a zero vector as pointing along the x axis.
CCPoint ccpNormalize(const CCPoint& v) {
    const float length = ccpLength(v);
    if (length == 0.0f) {
        return CCPoint(1.0f, 0.0f);
    }
    return ccpMult(v, 1.0f / length);
}

CCPoint ccpForAngle(float a) {
    return CCPoint(std::cos(a), std::sin(a));
}

float ccpToAngle(const CCPoint& v) {
    return std::atan2(v.y, v.x);
}

// Bounds given in the wrong order are swapped, so clampf(5, 10, 0) works on the range 0 to 10 and
// returns 5.
float clampf(float value, float min_inclusive, float max_inclusive) {
    if (min_inclusive > max_inclusive) {
        const float swapped = min_inclusive;
        min_inclusive = max_inclusive;
        max_inclusive = swapped;
    }
    return value < min_inclusive ? min_inclusive : value < max_inclusive ? value : max_inclusive;
}

CCPoint ccpClamp(const CCPoint& p, const CCPoint& min_inclusive, const CCPoint& max_inclusive) {
    return CCPoint(clampf(p.x, min_inclusive.x, max_inclusive.x),
                   clampf(p.y, min_inclusive.y, max_inclusive.y));
}

CCPoint ccpFromSize(const CCSize& s) {
    return CCPoint(s.width, s.height);
}

// Alpha 0 gives a and 1 gives b. Alpha is not clamped, so values outside that range extrapolate
// along the line.
CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha) {
    return ccpAdd(ccpMult(a, 1.0f - alpha), ccpMult(b, alpha));
}

// Each axis is compared on its own with inclusive limits, so the tolerance is a square around a,
// not a circle.
bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance) {
    return a.x - variance <= b.x && b.x <= a.x + variance && a.y - variance <= b.y && b.y <= a.y + variance;
}

CCPoint ccpCompMult(const CCPoint& a, const CCPoint& b) {
    return CCPoint(a.x * b.x, a.y * b.y);
}

// The cross product gives the sign and the dot product the quadrant: from (1, 0) to (0, 1) is
// atan2(1, 0), a positive quarter turn, and the reverse is negative.
float ccpAngleSigned(const CCPoint& a, const CCPoint& b) {
    const CCPoint a2 = ccpNormalize(a);
    const CCPoint b2 = ccpNormalize(b);
    const float angle = std::atan2(a2.x * b2.y - a2.y * b2.x, ccpDot(a2, b2));
    if (std::fabs(angle) < FLT_EPSILON) {
        return 0.0f;
    }
    return angle;
}

float ccpAngle(const CCPoint& a, const CCPoint& b) {
    // Rounding can push the dot product of two unit vectors just past +-1, where acos has no value.
    const float dot = clampf(ccpDot(ccpNormalize(a), ccpNormalize(b)), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    if (std::fabs(angle) < FLT_EPSILON) {
        return 0.0f;
    }
    return angle;
}

// Rotates about the pivot by moving it to the origin and back. With v (2, 1), pivot (1, 1) and a
// quarter turn, the offset (1, 0) becomes (0, 1) and the result is (1, 2).
CCPoint ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle) {
    const CCPoint r = ccpSub(v, pivot);
    const float cosa = std::cos(angle);
    const float sina = std::sin(angle);
    return ccpAdd(CCPoint(r.x * cosa - r.y * sina, r.x * sina + r.y * cosa), pivot);
}

// Solves A + s(B - A) = C + t(D - C). For A (0, 0), B (2, 0), C (1, -1), D (1, 1), denom is 4 and
// both numerators are 2, so s and t are 0.5 and the lines meet at (1, 0).
bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D, float* S,
                      float* T) {
    // Two equal points define no line; S and T are left unwritten in this case.
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) {
        return false;
    }
    const float BAx = B.x - A.x;
    const float BAy = B.y - A.y;
    const float DCx = D.x - C.x;
    const float DCy = D.y - C.y;
    const float ACx = A.x - C.x;
    const float ACy = A.y - C.y;

    const float denom = DCy * BAx - DCx * BAy;
    float s = DCx * ACy - DCy * ACx;
    float t = BAx * ACy - BAy * ACx;

    if (denom == 0.0f) {
        if (S) {
            *S = s;
        }
        if (T) {
            *T = t;
        }
        // Parallel: they meet only when they are the same line.
        return s == 0.0f || t == 0.0f;
    }
    s /= denom;
    t /= denom;
    if (S) {
        *S = s;
    }
    if (T) {
        *T = t;
    }
    return true;
}

bool ccpSegmentIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D) {
    float s = 0.0f;
    float t = 0.0f;
    return ccpLineIntersect(A, B, C, D, &s, &t) && s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
}

// The lines are treated as endless, so the point may lie outside both segments. Lines that do not
// meet give the zero point.
CCPoint ccpIntersectPoint(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D) {
    float s = 0.0f;
    float t = 0.0f;
    if (ccpLineIntersect(A, B, C, D, &s, &t)) {
        return CCPoint(A.x + s * (B.x - A.x), A.y + s * (B.y - A.y));
    }
    return CCPointZero;
}

} // namespace engine
