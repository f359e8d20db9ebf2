#ifndef EXTENSIONS_ARMATURE_UTILS_CCARMATUREVISIT_H
#define EXTENSIONS_ARMATURE_UTILS_CCARMATUREVISIT_H

namespace engine {

class CCNode;

namespace extension {

// The visit of a node whose draw renders its children itself (armatures, the armature batch node): the
// node's transform and grid around one draw, no child visited on its own.
void visitDrawingChildren(CCNode* node);

} // namespace extension
} // namespace engine

#endif
