#ifndef EXTENSIONS_READERS_WIDGETREADERPROTOCOL_H
#define EXTENSIONS_READERS_WIDGETREADERPROTOCOL_H

#include <rapidjson/document.h>

namespace engine {
namespace ui {
class Widget;
} // namespace ui

namespace extension {

// What the layout reader asks of a widget reader: apply a widget's "options" object to it.
class WidgetReaderProtocol {
public:
    virtual ~WidgetReaderProtocol() = default;
    virtual void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) = 0;
};

} // namespace extension
} // namespace engine

#endif
