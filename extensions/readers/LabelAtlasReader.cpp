/*
 * Sets up a character-map label from its layout options. The text, map file, item size and first
 * character go to the widget in a single call, made only when the required keys are present and
 * the file reference is usable; otherwise the label receives just the base's widget and color
 * options.
 */
#include "readers/LabelAtlasReader.h"

#include "readers/JsonValueHelper.h"
#include "readers/LayoutResourcePath.h"
#include "widgets/LabelAtlas.h"

namespace engine {
namespace extension {

namespace {
using Json = JsonValueHelper;
} // namespace

LabelAtlasReader* LabelAtlasReader::getInstance() {
    return sharedReaderInstance<LabelAtlasReader>();
}

CCObject* LabelAtlasReader::createInstance() {
    return getInstance();
}

void LabelAtlasReader::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    WidgetReader::applyWidgetOptions(widget, options);
    const char* const required[] = {"stringValue", "charMapFile", "itemWidth", "itemHeight", "startCharMap"};
    bool complete = true;
    for (const char* key : required) {
        // Presence is enough here, so a null "stringValue" passes and is later read as an empty
        // text.
        complete = complete && Json::hasMember(options, key);
    }
    const rapidjson::Value& charMap = Json::getSubValue(options, "charMapFileData");
    const char* startCharMap = Json::getStringMember(options, "startCharMap");
    // "startCharMap" must also be a string, as it has no default. A missing resourceType reads as
    // 0 and is accepted.
    if (complete && startCharMap && Json::getIntMember(charMap, "resourceType") == 0) {
        const LayoutImage file = layoutImageFromReference(charMap, fileDirectory(), true);
        if (file.load) {
            static_cast<ui::LabelAtlas*>(widget)->setProperty(
                Json::getStringMember(options, "stringValue", ""), file.nameOrNull(),
                Json::getIntMember(options, "itemWidth"), Json::getIntMember(options, "itemHeight"),
                startCharMap);
        }
    }
    WidgetReader::applyColorOptions(widget, options);
}

} // namespace extension
} // namespace engine
