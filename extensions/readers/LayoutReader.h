#ifndef EXTENSIONS_READERS_LAYOUTREADER_H
#define EXTENSIONS_READERS_LAYOUTREADER_H

#include "readers/WidgetReader.h"

namespace engine {
namespace ui {
class Layout;
} // namespace ui

namespace extension {

// The background colour keys both layout formats read alike: solid, start and end colours (0 when
// absent), gradient vector, colour type and background opacity.
void applyBackGroundColorKeys(ui::Layout* layout, const rapidjson::Value& options);

// Layouts (the editor's panels): size, clipping, background colours and image, layout type.
class LayoutReader : public WidgetReader {
public:
    static LayoutReader* getInstance();
    static CCObject* createInstance();

    void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) override;
};

} // namespace extension
} // namespace engine

#endif
