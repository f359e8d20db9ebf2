/*
 * Applies a loading bar's options in a fixed order: common widget keys, texture, nine-slice setup,
 * direction and percent, and colours last. The image reference is resolved against the folder of
 * the layout being read.
 */
#include "readers/LoadingBarReader.h"

#include "readers/JsonValueHelper.h"
#include "readers/LayoutResourcePath.h"
#include "widgets/LoadingBar.h"

namespace engine {
namespace extension {

namespace {
using Json = JsonValueHelper;
} // namespace

LoadingBarReader* LoadingBarReader::getInstance() {
    return sharedReaderInstance<LoadingBarReader>();
}

CCObject* LoadingBarReader::createInstance() {
    return getInstance();
}

void LoadingBarReader::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    WidgetReader::applyWidgetOptions(widget, options);
    auto* bar = static_cast<ui::LoadingBar*>(widget);
    // The last argument makes an absent or empty path skip the load, where the slider reader would
    // still call its loaders with no name.
    const LayoutImage image =
        layoutImageFromReference(Json::getSubValue(options, "textureData"), fileDirectory(), true);
    if (image.load) {
        bar->loadTexture(image.nameOrNull(), image.type);
    }
    const bool scale9 = Json::getBoolMember(options, "scale9Enable");
    bar->setScale9Enabled(scale9);
    // Cap insets and the repeated size matter to a nine-slice bar only; otherwise the size from
    // the common pass stands.
    if (scale9) {
        bar->setCapInsets(capInsets(options));
        // The common size once more, now that the texture is in.
        bar->setSize(CCSize(Json::getFloatMember(options, "width"), Json::getFloatMember(options, "height")));
    }
    bar->setDirection(Json::getIntMember(options, "direction"));
    bar->setPercent(Json::getIntMember(options, "percent"));
    WidgetReader::applyColorOptions(widget, options);
}

} // namespace extension
} // namespace engine
