/*
 * Moves colour and opacity one level up or down the scene graph for the cascade template. A setter
 * there takes the parent's displayed value from here, tints its own with it and hands the result
 * to the children, whose own updates carry it further while they cascade.
 */
#include "base_nodes/CCRGBACascade.h"

#include "cocoa/CCArray.h"

namespace engine {

namespace rgba {

GLubyte parentOpacity(CCNode* node) {
    CCRGBAProtocol* parent = dynamic_cast<CCRGBAProtocol*>(node->getParent());
    if (parent && parent->isCascadeOpacityEnabled()) {
        return parent->getDisplayedOpacity();
    }
    // Neutral under tint, 255 x 100 / 255.0 = 100; a node without a parent also ends here, since
    // dynamic_cast of null gives null.
    return 255;
}

ccColor3B parentColor(CCNode* node) {
    CCRGBAProtocol* parent = dynamic_cast<CCRGBAProtocol*>(node->getParent());
    if (parent && parent->isCascadeColorEnabled()) {
        return parent->getDisplayedColor();
    }
    return ccWHITE;
}

// Children that are not coloured are skipped, and with them their subtrees.
void cascadeOpacityToChildren(CCNode* node, GLubyte displayedOpacity) {
    CCArray* children = node->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (CCRGBAProtocol* item = dynamic_cast<CCRGBAProtocol*>(children->objectAtIndex(i))) {
            item->updateDisplayedOpacity(displayedOpacity);
        }
    }
}

void cascadeColorToChildren(CCNode* node, const ccColor3B& displayedColor) {
    CCArray* children = node->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (CCRGBAProtocol* item = dynamic_cast<CCRGBAProtocol*>(children->objectAtIndex(i))) {
            item->updateDisplayedColor(displayedColor);
        }
    }
}

} // namespace rgba

} // namespace engine
