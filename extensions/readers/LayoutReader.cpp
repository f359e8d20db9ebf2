/*
 * Applies a layout panel's size, clipping, background and child arrangement from its options. The
 * background is set in steps: nine-slice switch, colors, image, then cap insets. The color step is
 * a free function outside the unnamed namespace, so it can be used without a LayoutReader.
 */
#include "readers/LayoutReader.h"

#include "CCDirector.h"
#include "readers/JsonValueHelper.h"
#include "readers/LayoutResourcePath.h"
#include "widgets/Layout.h"

namespace engine {
namespace extension {

namespace {
using Json = JsonValueHelper;
ccColor3B colorOf(const rapidjson::Value& options, const char* r, const char* g, const char* b) {
    // A missing channel is read as 0 before colorByte() turns it into a color component.
    return ccc3(colorByte(Json::getIntMember(options, r)), colorByte(Json::getIntMember(options, g)),
                colorByte(Json::getIntMember(options, b)));
}

} // namespace

void applyBackGroundColorKeys(ui::Layout* layout, const rapidjson::Value& options) {
    const ccColor3B solid = colorOf(options, "bgColorR", "bgColorG", "bgColorB");
    const ccColor3B start = colorOf(options, "bgStartColorR", "bgStartColorG", "bgStartColorB");
    const ccColor3B end = colorOf(options, "bgEndColorR", "bgEndColorG", "bgEndColorB");
    layout->setBackGroundColorVector(
        CCPoint(Json::getFloatMember(options, "vectorX"), Json::getFloatMember(options, "vectorY")));
    const int opacity = Json::getIntMember(options, "bgColorOpacity");
    layout->setBackGroundColorType(Json::getIntMember(options, "colorType"));
    // The two overloads fill different settings, the gradient's ends and the solid color. Both are
    // passed on whatever colorType says, so the type alone need not decide which keys are read.
    layout->setBackGroundColor(start, end);
    layout->setBackGroundColor(solid);
    // Without the key the opacity is 0, not full.
    layout->setBackGroundColorOpacity(colorByte(opacity));
}

LayoutReader* LayoutReader::getInstance() {
    return sharedReaderInstance<LayoutReader>();
}

CCObject* LayoutReader::createInstance() {
    return getInstance();
}

void LayoutReader::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    WidgetReader::applyWidgetOptions(widget, options);
    const std::string directory = fileDirectory();
    auto* layout = static_cast<ui::Layout*>(widget);
    // With adaptScreen on, the window's size is used and the file's width and height are ignored;
    // otherwise a missing side becomes 0.
    if (Json::getBoolMember(options, "adaptScreen")) {
        layout->setSize(CCDirector::sharedDirector()->getWinSize());
    } else {
        layout->setSize(
            CCSize(Json::getFloatMember(options, "width"), Json::getFloatMember(options, "height")));
    }
    layout->setClippingEnabled(Json::getBoolMember(options, "clipAble"));
    const bool scale9 = Json::getBoolMember(options, "backGroundScale9Enable");
    layout->setBackGroundImageScale9Enabled(scale9);
    applyBackGroundColorKeys(layout, options);
    const LayoutImage image =
        layoutImageFromReference(Json::getSubValue(options, "backGroundImageData"), directory);
    if (image.load) {
        layout->setBackGroundImage(image.nameOrNull(), image.type);
    }
    // The insets are read only for a nine-slice background, and are applied after the image they
    // cut.
    if (scale9) {
        layout->setBackGroundImageCapInsets(capInsets(options));
    }
    layout->setLayoutType(Json::getIntMember(options, "layoutType"));
    WidgetReader::applyColorOptions(widget, options);
}

} // namespace extension
} // namespace engine
