#ifndef EXTENSIONS_READERS_SCROLLVIEWREADER_H
#define EXTENSIONS_READERS_SCROLLVIEWREADER_H

#include "readers/LayoutReader.h"

namespace engine {
namespace extension {

// Scroll views: the whole layout pass, then inner size, direction and bounce, then colours again.
class ScrollViewReader : public LayoutReader {
public:
    static ScrollViewReader* getInstance();
    static CCObject* createInstance();

    void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) override;
};

} // namespace extension
} // namespace engine

#endif
