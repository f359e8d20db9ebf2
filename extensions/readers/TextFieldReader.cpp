/*
 * Applies a text field's options in two layers. The free function reads the keys that both layout
 * formats share, and the reader wraps it with the common widget pass before and the text area keys
 * and colours after. A key added to the free function therefore takes effect in both formats.
 */
#include "readers/TextFieldReader.h"

#include "readers/JsonValueHelper.h"
#include "readers/LayoutResourcePath.h"
#include "readers/TextOptionKeys.h"
#include "widgets/TextField.h"

namespace engine {
namespace extension {

namespace {
using Json = JsonValueHelper;
} // namespace

void applyTextFieldKeys(ui::TextField* field, const rapidjson::Value& options) {
    // Without a place holder string the field keeps the one it has, whereas a missing text below
    // is set to "".
    if (const char* placeHolder = Json::getStringMember(options, "placeHolder")) {
        field->setPlaceHolder(placeHolder);
    }
    field->setText(Json::getStringMember(options, "text", ""));
    applyFontKeys(field, options);
    // Both sizes are needed; a width without a height is ignored.
    if (Json::hasMember(options, "touchSizeWidth") && Json::hasMember(options, "touchSizeHeight")) {
        field->setTouchSize(CCSize(Json::getFloatMember(options, "touchSizeWidth"),
                                   Json::getFloatMember(options, "touchSizeHeight")));
    }
    const bool maxLengthEnabled = Json::getBoolMember(options, "maxLengthEnable");
    field->setMaxLengthEnabled(maxLengthEnabled);
    // The limit is passed on only while enabled, so a "maxLength" stored beside a false flag has
    // no effect.
    if (maxLengthEnabled) {
        field->setMaxLength(Json::getIntMember(options, "maxLength"));
    }
    const bool passwordEnabled = Json::getBoolMember(options, "passwordEnable");
    field->setPasswordEnabled(passwordEnabled);
    if (passwordEnabled) {
        // A missing mask string leaves the field's current mask in place.
        if (const char* styleText = Json::getStringMember(options, "passwordStyleText")) {
            field->setPasswordStyleText(styleText);
        }
    }
}

TextFieldReader* TextFieldReader::getInstance() {
    return sharedReaderInstance<TextFieldReader>();
}

CCObject* TextFieldReader::createInstance() {
    return getInstance();
}

void TextFieldReader::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    WidgetReader::applyWidgetOptions(widget, options);
    auto* field = static_cast<ui::TextField*>(widget);
    applyTextFieldKeys(field, options);
    applyTextAreaKeys(field, options);
    WidgetReader::applyColorOptions(widget, options);
}

} // namespace extension
} // namespace engine
