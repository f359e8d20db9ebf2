#ifndef EXTENSIONS_READERS_WIDGETPROPERTIESREADER0300_H
#define EXTENSIONS_READERS_WIDGETPROPERTIESREADER0300_H

#include "readers/WidgetPropertiesReader.h"

namespace engine {
namespace extension {

// Layout files of version 250 and later: every widget is made by class name through the object
// factory and read by the widget reader registered for its class.
class WidgetPropertiesReader0300 : public WidgetPropertiesReader {
public:
    ui::Widget* readWidgetNode(const rapidjson::Value& node) override;
    void applyReaderOptions(WidgetReaderProtocol* reader, ui::Widget* widget,
                            const rapidjson::Value& options) override;
    // Hands the options to the handler registered for the class on the shared reader, if any.
    void applyCustomOptions(const char* className, ui::Widget* widget,
                            const rapidjson::Value& customOptions) override;

protected:
    std::string spriteSheetPath(const char* name) override;
};

} // namespace extension
} // namespace engine

#endif
