#ifndef EXTENSIONS_READERS_PAGEVIEWREADER_H
#define EXTENSIONS_READERS_PAGEVIEWREADER_H

#include "readers/LayoutReader.h"

namespace engine {
namespace extension {

// Page views: the layout pass only; their pages are the child nodes.
class PageViewReader : public LayoutReader {
public:
    static PageViewReader* getInstance();
    static CCObject* createInstance();

    void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) override;
};

} // namespace extension
} // namespace engine

#endif
