#ifndef ENGINE_SUPPORT_CCVERTEX_H
#define ENGINE_SUPPORT_CCVERTEX_H

#include "ccTypes.h"
#include "cocoa/CCGeometry.h"

namespace engine {

// Expands the polyline points[0 .. offset + count) into a triangle strip of two vertices per point, stroke
// wide. Only the vertices of points offset .. offset + count - 1 are written; earlier points are read as
// neighbours and their vertices take part in untwisting the strip.
void ccVertexLineToPolygon(const CCPoint* points, float stroke, ccVertex2F* vertices, unsigned int offset,
                           unsigned int count);

// Where line CD crosses line AB, as a fraction of |AB| from A. False when either line is a single point or
// the lines are parallel.
bool ccLineIntersectParameter(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx, float Dy,
                              float* T);

} // namespace engine

#endif
