/*
 * Hands out a bare renderer and lets the opacity passed down replace the node's own outright.
 */
#include "widgets/UICCLabelAtlas.h"

namespace engine {
namespace ui {

UICCLabelAtlas* UICCLabelAtlas::create() {
    auto* renderer = new UICCLabelAtlas();
    renderer->autorelease();
    return renderer;
}

void UICCLabelAtlas::updateDisplayedOpacity(GLubyte parentOpacity) {
    CCAtlasNode::setOpacity(parentOpacity);
}

} // namespace ui
} // namespace engine
