#include "readers/LabelReader.h"

#include "readers/JsonValueHelper.h"
#include "readers/LayoutResourcePath.h"
#include "readers/TextOptionKeys.h"
#include "widgets/Label.h"

namespace engine {
namespace extension {

namespace {
using Json = JsonValueHelper;
} // namespace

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
    applyFontKeys(label, options);
    applyTextAreaKeys(label, options);
    WidgetReader::applyColorOptions(widget, options);
}

} // namespace extension
} // namespace engine
