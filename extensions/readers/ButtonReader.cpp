/*
 * Fills a button from the JSON options of a layout. The shared widget options go first, then the
 * nine-slice mode, the three state images and the title, and the shared colour options last, once
 * the images and title are in place. Image names are resolved against the folder of the layout
 * file being read.
 */
#include "readers/ButtonReader.h"

#include "readers/JsonValueHelper.h"
#include "readers/LayoutResourcePath.h"
#include "widgets/Button.h"

namespace engine {
namespace extension {

namespace {
using Json = JsonValueHelper;
} // namespace

ButtonReader* ButtonReader::getInstance() {
    return sharedReaderInstance<ButtonReader>();
}

CCObject* ButtonReader::createInstance() {
    return getInstance();
}

void ButtonReader::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    WidgetReader::applyWidgetOptions(widget, options);
    const std::string directory = fileDirectory();
    auto* button = static_cast<ui::Button*>(widget);
    const bool scale9 = Json::getBoolMember(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    const LayoutImage normal = layoutImageFromReference(Json::getSubValue(options, "normalData"), directory);
    // A reference that asks for no load leaves the button's texture for this state alone; the
    // pressed and disabled images below follow the same rule.
    if (normal.load) {
        button->loadTextureNormal(normal.nameOrNull(), normal.type);
    }
    const LayoutImage pressed =
        layoutImageFromReference(Json::getSubValue(options, "pressedData"), directory);
    if (pressed.load) {
        button->loadTexturePressed(pressed.nameOrNull(), pressed.type);
    }
    const LayoutImage disabled =
        layoutImageFromReference(Json::getSubValue(options, "disabledData"), directory);
    if (disabled.load) {
        button->loadTextureDisabled(disabled.nameOrNull(), disabled.type);
    }
    if (scale9) {
        button->setCapInsets(capInsets(options));
        // The size needs both members; with just one of them, the size set so far stays.
        if (Json::hasMember(options, "scale9Width") && Json::hasMember(options, "scale9Height")) {
            button->setSize(CCSize(Json::getFloatMember(options, "scale9Width"),
                                   Json::getFloatMember(options, "scale9Height")));
        }
    }
    if (const char* text = Json::getStringMember(options, "text")) {
        button->setTitleText(text);
    }
    const bool hasR = Json::hasMember(options, "textColorR");
    const bool hasG = Json::hasMember(options, "textColorG");
    const bool hasB = Json::hasMember(options, "textColorB");
    // Unlike the font settings, the colour is set on every call. A missing channel counts as 255:
    // textColorR 10 alone gives the title (10, 255, 255), and no channel at all gives white.
    button->setTitleColor(ccc3(hasR ? static_cast<GLubyte>(Json::getIntMember(options, "textColorR")) : 255,
                               hasG ? static_cast<GLubyte>(Json::getIntMember(options, "textColorG")) : 255,
                               hasB ? static_cast<GLubyte>(Json::getIntMember(options, "textColorB")) : 255));
    if (Json::hasMember(options, "fontSize")) {
        button->setTitleFontSize(static_cast<float>(Json::getIntMember(options, "fontSize")));
    }
    if (const char* fontName = Json::getStringMember(options, "fontName")) {
        button->setTitleFontName(fontName);
    }
    WidgetReader::applyColorOptions(widget, options);
}

} // namespace extension
} // namespace engine
