#ifndef EXTENSIONS_WIDGETS_IMAGERENDERER_H
#define EXTENSIONS_WIDGETS_IMAGERENDERER_H

#include "cocoa/CCGeometry.h"

namespace engine {

class CCNode;

namespace ui {

// The image renderers of the leaf widgets are plain sprites or, with scale9 on, nine-slice sprites.
// These helpers treat both kinds alike.

// An empty renderer of the kind, autoreleased.
CCNode* newImageRenderer(bool scale9);

// Re-initialises the renderer from an image file (UI_TEX_TYPE_LOCAL) or a cached sprite frame
// (UI_TEX_TYPE_PLIST). True only when the renderer got a texture; on failure it is left as it was.
bool loadImageRenderer(CCNode* renderer, const char* name, int type);

// Stretches a renderer so that an image of textureSize covers size. An image without area keeps
// scale 1 and false is returned.
bool stretchRenderer(CCNode* renderer, const CCSize& size, const CCSize& textureSize);

// Nine-slice renderers stretch to the size themselves; plain ones are left alone.
void setRendererPreferredSize(CCNode* renderer, const CCSize& size);
void setRendererCapInsets(CCNode* renderer, const CCRect& insets);

// Mirrors a renderer along x (horizontal) or y. A nine-slice sprite has no flip of its own: its
// scale on that axis becomes -1 (flipped) or 1.
void mirrorRenderer(CCNode* renderer, bool horizontal, bool flipped);

// A plain sprite shows only the first `width` points of its texture rectangle, keeping its origin,
// height and rotation.
void cropToWidth(CCNode* renderer, float width);

} // namespace ui
} // namespace engine

#endif
