#ifndef EXTENSIONS_WIDGETS_LAYOUTPLACEMENT_H
#define EXTENSIONS_WIDGETS_LAYOUTPLACEMENT_H

namespace engine {
namespace ui {

class Widget;

// How a layout places its widget children, in list order, within its own size. A child without a
// parameter of the kind the algorithm reads is left where it is.
namespace placement {

// Top to bottom from the top edge; each child takes its height and margins.
void linearVertical(Widget* layout);
// Left to right from the left edge; each child takes its width and margins.
void linearHorizontal(Widget* layout);
// Against the layout's edges or a sibling named by relative name, in passes until a pass places none.
void relative(Widget* layout);

} // namespace placement
} // namespace ui
} // namespace engine

#endif
