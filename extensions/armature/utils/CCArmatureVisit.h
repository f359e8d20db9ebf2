#ifndef EXTENSIONS_ARMATURE_UTILS_CCARMATUREVISIT_H
#define EXTENSIONS_ARMATURE_UTILS_CCARMATUREVISIT_H

namespace engine {

class CCDictionary;
class CCNode;
class CCTexture2D;
class CCTextureAtlas;

namespace extension {

// The visit of a node whose draw renders its children itself (armatures, the armature batch node): the
// node's transform and grid around one draw, no child visited on its own.
void visitDrawingChildren(CCNode* node);

// The atlas of one texture in a drawing node's atlases (keyed by the GL name), made with room for 4
// quads on first use; null for no texture.
CCTextureAtlas* atlasForTexture(CCDictionary* atlases, CCTexture2D* texture);

} // namespace extension
} // namespace engine

#endif
