/*
 * Gives a bitmap-font label its font file and then its text, between the base's widget options and
 * its color options. Either one is skipped on its own when its key is unusable.
 */
#include "readers/LabelBMFontReader.h"

#include "readers/JsonValueHelper.h"
#include "readers/LayoutResourcePath.h"
#include "widgets/LabelBMFont.h"

namespace engine {
namespace extension {

namespace {
using Json = JsonValueHelper;
} // namespace

LabelBMFontReader* LabelBMFontReader::getInstance() {
    return sharedReaderInstance<LabelBMFontReader>();
}

CCObject* LabelBMFontReader::createInstance() {
    return getInstance();
}

void LabelBMFontReader::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    WidgetReader::applyWidgetOptions(widget, options);
    auto* label = static_cast<ui::LabelBMFont*>(widget);
    const rapidjson::Value& font = Json::getSubValue(options, "fileNameData");
    // A missing resourceType reads as 0 and passes; any other type leaves the label's font alone.
    if (Json::getIntMember(font, "resourceType") == 0) {
        const LayoutImage file = layoutImageFromReference(font, fileDirectory(), true);
        if (file.load) {
            label->setFntFile(file.nameOrNull());
        }
    }
    // An empty string is still set; only a missing or non-string text is skipped.
    if (const char* text = Json::getStringMember(options, "text")) {
        label->setText(text);
    }
    WidgetReader::applyColorOptions(widget, options);
}

} // namespace extension
} // namespace engine
