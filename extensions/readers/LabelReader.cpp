#include "readers/LabelReader.h"

#include "readers/JsonValueHelper.h"
#include "readers/LayoutResourcePath.h"
#include "widgets/Label.h"

namespace engine {
namespace extension {

namespace {
using Json = JsonValueHelper;
} // namespace

void applyLabelTextKeys(ui::Label* label, const rapidjson::Value& options) {
    if (Json::hasMember(options, "fontSize")) {
        label->setFontSize(Json::getIntMember(options, "fontSize"));
    }
    if (const char* fontName = Json::getStringMember(options, "fontName")) {
        label->setFontName(fontName);
    }
    if (Json::hasMember(options, "areaWidth") && Json::hasMember(options, "areaHeight")) {
        label->setTextAreaSize(
            CCSize(Json::getFloatMember(options, "areaWidth"), Json::getFloatMember(options, "areaHeight")));
    }
    if (Json::hasMember(options, "hAlignment")) {
        const int alignment = Json::getIntMember(options, "hAlignment");
        if (alignment >= kCCTextAlignmentLeft && alignment <= kCCTextAlignmentRight) {
            label->setTextHorizontalAlignment(static_cast<CCTextAlignment>(alignment));
        }
    }
    if (Json::hasMember(options, "vAlignment")) {
        const int alignment = Json::getIntMember(options, "vAlignment");
        if (alignment >= kCCVerticalTextAlignmentTop && alignment <= kCCVerticalTextAlignmentBottom) {
            label->setTextVerticalAlignment(static_cast<CCVerticalTextAlignment>(alignment));
        }
    }
}

LabelReader* LabelReader::getInstance() {
    return sharedReaderInstance<LabelReader>();
}

CCObject* LabelReader::createInstance() {
    return getInstance();
}

void LabelReader::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    WidgetReader::applyWidgetOptions(widget, options);
    auto* label = static_cast<ui::Label*>(widget);
    label->setTouchScaleChangeEnabled(Json::getBoolMember(options, "touchScaleEnable"));
    // A null or absent text is an empty one: the label never gets a null text.
    label->setText(Json::getStringMember(options, "text", ""));
    applyLabelTextKeys(label, options);
    WidgetReader::applyColorOptions(widget, options);
}

} // namespace extension
} // namespace engine
