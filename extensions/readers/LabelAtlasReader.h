#ifndef EXTENSIONS_READERS_LABELATLASREADER_H
#define EXTENSIONS_READERS_LABELATLASREADER_H

#include "readers/WidgetReader.h"

namespace engine {
namespace extension {

// Character-map labels: set only when all five keys are there.
class LabelAtlasReader : public WidgetReader {
public:
    static LabelAtlasReader* getInstance();
    static CCObject* createInstance();

    void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) override;
};

} // namespace extension
} // namespace engine

#endif
