#ifndef SCRIPTING_BINDINGS_ENGINE_DRAW_NODES_DRAW_PRIMITIVES_SUPPORT_H
#define SCRIPTING_BINDINGS_ENGINE_DRAW_NODES_DRAW_PRIMITIVES_SUPPORT_H

// What the drawing-function bindings need beside the shared conversions.

#include <algorithm>

#include "actions/CCActionCatmullRom.h"
#include "tolua/tolua_conversions.h"
#include "draw_nodes/CCDrawingPrimitives.h"

// A script hands over one CCPoint record where the engine reads an array of count points: the count is
// cut to the one point the record holds (none for nil), so the engine never reads past it.
inline unsigned int toluafix_recordPointCount(const engine::CCPoint* points, unsigned int count) {
    return points ? std::min(count, 1u) : 0u;
}

inline void toluafix_ccDrawPoints(const engine::CCPoint* points, unsigned int numberOfPoints) {
    engine::ccDrawPoints(points, toluafix_recordPointCount(points, numberOfPoints));
}

inline void toluafix_ccDrawPoly(const engine::CCPoint* vertices, unsigned int numOfVertices,
                                bool closePolygon) {
    engine::ccDrawPoly(vertices, toluafix_recordPointCount(vertices, numOfVertices), closePolygon);
}

inline void toluafix_ccDrawSolidPoly(const engine::CCPoint* poli, unsigned int numberOfPoints,
                                     engine::ccColor4F color) {
    engine::ccDrawSolidPoly(poli, toluafix_recordPointCount(poli, numberOfPoints), color);
}

#endif
