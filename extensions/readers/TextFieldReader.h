#ifndef EXTENSIONS_READERS_TEXTFIELDREADER_H
#define EXTENSIONS_READERS_TEXTFIELDREADER_H

#include "readers/WidgetReader.h"

namespace engine {
namespace ui {
class TextField;
} // namespace ui

namespace extension {

// Place holder, text, font, touch size, length limit and password mask, which both layout formats
// read alike (a null text is empty; other null texts make no call).
void applyTextFieldKeys(ui::TextField* field, const rapidjson::Value& options);

// Text fields: place holder, text, font, limits and masks.
class TextFieldReader : public WidgetReader {
public:
    static TextFieldReader* getInstance();
    static CCObject* createInstance();

    void applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) override;
};

} // namespace extension
} // namespace engine

#endif
