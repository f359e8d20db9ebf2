#ifndef EXTENSIONS_CONTROLS_CCCONTROLUTILS_H
#define EXTENSIONS_CONTROLS_CCCONTROLUTILS_H

#include "cocoa/CCGeometry.h"
#include "ccTypes.h"

namespace engine {

class CCNode;
class CCSprite;

namespace extension {

// Hue in degrees [0, 360), -1 or not-a-number when undefined; saturation and value 0 to 1.
struct HSV {
    double h = 0;
    double s = 0;
    double v = 0;
};

// Channels 0 to 1.
struct RGBA {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
};

class CCControlUtils {
public:
    // A sprite of the named cached frame placed on target, or null when there is no such frame.
    static CCSprite* addSpriteToTargetWithPosAndAnchor(const char* spriteName, CCNode* target, CCPoint pos,
                                                       CCPoint anchor);
    static HSV HSVfromRGB(RGBA value);
    static RGBA RGBfromHSV(HSV value);
    static CCRect CCRectUnion(const CCRect& rect1, const CCRect& rect2);
    // Channels x 255 truncated to bytes; a channel outside 0 to 1 is held at its bound.
    static ccColor3B colourFromRGBA(RGBA value);
};

} // namespace extension
} // namespace engine

#endif
