#ifndef EXTENSIONS_READERS_LISTVIEWREADER_H
#define EXTENSIONS_READERS_LISTVIEWREADER_H

#include "readers/ScrollViewReader.h"

namespace engine {
namespace extension {

// List views: the whole scroll view pass, then direction, gravity and item margin.
class ListViewReader : public ScrollViewReader {
public:
    static ListViewReader* getInstance();
    static CCObject* createInstance();

    void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) override;
};

} // namespace extension
} // namespace engine

#endif
