#ifndef EXTENSIONS_WIDGETS_UISCROLLINTERFACE_H
#define EXTENSIONS_WIDGETS_UISCROLLINTERFACE_H

#include "cocoa/CCGeometry.h"

namespace engine {
namespace ui {

class Widget;

// What a touched child's container offers to scroll with the touch: the container's own press, move
// and release, and the watch over a child's touch (phase 0 began, 1 moved, 2 ended, 3 cancelled)
// through which it takes the touch over. Points are world points.
class UIScrollInterface {
public:
    virtual ~UIScrollInterface() = default;

    virtual void handlePress(const CCPoint& touchPoint) = 0;
    virtual void handleMove(const CCPoint& touchPoint) = 0;
    virtual void handleRelease(const CCPoint& touchPoint) = 0;
    virtual void interceptChildTouch(int handleState, Widget* sender, const CCPoint& touchPoint) = 0;
};

} // namespace ui
} // namespace engine

#endif
