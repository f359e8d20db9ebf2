#ifndef EXTENSIONS_WIDGETS_SCALE9WIDGET_H
#define EXTENSIONS_WIDGETS_SCALE9WIDGET_H

#include "widgets/Widget.h"

namespace engine {
namespace ui {

// Base of the leaf widgets whose images may be nine-slice sprites. While scale9 is on, the widget
// always takes its own size; switching it off brings back the ignore-size flag in force before.
class Scale9Widget : public Widget {
public:
    bool isScale9Enabled() const { return m_bScale9Enabled; }
    void ignoreContentAdaptWithSize(bool ignore) override;

protected:
    // Removes the renderer and adds an empty one of the current kind in its place.
    CCNode* replaceImageRenderer(CCNode* renderer, int zOrder);
    // After a switch of the scale9 flag: the ignore-size flag that goes with it.
    void adaptSizeToScale9();

    bool m_bScale9Enabled = false;
    bool m_bPrevIgnoreSize = true;
};

} // namespace ui
} // namespace engine

#endif
