#ifndef EXTENSIONS_READERS_IMAGEVIEWREADER_H
#define EXTENSIONS_READERS_IMAGEVIEWREADER_H

#include "readers/WidgetReader.h"

namespace engine {
namespace extension {

// Image views: one image, optionally nine-slice.
class ImageViewReader : public WidgetReader {
public:
    static ImageViewReader* getInstance();
    static CCObject* createInstance();

    void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) override;
};

} // namespace extension
} // namespace engine

#endif
