/*
 * Adds the inner container size, direction and bounce to what the layout pass has set, then
 * applies the colours once more. The list view reader runs this whole pass first, so a change here
 * reaches list views too.
 */
#include "readers/ScrollViewReader.h"

#include "readers/JsonValueHelper.h"
#include "support/ccUtils.h"
#include "widgets/ScrollView.h"

namespace engine {
namespace extension {

namespace {
using Json = JsonValueHelper;
} // namespace

ScrollViewReader* ScrollViewReader::getInstance() {
    return sharedReaderInstance<ScrollViewReader>();
}

CCObject* ScrollViewReader::createInstance() {
    return getInstance();
}

void ScrollViewReader::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    LayoutReader::applyWidgetOptions(widget, options);
    auto* scrollView = static_cast<ui::ScrollView*>(widget);
    scrollView->setInnerContainerSize(
        CCSize(Json::getFloatMember(options, "innerWidth"), Json::getFloatMember(options, "innerHeight")));
    // The direction is read as a float and truncated, so 2.0 gives 2.
    scrollView->setDirection(ccTruncateToInt(Json::getFloatMember(options, "direction")));
    scrollView->setBounceEnabled(Json::getBoolMember(options, "bounceEnable"));
    WidgetReader::applyColorOptions(widget, options);
}

} // namespace extension
} // namespace engine
