#include "armature/utils/CCArmatureVisit.h"

#include "base_nodes/CCNode.h"
#include "effects/CCGrid.h"
#include "kazmath/GL/matrix.h"

namespace engine {
namespace extension {

void visitDrawingChildren(CCNode* node) {
    if (!node->isVisible()) {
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
    grid = node->getGrid();
    if (grid && grid->isActive()) {
        grid->afterDraw(node);
    }
    kmGLPopMatrix();
}

} // namespace extension
} // namespace engine
