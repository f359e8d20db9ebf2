/*
 * Builds widgets for the newer layout format by asking the object factory for both the widget and
 * the reader that fills it. A class with a reader of its own goes straight through it; otherwise
 * the reader of a built-in base class is used, and the node's custom properties go to a handler
 * registered on the shared GUIReader. Children are then read recursively and attached in the way
 * their parent expects.
 */
#include "readers/WidgetPropertiesReader0300.h"

#include <cstring>

#include "platform/CCFileUtils.h"
#include "readers/GUIReader.h"
#include "readers/JsonValueHelper.h"
#include "readers/LayoutResourcePath.h"
#include "readers/WidgetReaderProtocol.h"
#include "support/CCAtomicFile.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ImageView.h"
#include "widgets/Label.h"
#include "widgets/LabelAtlas.h"
#include "widgets/LabelBMFont.h"
#include "widgets/Layout.h"
#include "widgets/ListView.h"
#include "widgets/LoadingBar.h"
#include "widgets/PageView.h"
#include "widgets/ScrollView.h"
#include "widgets/Slider.h"
#include "widgets/TextField.h"
#include "widgets/ObjectFactory.h"
#include "widgets/Widget.h"

namespace engine {
namespace extension {

namespace {

using Json = JsonValueHelper;

// The reader of the nearest built-in class a custom widget class derives from.
const char* fallbackReaderName(ui::Widget* widget) {
    // Tested in this order: a class before the classes it derives from.
    if (dynamic_cast<ui::Button*>(widget)) {
        return "ButtonReader";
    }
    if (dynamic_cast<ui::CheckBox*>(widget)) {
        return "CheckBoxReader";
    }
    if (dynamic_cast<ui::ImageView*>(widget)) {
        return "ImageViewReader";
    }
    if (dynamic_cast<ui::LabelAtlas*>(widget)) {
        return "LabelAtlasReader";
    }
    if (dynamic_cast<ui::LabelBMFont*>(widget)) {
        return "LabelBMFontReader";
    }
    if (dynamic_cast<ui::Label*>(widget)) {
        return "LabelReader";
    }
    if (dynamic_cast<ui::LoadingBar*>(widget)) {
        return "LoadingBarReader";
    }
    if (dynamic_cast<ui::Slider*>(widget)) {
        return "SliderReader";
    }
    if (dynamic_cast<ui::TextField*>(widget)) {
        return "TextFieldReader";
    }
    if (dynamic_cast<ui::ListView*>(widget)) {
        return "ListViewReader";
    }
    // Must stay ahead of the Layout test: a scroll view is also a layout and would otherwise get
    // LayoutReader.
    if (dynamic_cast<ui::ScrollView*>(widget)) {
        return "ScrollViewReader";
    }
    if (dynamic_cast<ui::PageView*>(widget)) {
        return "PageViewReader";
    }
    if (dynamic_cast<ui::Layout*>(widget)) {
        return "LayoutReader";
    }
    // The last resort for a widget that matches none of the kinds above, so the caller has a name
    // to look up in every case.
    return "WidgetReader";
}

// Adds a child the way its parent's kind takes children.
void attachChild(ui::Widget* parent, ui::Widget* child) {
    // Page and list views take children through calls of their own, so that a child counts as a
    // page or an item and not as a bare child node.
    if (auto* pageView = dynamic_cast<ui::PageView*>(parent)) {
        pageView->addPage(child);
    } else if (auto* listView = dynamic_cast<ui::ListView*>(parent)) {
        listView->pushBackCustomItem(child);
    } else {
        parent->addChild(child);
    }
}

} // namespace

std::string WidgetPropertiesReader0300::spriteSheetPath(const char* name) {
    const std::string beside = layoutResourcePath(m_strFilePath, name);
    // Tested before the search roots, so a name the resolver refuses is not tried there either;
    // the empty path makes readDocument skip the sheet.
    if (beside.empty()) {
        return beside;
    }
    // A name the resolver accepts may also be one from the search roots, unless it climbs.
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (ccIsSafeRelativeName(name)) {
        const std::string fullPath = files->fullPathForFilename(name);
        // An existing file found through the search roots wins over the one beside the layout,
        // which is returned without checking that it exists.
        if (files->isFileExist(fullPath)) {
            return fullPath;
        }
    }
    return beside;
}

// Returns null for a node without a class name or one the factory cannot make into a widget; the
// node's children are then dropped with it.
ui::Widget* WidgetPropertiesReader0300::readWidgetNode(const rapidjson::Value& node) {
    const char* className = Json::getStringMember(node, "classname", nullptr);
    if (!className) {
        return nullptr;
    }
    ObjectFactory* factory = ObjectFactory::sharedFactory();
    // The factory checks that what a name makes is a widget: a file may name any registered class.
    ui::Widget* widget = factory->newWidget(className);
    if (!widget) {
        return nullptr;
    }
    const rapidjson::Value& options = Json::getSubValue(node, "options");
    // If widgetClassName gives "Button", the reader looked up is "ButtonReader".
    WidgetReaderProtocol* reader =
        factory->newWidgetReader(ObjectFactory::widgetClassName(className) + "Reader");
    if (reader) {
        applyReaderOptions(reader, widget, options);
    } else {
        // The fallback lookup may also find nothing; applyReaderOptions then skips the step and
        // the widget keeps its defaults.
        applyReaderOptions(factory->newWidgetReader(fallbackReaderName(widget)), widget, options);
        const char* customText = Json::getStringMember(options, "customProperty", nullptr);
        // customProperty is a string that itself holds JSON, hence a second document. Without it
        // the document stays a JSON null and the handler is still called, so handlers must cope
        // with that. The document dies at the end of this branch, so a handler must not keep
        // references into it.
        rapidjson::Document custom;
        if (customText) {
            Json::parseDocument(custom, customText, std::strlen(customText));
        }
        applyCustomOptions(className, widget, custom);
    }

    // Runs after the parent's options, in file order; a child that could not be made is left out
    // and the next one is read.
    const int childCount = Json::getArraySize(node, "children", 0);
    for (int i = 0; i < childCount; ++i) {
        ui::Widget* child = readWidgetNode(Json::getSubValue(node, "children", i));
        if (child) {
            attachChild(widget, child);
        }
    }
    return widget;
}

void WidgetPropertiesReader0300::applyReaderOptions(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                    const rapidjson::Value& options) {
    if (reader && widget) {
        reader->applyWidgetOptions(widget, options);
    }
}

void WidgetPropertiesReader0300::applyCustomOptions(const char* className, ui::Widget* widget,
                                                    const rapidjson::Value& customOptions) {
    if (!className) {
        return;
    }
    GUIReader* shared = GUIReader::shareReader();
    // The maps are held in local variables for the whole call, so the iterators below stay valid
    // even if a handler registers more classes.
    const GUIReader::ParseObjectMap objects = shared->getParseObjectMap();
    const GUIReader::ParseCallBackMap handlers = shared->getParseCallBackMap();
    const auto object = objects.find(className);
    const auto handler = handlers.find(className);
    // The target object and its method are registered in separate maps under the same class name.
    // Both entries must exist and be non-null, or the custom options are ignored.
    if (object != objects.end() && handler != handlers.end() && object->second && handler->second) {
        (object->second->*(handler->second))(className, widget, customOptions);
    }
}

} // namespace extension
} // namespace engine
