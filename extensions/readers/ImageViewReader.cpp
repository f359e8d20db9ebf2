/*
 * Loads an image view's picture and, when asked, its nine-slice setup. The texture and the
 * nine-slice switch come between the base's widget options and its color options; size and cap
 * insets are read only with the switch on.
 */
#include "readers/ImageViewReader.h"

#include "readers/JsonValueHelper.h"
#include "readers/LayoutResourcePath.h"
#include "widgets/ImageView.h"

namespace engine {
namespace extension {

namespace {
using Json = JsonValueHelper;
} // namespace

ImageViewReader* ImageViewReader::getInstance() {
    return sharedReaderInstance<ImageViewReader>();
}

CCObject* ImageViewReader::createInstance() {
    return getInstance();
}

void ImageViewReader::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    WidgetReader::applyWidgetOptions(widget, options);
    auto* imageView = static_cast<ui::ImageView*>(widget);
    const LayoutImage image =
        layoutImageFromReference(Json::getSubValue(options, "fileNameData"), fileDirectory(), true);
    if (image.load) {
        imageView->loadTexture(image.nameOrNull(), image.type);
    }
    const bool scale9 = Json::getBoolMember(options, "scale9Enable");
    // Set in both cases, so a missing key turns nine-slice off explicitly.
    imageView->setScale9Enabled(scale9);
    if (scale9) {
        // Both keys are needed: with only one of them, the size left by the earlier steps stays,
        // rather than one side becoming 0.
        if (Json::hasMember(options, "scale9Width") && Json::hasMember(options, "scale9Height")) {
            imageView->setSize(CCSize(Json::getFloatMember(options, "scale9Width"),
                                      Json::getFloatMember(options, "scale9Height")));
        }
        imageView->setCapInsets(capInsets(options));
    }
    WidgetReader::applyColorOptions(widget, options);
}

} // namespace extension
} // namespace engine
