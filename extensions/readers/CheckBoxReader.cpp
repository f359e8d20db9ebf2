/*
 * Fills a check box from its layout options. The base reader's options go first, then each row of
 * the key table is looked up and, where it yields an image, passed to the widget through the row's
 * member pointer. The base's color options close the pass.
 */
#include "readers/CheckBoxReader.h"

#include "readers/JsonValueHelper.h"
#include "readers/LayoutResourcePath.h"
#include "widgets/CheckBox.h"

namespace engine {
namespace extension {

namespace {
using Json = JsonValueHelper;
} // namespace

const CheckBoxImageKey kCheckBoxImageKeys[5] = {
    {"backGroundBox", &ui::CheckBox::loadTextureBackGround},
    {"backGroundBoxSelected", &ui::CheckBox::loadTextureBackGroundSelected},
    {"frontCross", &ui::CheckBox::loadTextureFrontCross},
    {"backGroundBoxDisabled", &ui::CheckBox::loadTextureBackGroundDisabled},
    {"frontCrossDisabled", &ui::CheckBox::loadTextureFrontCrossDisabled},
};

CheckBoxReader* CheckBoxReader::getInstance() {
    return sharedReaderInstance<CheckBoxReader>();
}

CCObject* CheckBoxReader::createInstance() {
    return getInstance();
}

void CheckBoxReader::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    WidgetReader::applyWidgetOptions(widget, options);
    const std::string directory = fileDirectory();
    auto* checkBox = static_cast<ui::CheckBox*>(widget);
    for (const CheckBoxImageKey& image : kCheckBoxImageKeys) {
        // The table holds the older format's names, so "frontCross" is looked up here as
        // "frontCrossData". A reference that asks for no load leaves that image of the widget as
        // it was.
        const std::string key = std::string(image.key) + "Data";
        const LayoutImage reference =
            layoutImageFromReference(Json::getSubValue(options, key.c_str()), directory);
        if (reference.load) {
            (checkBox->*image.load)(reference.nameOrNull(), reference.type);
        }
    }
    WidgetReader::applyColorOptions(widget, options);
}

} // namespace extension
} // namespace engine
