/*
 * Draws a node that renders its own children, and finds or makes the texture atlases such a node
 * draws with.
 */
#include "armature/utils/CCArmatureVisit.h"

#include "base_nodes/CCNode.h"
#include "cocoa/CCDictionary.h"
#include "effects/CCGrid.h"
#include "kazmath/GL/matrix.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

namespace engine {
namespace extension {

void visitDrawingChildren(CCNode* node) {
    if (!node->isVisible()) {
        // Leaves before the matrix push, so push and pop stay paired.
        return;
    }
    kmGLPushMatrix();
    CCGridBase* grid = node->getGrid();
    if (grid && grid->isActive()) {
        grid->beforeDraw();
    }
    node->transform();
    node->sortAllChildren();
    node->draw();
    node->setOrderOfArrival(0);
    // Fetched again because draw may have changed the grid.
    grid = node->getGrid();
    if (grid && grid->isActive()) {
        grid->afterDraw(node);
    }
    kmGLPopMatrix();
}

CCTextureAtlas* atlasForTexture(CCDictionary* atlases, CCTexture2D* texture) {
    if (!texture) {
        return nullptr;
    }
    const int key = static_cast<int>(texture->getName());
    CCTextureAtlas* atlas = static_cast<CCTextureAtlas*>(atlases->objectForKey(key));
    if (!atlas) {
        atlas = CCTextureAtlas::createWithTexture(texture, 4);
        if (atlas) {
            // The dictionary keeps the new atlas for later calls. When creation fails nothing is
            // stored, so the next call tries again.
            atlases->setObject(atlas, key);
        }
    }
    return atlas;
}

} // namespace extension
} // namespace engine
