/*
 * Either reads the renderer's size into the widget or scales the renderer to it, each axis by
 * itself: content of 50 by 20 in a size of 100 by 100 gets scales 2 and 5.
 */
#include "widgets/RendererFit.h"

#include "base_nodes/CCNode.h"

namespace engine {
namespace ui {

bool fitRendererToSize(CCNode* renderer, bool ignoreSize, CCSize* size) {
    const CCSize& content = renderer->getContentSize();
    if (ignoreSize) {
        renderer->setScale(1.0f);
        *size = content;
        return false;
    }
    if (content.width <= 0.0f || content.height <= 0.0f) {
        renderer->setScale(1.0f);
        return false;
    }
    renderer->setScaleX(size->width / content.width);
    renderer->setScaleY(size->height / content.height);
    return true;
}

} // namespace ui
} // namespace engine
