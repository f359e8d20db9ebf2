#ifndef EXTENSIONS_READERS_CHECKBOXREADER_H
#define EXTENSIONS_READERS_CHECKBOXREADER_H

#include "readers/WidgetReader.h"

namespace engine {
namespace ui {
class CheckBox;
} // namespace ui

namespace extension {

// The five images of a check box in loading order: the older format's key and its loader (the newer
// format's key adds "Data").
struct CheckBoxImageKey {
    const char* key;
    void (ui::CheckBox::*load)(const char*, int);
};
extern const CheckBoxImageKey kCheckBoxImageKeys[5];

// Check boxes: five images.
class CheckBoxReader : public WidgetReader {
public:
    static CheckBoxReader* getInstance();
    static CCObject* createInstance();

    void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) override;
};

} // namespace extension
} // namespace engine

#endif
