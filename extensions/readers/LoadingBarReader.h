#ifndef EXTENSIONS_READERS_LOADINGBARREADER_H
#define EXTENSIONS_READERS_LOADINGBARREADER_H

#include "readers/WidgetReader.h"

namespace engine {
namespace extension {

// Loading bars: texture, nine-slice, direction and percent.
class LoadingBarReader : public WidgetReader {
public:
    static LoadingBarReader* getInstance();
    static CCObject* createInstance();

    void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) override;
};

} // namespace extension
} // namespace engine

#endif
