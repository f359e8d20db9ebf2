/*
 * Applies a list view's own keys after the scroll view pass has handled size, colours and
 * scrolling. The direction is therefore set twice, the second time through the list view type.
 */
#include "readers/ListViewReader.h"

#include "readers/JsonValueHelper.h"
#include "support/ccUtils.h"
#include "widgets/ListView.h"

namespace engine {
namespace extension {

namespace {
using Json = JsonValueHelper;
} // namespace

ListViewReader* ListViewReader::getInstance() {
    return sharedReaderInstance<ListViewReader>();
}

CCObject* ListViewReader::createInstance() {
    return getInstance();
}

void ListViewReader::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    ScrollViewReader::applyWidgetOptions(widget, options);
    auto* listView = static_cast<ui::ListView*>(widget);
    // Read as a float and cut to an integer, so 1.0 in the file gives 1.
    listView->setDirection(ccTruncateToInt(Json::getFloatMember(options, "direction")));
    listView->setGravity(Json::getIntMember(options, "gravity"));
    listView->setItemsMargin(Json::getFloatMember(options, "itemMargin"));
}

} // namespace extension
} // namespace engine
