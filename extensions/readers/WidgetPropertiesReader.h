#ifndef EXTENSIONS_READERS_WIDGETPROPERTIESREADER_H
#define EXTENSIONS_READERS_WIDGETPROPERTIESREADER_H

#include <string>

#include <rapidjson/document.h>

#include "cocoa/CCObject.h"

namespace engine {

namespace ui {
class Widget;
} // namespace ui

namespace extension {

class WidgetReaderProtocol;

// Builds the widget tree of one layout file of one format; lives for that one read. The document
// level (sprite sheets, design size, root size, timelines) is the same for every format.
class WidgetPropertiesReader : public CCObject {
public:
    virtual ui::Widget* readDocument(const rapidjson::Value& document, const char* directory,
                                     const char* fileName);
    virtual ui::Widget* readWidgetNode(const rapidjson::Value& node) = 0;
    virtual void applyReaderOptions(WidgetReaderProtocol* reader, ui::Widget* widget,
                                    const rapidjson::Value& options) = 0;
    virtual void applyCustomOptions(const char* className, ui::Widget* widget,
                                    const rapidjson::Value& customOptions) = 0;

protected:
    // The path to load a sprite sheet named in "textures" from; "" skips it.
    virtual std::string spriteSheetPath(const char* name) = 0;

    std::string m_strFilePath;
};

} // namespace extension
} // namespace engine

#endif
