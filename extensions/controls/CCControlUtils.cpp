/*
 * Stateless helpers for controls: placing a sprite from a cached frame, converting colours between
 * RGB and HSV, and joining rectangles. The conversions work on doubles from 0 to 1 with the hue in
 * degrees, and colourFromRGBA is the last step, turning the result into bytes for rendering. Alpha
 * does not pass through HSV, so a colour that goes there and back returns with alpha 1.
 */
#include "extensions/controls/CCControlUtils.h"

#include <algorithm>
#include <cmath>

#include "sprite_nodes/CCSprite.h"

namespace engine {
namespace extension {

// A null name gives null and leaves the target untouched. Otherwise the target holds the sprite
// through addChild, so the returned pointer is borrowed. The target itself must not be null.
CCSprite* CCControlUtils::addSpriteToTargetWithPosAndAnchor(const char* spriteName, CCNode* target,
                                                            CCPoint pos, CCPoint anchor) {
    CCSprite* sprite = spriteName ? CCSprite::createWithSpriteFrameName(spriteName) : nullptr;
    if (!sprite) {
        return nullptr;
    }
    sprite->setPosition(pos);
    sprite->setAnchorPoint(anchor);
    target->addChild(sprite);
    return sprite;
}

HSV CCControlUtils::HSVfromRGB(RGBA value) {
    HSV out;
    const double max = std::max({value.r, value.g, value.b});
    const double min = std::min({value.r, value.g, value.b});
    const double delta = max - min;
    out.v = max;
    // Black has no saturation or hue, and leaving here avoids dividing by a max of 0.
    if (!(max > 0.0)) {
        out.s = 0.0;
        out.h = -1;
        return out;
    }
    out.s = delta / max;
    // A grey has no hue: delta is 0 and the hue comes out not-a-number.
    if (value.r >= max) {
        // The largest channel picks the third of the colour wheel and the other two give the
        // offset in it: (1, 0.5, 0) gives 0.5, which becomes 30 degrees.
        out.h = (value.g - value.b) / delta;
    } else if (value.g >= max) {
        out.h = 2.0 + (value.b - value.r) / delta;
    } else {
        out.h = 4.0 + (value.r - value.g) / delta;
    }
    out.h *= 60.0;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -30, which wraps to 330.
    if (out.h < 0.0) {
        out.h += 360.0;
    }
    return out;
}

RGBA CCControlUtils::RGBfromHSV(HSV value) {
    RGBA out;
    out.a = 1;
    if (value.s <= 0.0) {
        const double grey = std::isnan(value.h) ? value.v : 0.0;
        out.r = out.g = out.b = grey;
        return out;
    }
    double hh = value.h;
    // A hue that is not a number (a grey's) is read as 0 rather than truncated to an undefined index.
    if (hh >= 360.0 || std::isnan(hh)) {
        hh = 0.0;
    }
    hh /= 60.0;
    // The whole part picks one of six 60-degree sectors and the fraction blends inside it. Hue 330
    // with s and v at 1 gives 5.5, so i is 5, ff 0.5, p 0 and q 0.5, and the default case returns
    // (1, 0, 0.5).
    const long i = static_cast<long>(hh);
    const double ff = hh - static_cast<double>(i);
    const double p = value.v * (1.0 - value.s);
    const double q = value.v * (1.0 - (value.s * ff));
    const double t = value.v * (1.0 - (value.s * (1.0 - ff)));
    const double v = value.v;
    switch (i) {
    case 0:
        out.r = v, out.g = t, out.b = p;
        break;
    case 1:
        out.r = q, out.g = v, out.b = p;
        break;
    case 2:
        out.r = p, out.g = v, out.b = t;
        break;
    case 3:
        out.r = p, out.g = q, out.b = v;
        break;
    case 4:
        out.r = t, out.g = p, out.b = v;
        break;
    default:
        out.r = v, out.g = p, out.b = q;
        break;
    }
    return out;
}

// The smallest box around both, including any gap: (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0,
// 30, 15). An empty rectangle still counts with its origin.
CCRect CCControlUtils::CCRectUnion(const CCRect& rect1, const CCRect& rect2) {
    const float x1 = std::min(rect1.getMinX(), rect2.getMinX());
    const float y1 = std::min(rect1.getMinY(), rect2.getMinY());
    const float x2 = std::max(rect1.getMaxX(), rect2.getMaxX());
    const float y2 = std::max(rect1.getMaxY(), rect2.getMaxY());
    return CCRect(x1, y1, x2 - x1, y2 - y1);
}

namespace {
GLubyte channelByte(double value) {
    // Not-a-number fails both comparisons and reads as 0.
    if (!(value > 0.0)) {
        return 0;
    }
    // 0.5 gives 127.5, cut to 127. The upper bound is tested first because converting a double too
    // large for a byte is undefined.
    return value >= 1.0 ? 255 : static_cast<GLubyte>(value * 255.0);
}
} // namespace

ccColor3B CCControlUtils::colourFromRGBA(RGBA value) {
    return ccc3(channelByte(value.r), channelByte(value.g), channelByte(value.b));
}

} // namespace extension
} // namespace engine
