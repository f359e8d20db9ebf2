/*
 * Draws points, lines, polygons and curves straight from client memory, keeping no geometry
 * between calls. Shapes are reduced to an array of points and passed to drawVertices, which
 * fetches the program on demand, sets the uniforms and issues one GL call. The curve functions
 * first compute their points into a temporary array and free it after the draw. The program, its
 * uniform locations, the colour and the point size are process-wide statics, so a colour set by
 * one caller stays in force for the next.
 */
#include "draw_nodes/CCDrawingPrimitives.h"

#include <climits>
#include <cmath>
#include <new>
#include <type_traits>

#include "CCDirector.h"
#include "actions/CCActionCatmullRom.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

namespace engine {

// Point arrays go to GL as tightly packed pairs of floats.
static_assert(sizeof(CCPoint) == 2 * sizeof(GLfloat) && std::is_standard_layout_v<CCPoint>,
              "CCPoint must be two packed floats");

namespace {

// True exactly while s_shader holds a retained program; ccDrawInit and ccDrawFree change the two
// together, along with the uniform locations.
bool s_initialized = false;
CCGLProgram* s_shader = nullptr;
GLint s_colorLocation = -1;
GLint s_pointSizeLocation = -1;
ccColor4F s_color = {1.0f, 1.0f, 1.0f, 1.0f};
// Already in pixels: ccPointSize applies the content scale factor before storing.
GLfloat s_pointSize = 1.0f;

// Largest vertex count one draw call takes.
constexpr size_t kMaxVertices = static_cast<size_t>(INT_MAX);

// One GL draw of count vertices (none for 0) (pairs of floats) in the given colour; the point size only for
// points.
void drawVertices(GLenum mode, const void* vertices, size_t count, const ccColor4F& color,
                  bool withPointSize) {
    ccDrawInit();
    // A null program means the fetch failed, and the shape is skipped. Callers that accept a point
    // array turn null into a count of 0, so that case stops here too. The upper limit keeps the
    // cast to GLsizei below exact.
    if (!s_shader || count == 0 || count > kMaxVertices) {
        return;
    }
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
    s_shader->use();
    s_shader->setUniformsForBuiltins();
    s_shader->setUniformLocationWith4fv(s_colorLocation, &color.r, 1);
    if (withPointSize) {
        s_shader->setUniformLocationWith1f(s_pointSizeLocation, s_pointSize);
    }
    // Client-side array: no buffer object may be bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Stride 0 means tightly packed pairs, which the assertion on CCPoint guarantees. GL reads the
    // memory during glDrawArrays, so callers may pass stack arrays or delete theirs right after
    // the return.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    ++ccDrawCallCount;
}

// Room for count vertices, or null (then nothing is drawn).
CCPoint* newVertices(size_t count) {
    if (count > kMaxVertices) {
        return nullptr;
    }
    return new (std::nothrow) CCPoint[count];
}

} // namespace

void ccDrawInit() {
    if (s_initialized) {
        return;
    }
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
    if (!program) {
        // s_initialized stays false, so the next drawing call tries the fetch again.
        return;
    }
    s_shader = program;
    // This reference keeps the program alive until ccDrawFree, even if the cache lets go of it
    // sooner.
    s_shader->retain();
    s_colorLocation = s_shader->getUniformLocationForName("u_color");
    s_pointSizeLocation = s_shader->getUniformLocationForName("u_pointSize");
    s_initialized = true;
}

void ccDrawFree() {
    if (s_shader) {
        s_shader->release();
        s_shader = nullptr;
    }
    // Colour and point size are left alone and apply again once the program is fetched anew.
    s_colorLocation = -1;
    s_pointSizeLocation = -1;
    s_initialized = false;
}

void ccDrawPoint(const CCPoint& point) {
    const CCPoint vertex = point;
    drawVertices(GL_POINTS, &vertex, 1, s_color, true);
}

void ccDrawPoints(const CCPoint* points, unsigned int numberOfPoints) {
    if (!points) {
        numberOfPoints = 0;
    }
    drawVertices(GL_POINTS, points, numberOfPoints, s_color, true);
}

void ccDrawLine(const CCPoint& origin, const CCPoint& destination) {
    const CCPoint vertices[2] = {origin, destination};
    drawVertices(GL_LINES, vertices, 2, s_color, false);
}

void ccDrawRect(CCPoint origin, CCPoint destination) {
    // These are four separate draws, so ccDrawCallCount rises by 4; a closed ccDrawPoly of the
    // same corners costs 1.
    ccDrawLine(CCPoint(origin.x, origin.y), CCPoint(destination.x, origin.y));
    ccDrawLine(CCPoint(destination.x, origin.y), CCPoint(destination.x, destination.y));
    ccDrawLine(CCPoint(destination.x, destination.y), CCPoint(origin.x, destination.y));
    ccDrawLine(CCPoint(origin.x, destination.y), CCPoint(origin.x, origin.y));
}

void ccDrawPoly(const CCPoint* vertices, unsigned int numOfVertices, bool closePolygon) {
    if (!vertices) {
        numOfVertices = 0;
    }
    drawVertices(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, numOfVertices, s_color, false);
}

void ccDrawSolidPoly(const CCPoint* poli, unsigned int numberOfPoints, ccColor4F color) {
    if (!poli) {
        numberOfPoints = 0;
    }
    // The triangles fan out from poli[0], which fills a convex outline; with fewer than 3 points
    // there is no triangle to show.
    drawVertices(GL_TRIANGLE_FAN, poli, numberOfPoints, color, false);
}

void ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color) {
    // The corners must go round the rectangle in order, because the fan joins neighbouring points;
    // swapping two neighbours would make the shape cross itself.
    const CCPoint vertices[4] = {origin, CCPoint(destination.x, origin.y), destination,
                                 CCPoint(origin.x, destination.y)};
    ccDrawSolidPoly(vertices, 4, color);
}

void ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments,
                  bool drawLineToCenter, float scaleX, float scaleY) {
    if (segments == 0) {
        return;
    }
    const size_t n = segments;
    // Room for n + 1 points on the rim and one for the centre. The sum is made in size_t, so where
    // that has 64 bits the largest segment count does not wrap.
    CCPoint* vertices = newVertices(n + 2);
    if (!vertices) {
        return;
    }
    const float coef = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
    // Runs up to and including n, so the last point comes back to the first and closes the strip.
    // With 4 segments the angles are 0, 90, 180, 270 and 360 degrees, each turned by angle.
    for (size_t i = 0; i <= n; ++i) {
        const float rads = static_cast<float>(i) * coef;
        vertices[i].x = radius * cosf(rads + angle) * scaleX + center.x;
        vertices[i].y = radius * sinf(rads + angle) * scaleY + center.y;
    }
    vertices[n + 1] = center;
    // The centre is stored in any case and the count decides whether it is drawn: with it, the
    // strip ends in a line from the starting point to the centre.
    drawVertices(GL_LINE_STRIP, vertices, drawLineToCenter ? n + 2 : n + 1, s_color, false);
    delete[] vertices;
}

namespace {

// A curve of `segments` straight pieces: point(t) for t = 0, 1/segments, ... and then destination.
template <class PointAt> void drawCurve(unsigned int segments, const CCPoint& destination, PointAt point) {
    if (segments == 0) {
        return;
    }
    const size_t n = segments;
    CCPoint* vertices = newVertices(n + 1);
    if (!vertices) {
        return;
    }
    const float step = 1.0f / static_cast<float>(segments);
    float t = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        vertices[i] = point(t);
        t += step;
    }
    // The end point is set directly instead of computed, so rounding gathered in t cannot leave a
    // gap before destination. With 4 segments t takes 0, 0.25, 0.5 and 0.75.
    vertices[n] = destination;
    drawVertices(GL_LINE_STRIP, vertices, n + 1, s_color, false);
    delete[] vertices;
}

} // namespace

void ccDrawQuadBezier(const CCPoint& origin, const CCPoint& control, const CCPoint& destination,
                      unsigned int segments) {
    // The weights u², 2ut and t² add up to 1; at t = 0.5 they are 0.25, 0.5 and 0.25.
    drawCurve(segments, destination, [&](float t) {
        const float u = 1.0f - t;
        return CCPoint(u * u * origin.x + 2.0f * u * t * control.x + t * t * destination.x,
                       u * u * origin.y + 2.0f * u * t * control.y + t * t * destination.y);
    });
}

void ccDrawCubicBezier(const CCPoint& origin, const CCPoint& control1, const CCPoint& control2,
                       const CCPoint& destination, unsigned int segments) {
    // The four weights again add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    drawCurve(segments, destination, [&](float t) {
        const float u = 1.0f - t;
        const float b0 = powf(u, 3.0f);
        const float b1 = 3.0f * u * u * t;
        const float b2 = 3.0f * u * t * t;
        const float b3 = t * t * t;
        return CCPoint(b0 * origin.x + b1 * control1.x + b2 * control2.x + b3 * destination.x,
                       b0 * origin.y + b1 * control1.y + b2 * control2.y + b3 * destination.y);
    });
}

void ccDrawCardinalSpline(CCPointArray* config, float tension, unsigned int segments) {
    // The point lookup has nothing to give from an empty array.
    if (!config || config->count() == 0 || segments == 0) {
        return;
    }
    const size_t n = segments;
    CCPoint* vertices = newVertices(n + 1);
    if (!vertices) {
        return;
    }
    // The whole range 0..1 is split into one stretch per control point. With 4 points deltaT is
    // 0.25, so dt = 0.375 falls into stretch p = 1 at lt = (0.375 - 0.25) / 0.25 = 0.5.
    const float deltaT = 1.0f / static_cast<float>(config->count());
    for (size_t i = 0; i <= n; ++i) {
        const float dt = static_cast<float>(i) / static_cast<float>(segments);
        unsigned int p;
        float lt;
        // The very end would otherwise give p = count, one past the last stretch; it is taken as
        // the end of stretch count - 1.
        if (dt == 1.0f) {
            p = config->count() - 1;
            lt = 1.0f;
        } else {
            p = static_cast<unsigned int>(dt / deltaT);
            lt = (dt - deltaT * static_cast<float>(p)) / deltaT;
        }
        // p - 1 wraps for the first segment, and the clamped lookup turns it into the last point.
        CCPoint pp0 = config->getControlPointAtIndex(p - 1);
        CCPoint pp1 = config->getControlPointAtIndex(p);
        // Near the end p + 1 and p + 2 pass the last index and rely on the same clamping, which
        // yields the last point again.
        CCPoint pp2 = config->getControlPointAtIndex(p + 1);
        CCPoint pp3 = config->getControlPointAtIndex(p + 2);
        vertices[i] = ccCardinalSplineAt(pp0, pp1, pp2, pp3, tension, lt);
    }
    drawVertices(GL_LINE_STRIP, vertices, n + 1, s_color, false);
    delete[] vertices;
}

void ccDrawCatmullRom(CCPointArray* arrayOfControlPoints, unsigned int segments) {
    ccDrawCardinalSpline(arrayOfControlPoints, 0.5f, segments);
}

void ccDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    s_color = ccColor4F{r, g, b, a};
}

void ccDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    s_color = ccColor4F{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void ccPointSize(GLfloat pointSize) {
    // The factor is applied now, not at draw time: size 4 at factor 2 stores 8, and a later change
    // of the factor does not alter it.
    s_pointSize = pointSize * CCDirector::sharedDirector()->getContentScaleFactor();
}

ccColor4F ccDrawGetColor() {
    return s_color;
}

GLfloat ccDrawGetPointSize() {
    return s_pointSize;
}

} // namespace engine
