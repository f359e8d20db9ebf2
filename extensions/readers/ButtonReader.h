#ifndef EXTENSIONS_READERS_BUTTONREADER_H
#define EXTENSIONS_READERS_BUTTONREADER_H

#include "readers/WidgetReader.h"

namespace engine {
namespace extension {

// Buttons: state images, nine-slice, title.
class ButtonReader : public WidgetReader {
public:
    static ButtonReader* getInstance();
    static CCObject* createInstance();

    void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) override;
};

} // namespace extension
} // namespace engine

#endif
