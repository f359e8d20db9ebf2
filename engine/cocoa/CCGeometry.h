/*
 * Supplies points, sizes and rectangles as copyable value types, a rectangle being one point plus
 * one size. Its edges and centres are computed from origin and size on every call, so the public
 * members can be changed directly without leaving a stale edge behind. The free functions are
 * shorthands for the constructors.
 */
#ifndef ENGINE_COCOA_CCGEOMETRY_H
#define ENGINE_COCOA_CCGEOMETRY_H

#include <cfloat>

namespace engine {

// Plain 2D values in points. Comparisons use the single-precision epsilon as a strict bound.

class CCPoint {
public:
    float x;
    float y;

    constexpr CCPoint() : x(0.0f), y(0.0f) {}
    constexpr CCPoint(float px, float py) : x(px), y(py) {}
    constexpr CCPoint(const CCPoint& other) = default;
    CCPoint& operator=(const CCPoint& other) = default;

    void setPoint(float px, float py) {
        x = px;
        y = py;
    }

    CCPoint operator+(const CCPoint& right) const { return CCPoint(x + right.x, y + right.y); }
    CCPoint operator-(const CCPoint& right) const { return CCPoint(x - right.x, y - right.y); }
    CCPoint operator-() const { return CCPoint(-x, -y); }
    CCPoint operator*(float a) const { return CCPoint(x * a, y * a); }
    // A zero divisor is not screened out: a nonzero component becomes infinite, and 0 / 0 becomes
    // NaN.
    CCPoint operator/(float a) const { return CCPoint(x / a, y / a); }

    bool equals(const CCPoint& target) const;
};

class CCSize {
public:
    float width;
    float height;

    constexpr CCSize() : width(0.0f), height(0.0f) {}
    constexpr CCSize(float w, float h) : width(w), height(h) {}
    constexpr CCSize(const CCSize& other) = default;
    CCSize& operator=(const CCSize& other) = default;

    void setSize(float w, float h) {
        width = w;
        height = h;
    }

    bool equals(const CCSize& target) const;
};

// Negative sizes are kept as given; nothing normalises them.
class CCRect {
public:
    CCPoint origin;
    CCSize size;

    // Origin and size zero themselves through their own default constructors.
    constexpr CCRect() {}
    constexpr CCRect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    constexpr CCRect(const CCRect& other) = default;
    CCRect& operator=(const CCRect& other) = default;

    void setRect(float x, float y, float width, float height) {
        origin.setPoint(x, y);
        size.setSize(width, height);
    }

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    // Lies left of getMinX when the width is negative: x 10 with width -4 gives 6, and
    // containsPoint then accepts no point at all.
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    bool equals(const CCRect& rect) const;
    // Edges are inside.
    bool containsPoint(const CCPoint& point) const;
    // Rectangles that only touch intersect.
    bool intersectsRect(const CCRect& rect) const;
};

// Constant-initialised, so these can be read even from the static initialisers of other source
// files; being inline, each is one object shared by the whole program.
inline constexpr CCPoint CCPointZero(0.0f, 0.0f);
inline constexpr CCSize CCSizeZero(0.0f, 0.0f);
inline constexpr CCRect CCRectZero(0.0f, 0.0f, 0.0f, 0.0f);

inline CCPoint CCPointMake(float x, float y) {
    return CCPoint(x, y);
}
inline CCPoint ccp(float x, float y) {
    return CCPoint(x, y);
}
inline CCSize CCSizeMake(float width, float height) {
    return CCSize(width, height);
}
inline CCRect CCRectMake(float x, float y, float width, float height) {
    return CCRect(x, y, width, height);
}

} // namespace engine

#endif
