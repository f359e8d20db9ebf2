/*
 * Compares geometry values: rectangle equality delegates to point and size equality, which check
 * each component through nearlyEqual.
 */
#include "cocoa/CCGeometry.h"

#include <cmath>

namespace engine {

namespace {
// The tolerance is absolute, so two distinct floats of 1 or more never match.
bool nearlyEqual(float a, float b) {
    return std::fabs(a - b) < FLT_EPSILON;
}
} // namespace

bool CCPoint::equals(const CCPoint& target) const {
    return nearlyEqual(x, target.x) && nearlyEqual(y, target.y);
}

bool CCSize::equals(const CCSize& target) const {
    return nearlyEqual(width, target.width) && nearlyEqual(height, target.height);
}

bool CCRect::equals(const CCRect& rect) const {
    return origin.equals(rect.origin) && size.equals(rect.size);
}

bool CCRect::containsPoint(const CCPoint& point) const {
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

// False only when one rectangle ends strictly before the other starts on some axis.
bool CCRect::intersectsRect(const CCRect& rect) const {
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
             rect.getMaxY() < getMinY());
}

} // namespace engine
