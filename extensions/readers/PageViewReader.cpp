/*
 * Reads a page view exactly as a layout, with no keys of its own; the separate class gives page
 * views their own shared reader instance.
 */
#include "readers/PageViewReader.h"

#include "readers/JsonValueHelper.h"
#include "widgets/PageView.h"

namespace engine {
namespace extension {

namespace {
using Json = JsonValueHelper;
} // namespace

PageViewReader* PageViewReader::getInstance() {
    return sharedReaderInstance<PageViewReader>();
}

CCObject* PageViewReader::createInstance() {
    return getInstance();
}

void PageViewReader::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    LayoutReader::applyWidgetOptions(widget, options);
}

} // namespace extension
} // namespace engine
