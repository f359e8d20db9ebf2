/*
 * Turns a polyline into a triangle strip in two passes. The first pushes each point half a stroke
 * to both sides along a normal chosen from its neighbours. The second walks the finished pairs in
 * order and uses ccLineIntersectParameter to find pairs that came out on opposite sides, swapping
 * them so the strip does not twist.
 */
#include "support/CCVertex.h"

#include "support/CCPointExtension.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kSharpAngle = 1.2217305f; // 70 degrees
constexpr float kFlatAngle = 2.9670596f;  // 170 degrees
} // namespace

void ccVertexLineToPolygon(const CCPoint* points, float stroke, ccVertex2F* vertices, unsigned int offset,
                           unsigned int count) {
    const unsigned int total = offset + count;
    if (total < 2) {
        return;
    }
    const float half = stroke * 0.5f;

    for (unsigned int i = offset; i < total; ++i) {
        const CCPoint p1 = points[i];
        CCPoint n;
        // The two ends have one neighbour, so their normal is square to that single segment.
        if (i == 0) {
            n = ccpPerp(ccpNormalize(ccpSub(p1, points[1])));
        } else if (i == total - 1) {
            n = ccpPerp(ccpNormalize(ccpSub(points[i - 1], p1)));
        } else {
            const CCPoint u = ccpNormalize(ccpSub(points[i + 1], p1));
            const CCPoint w = ccpNormalize(ccpSub(points[i - 1], p1));
            // Clamped: rounding can push the dot product of unit vectors past +-1.
            const float angle = std::acos(clampf(ccpDot(w, u), -1.0f, 1.0f));
            // A sharp corner gets the normal across its bisector and a moderate one the bisector
            // itself. Near 180 degrees w and u almost cancel, so the chord between the neighbours
            // gives the direction instead. For (0,0), (10,0), (10,10) the middle angle is 90
            // degrees and n is about (-0.71, 0.71).
            if (angle < kSharpAngle) {
                n = ccpPerp(ccpNormalize(ccpMidpoint(w, u)));
            } else if (angle < kFlatAngle) {
                n = ccpNormalize(ccpMidpoint(w, u));
            } else {
                n = ccpPerp(ccpNormalize(ccpSub(points[i + 1], points[i - 1])));
            }
        }
        vertices[2 * i] = vertex2(p1.x + n.x * half, p1.y + n.y * half);
        vertices[2 * i + 1] = vertex2(p1.x - n.x * half, p1.y - n.y * half);
    }

    // Swap the pair of a point whose quad with the previous pair would cross itself.
    const unsigned int start = offset > 0 ? offset - 1 : 0;
    // Starting one pair before offset ties new pairs to the strip already written. Swaps are
    // stored at once, so the next step compares against the corrected pair.
    for (unsigned int i = start; i + 1 < total; ++i) {
        const ccVertex2F p1 = vertices[2 * i];
        const ccVertex2F p2 = vertices[2 * i + 1];
        const ccVertex2F p3 = vertices[2 * i + 2];
        const ccVertex2F p4 = vertices[2 * i + 3];
        float s = 0.0f;
        const bool crossed = ccLineIntersectParameter(p1.x, p1.y, p4.x, p4.y, p2.x, p2.y, p3.x, p3.y, &s);
        if (!crossed || s < 0.0f || s > 1.0f) {
            vertices[2 * i + 2] = p4;
            vertices[2 * i + 3] = p3;
        }
    }
}

// Moves A to the origin, turns CD with AB and divides the x where CD meets the axis by |AB|.
// A(0,0), B(4,0), C(1,-1), D(1,1) gives 0.25. The result may lie outside 0..1, so callers check
// the range.
bool ccLineIntersectParameter(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx, float Dy,
                              float* T) {
    if ((Ax == Bx && Ay == By) || (Cx == Dx && Cy == Dy)) {
        return false;
    }
    Bx -= Ax;
    By -= Ay;
    Cx -= Ax;
    Cy -= Ay;
    Dx -= Ax;
    Dy -= Ay;

    const float distAB = std::sqrt(Bx * Bx + By * By);
    const float theCos = Bx / distAB;
    const float theSin = By / distAB;

    // Rotate so that AB lies on the positive x axis.
    float newX = Cx * theCos + Cy * theSin;
    Cy = Cy * theCos - Cx * theSin;
    Cx = newX;
    newX = Dx * theCos + Dy * theSin;
    Dy = Dy * theCos - Dx * theSin;
    Dx = newX;

    // Equal heights mean parallel lines, and the division below would be by zero.
    if (Cy == Dy) {
        return false;
    }
    const float t = (Dx + (Cx - Dx) * Dy / (Dy - Cy)) / distAB;
    if (T) {
        *T = t;
    }
    return true;
}

} // namespace engine
