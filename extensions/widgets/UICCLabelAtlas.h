#ifndef EXTENSIONS_WIDGETS_UICCLABELATLAS_H
#define EXTENSIONS_WIDGETS_UICCLABELATLAS_H

#include "label_nodes/CCLabelAtlas.h"

namespace engine {
namespace ui {

// The character-map label widget's renderer. It starts without a character map (and draws nothing
// until it gets one), and takes the opacity it is handed as its own instead of blending it.
class UICCLabelAtlas : public CCLabelAtlas {
public:
    // Autoreleased and not initialised.
    static UICCLabelAtlas* create();

    void updateDisplayedOpacity(GLubyte parentOpacity) override;
};

} // namespace ui
} // namespace engine

#endif
