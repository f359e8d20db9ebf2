#ifndef EXTENSIONS_WIDGETS_RENDERERFIT_H
#define EXTENSIONS_WIDGETS_RENDERERFIT_H

#include "cocoa/CCGeometry.h"

namespace engine {

class CCNode;

namespace ui {

// The fit of a leaf widget's one renderer. Ignoring its size, the widget takes the renderer's content
// size and the renderer keeps scale 1. Otherwise the renderer is scaled so that its content fills the
// size; while the content has no area there is nothing to stretch and it keeps scale 1. True when the
// renderer was stretched.
bool fitRendererToSize(CCNode* renderer, bool ignoreSize, CCSize* size);

} // namespace ui
} // namespace engine

#endif
