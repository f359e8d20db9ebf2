/*
 * Reports the parent widget's size as the layout size, or its own size without a parent.
 */
#include "widgets/ScrollInnerContainer.h"

namespace engine {
namespace ui {

ScrollInnerContainer* ScrollInnerContainer::create() {
    return createInitialised<ScrollInnerContainer>();
}

const CCSize& ScrollInnerContainer::getLayoutSize() {
    if (Widget* view = parentWidget()) {
        return view->getSize();
    }
    return m_size;
}

} // namespace ui
} // namespace engine
