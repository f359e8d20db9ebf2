#ifndef EXTENSIONS_WIDGETS_SCROLLINNERCONTAINER_H
#define EXTENSIONS_WIDGETS_SCROLLINNERCONTAINER_H

#include "widgets/Layout.h"

namespace engine {
namespace ui {

// The moving content of a scroll view. Its children measure their percentages against the visible
// area, the scroll view's size, and not against the larger container.
class ScrollInnerContainer : public Layout {
public:
    static ScrollInnerContainer* create();
    const CCSize& getLayoutSize() override;
};

} // namespace ui
} // namespace engine

#endif
