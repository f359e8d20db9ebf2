/*
 * Applies a slider's options after the common widget pass: nine-slice flag, bar, three ball
 * images, percent, progress image and finally colours. Every image takes the same route, from a
 * reference object through the shared resolver to a loader that is called only when the load flag
 * is set. The references leave emptyLocalSkips at false, so an absent path still calls the loader
 * with no name.
 */
#include "readers/SliderReader.h"

#include "readers/JsonValueHelper.h"
#include "readers/LayoutResourcePath.h"
#include "widgets/Slider.h"

namespace engine {
namespace extension {

namespace {
using Json = JsonValueHelper;
} // namespace

SliderReader* SliderReader::getInstance() {
    return sharedReaderInstance<SliderReader>();
}

CCObject* SliderReader::createInstance() {
    return getInstance();
}

void SliderReader::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    WidgetReader::applyWidgetOptions(widget, options);
    const std::string directory = fileDirectory();
    auto* slider = static_cast<ui::Slider*>(widget);
    const bool scale9 = Json::getBoolMember(options, "scale9Enable");
    slider->setScale9Enabled(scale9);
    // This key only decides by its presence whether the bar is loaded; the image itself comes from
    // "barFileNameData".
    const bool hasBar = Json::hasMember(options, "barFileName");
    const float length = Json::getFloatMember(options, "length");
    if (hasBar) {
        const LayoutImage bar =
            layoutImageFromReference(Json::getSubValue(options, "barFileNameData"), directory);
        if (bar.load) {
            slider->loadBarTexture(bar.nameOrNull(), bar.type);
            if (scale9) {
                // Done after the load, since the height is taken from the slider's content size at
                // this point. With a length of 200 and a content height of 14 the size becomes 200
                // by 14.
                slider->setSize(CCSize(length, slider->getContentSize().height));
            }
        }
    }
    // The ball loaders share one signature, so pointers to members let one loop serve all three
    // states.
    typedef void (ui::Slider::*Loader)(const char*, int);
    const struct {
        const char* key;
        Loader load;
    } balls[] = {
        {"ballNormalData", &ui::Slider::loadSlidBallTextureNormal},
        {"ballPressedData", &ui::Slider::loadSlidBallTexturePressed},
        {"ballDisabledData", &ui::Slider::loadSlidBallTextureDisabled},
    };
    for (const auto& ball : balls) {
        const LayoutImage image = layoutImageFromReference(Json::getSubValue(options, ball.key), directory);
        if (image.load) {
            (slider->*ball.load)(image.nameOrNull(), image.type);
        }
    }
    slider->setPercent(Json::getIntMember(options, "percent"));
    const LayoutImage progress =
        layoutImageFromReference(Json::getSubValue(options, "progressBarData"), directory);
    if (progress.load) {
        slider->loadProgressBarTexture(progress.nameOrNull(), progress.type);
    }
    WidgetReader::applyColorOptions(widget, options);
}

} // namespace extension
} // namespace engine
