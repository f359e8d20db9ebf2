/*
 * Keeps the ignore-size flag in step with the scale9 flag: a request to ignore the size is dropped
 * while scale9 is on, and accepted ones are remembered for the return.
 */
#include "widgets/Scale9Widget.h"

#include "widgets/ImageRenderer.h"

namespace engine {
namespace ui {

void Scale9Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (m_bScale9Enabled && ignore) {
        return;
    }
    Widget::ignoreContentAdaptWithSize(ignore);
    m_bPrevIgnoreSize = ignore;
}

CCNode* Scale9Widget::replaceImageRenderer(CCNode* renderer, int zOrder) {
    CCNode::removeChild(renderer, true);
    CCNode* replacement = newImageRenderer(m_bScale9Enabled);
    CCNode::addChild(replacement, zOrder, -1);
    return replacement;
}

void Scale9Widget::adaptSizeToScale9() {
    if (m_bScale9Enabled) {
        const bool ignoreSize = m_bIgnoreSize;
        ignoreContentAdaptWithSize(false);
        // Set after the call above, which has just written false here.
        m_bPrevIgnoreSize = ignoreSize;
    } else {
        ignoreContentAdaptWithSize(m_bPrevIgnoreSize);
    }
}

} // namespace ui
} // namespace engine
