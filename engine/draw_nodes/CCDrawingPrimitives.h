#ifndef ENGINE_DRAW_NODES_CCDRAWINGPRIMITIVES_H
#define ENGINE_DRAW_NODES_CCDRAWINGPRIMITIVES_H

// Immediate drawing of untextured shapes, meant for a node's draw: each call is one GL draw call (none for
// an empty shape) in the process-wide draw colour, through the current matrices. Main thread only.

#include "ccTypes.h"
#include "cocoa/CCGeometry.h"

namespace engine {

class CCPointArray;

// Fetches the uniform-colour program once; every drawing call runs it first.
void ccDrawInit();
// Releases the program; the next drawing call fetches it again.
void ccDrawFree();

void ccDrawPoint(const CCPoint& point);
void ccDrawPoints(const CCPoint* points, unsigned int numberOfPoints);
void ccDrawLine(const CCPoint& origin, const CCPoint& destination);
// The outline of the axis-aligned rectangle with these opposite corners, as four lines.
void ccDrawRect(CCPoint origin, CCPoint destination);
void ccDrawPoly(const CCPoint* vertices, unsigned int numOfVertices, bool closePolygon);
// Filled in the given colour, which does not become the draw colour.
void ccDrawSolidPoly(const CCPoint* poli, unsigned int numberOfPoints, ccColor4F color);
void ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color);

// The curves draw nothing for 0 segments or for more than a GL draw can take.
// Angle in radians; the scales stretch the radius along each axis.
void ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments,
                  bool drawLineToCenter, float scaleX = 1.0f, float scaleY = 1.0f);
void ccDrawQuadBezier(const CCPoint& origin, const CCPoint& control, const CCPoint& destination,
                      unsigned int segments);
void ccDrawCubicBezier(const CCPoint& origin, const CCPoint& control1, const CCPoint& control2,
                       const CCPoint& destination, unsigned int segments);
// Nothing for a null or empty array.
void ccDrawCardinalSpline(CCPointArray* config, float tension, unsigned int segments);
void ccDrawCatmullRom(CCPointArray* arrayOfControlPoints, unsigned int segments);

void ccDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
// Each component / 255.
void ccDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
// In points: the size in pixels is size times the content scale factor.
void ccPointSize(GLfloat pointSize);

// The current draw colour and point size (in pixels).
ccColor4F ccDrawGetColor();
GLfloat ccDrawGetPointSize();

} // namespace engine

#endif
