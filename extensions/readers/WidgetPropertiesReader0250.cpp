#include "readers/WidgetPropertiesReader0250.h"

#include <cstring>

#include "readers/JsonValueHelper.h"
#include "readers/LayoutResourcePath.h"
#include "readers/WidgetReader.h"
#include "widgets/Layout.h"
#include "widgets/Widget.h"

namespace engine {
namespace extension {

namespace {

using Json = JsonValueHelper;

typedef void (WidgetPropertiesReader0250::*ApplyOptions)(ui::Widget*, const rapidjson::Value&);

struct ClassEntry {
    const char* name;
    ui::Widget* (*create)();
    ApplyOptions apply;
};

template <class W> ui::Widget* make() {
    return W::create();
}

const ClassEntry kClasses[] = {
    {"Panel", &make<ui::Layout>, &WidgetPropertiesReader0250::applyLayoutOptions},
};

GLubyte lowByte(int value) {
    return static_cast<GLubyte>(value);
}

} // namespace

std::string WidgetPropertiesReader0250::spriteSheetPath(const char* name) {
    return layoutResourcePath(m_strFilePath, name);
}

ui::Widget* WidgetPropertiesReader0250::readWidgetNode(const rapidjson::Value& node) {
    const char* className = Json::getStringMember(node, "classname", nullptr);
    if (!className) {
        return nullptr;
    }
    const ClassEntry* entry = nullptr;
    for (const ClassEntry& candidate : kClasses) {
        if (std::strcmp(candidate.name, className) == 0) {
            entry = &candidate;
            break;
        }
    }
    ui::Widget* widget = entry ? entry->create() : nullptr;
    if (!widget) {
        return nullptr;
    }
    (this->*(entry->apply))(widget, Json::getSubValue(node, "options"));

    const int childCount = Json::getArraySize(node, "children", 0);
    for (int i = 0; i < childCount; ++i) {
        if (ui::Widget* child = readWidgetNode(Json::getSubValue(node, "children", i))) {
            widget->addChild(child);
        }
    }
    return widget;
}

void WidgetPropertiesReader0250::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    if (Json::hasMember(options, "ignoreSize")) {
        widget->ignoreContentAdaptWithSize(Json::getBoolMember(options, "ignoreSize"));
    }
    widget->setSize(CCSize(Json::getFloatMember(options, "width"), Json::getFloatMember(options, "height")));
    applySharedWidgetKeys(widget, options);
}

void WidgetPropertiesReader0250::applyColorOptions(ui::Widget* widget, const rapidjson::Value& options) {
    if (Json::hasMember(options, "opacity")) {
        widget->setOpacity(lowByte(Json::getIntMember(options, "opacity")));
    }
    widget->setColor(ccc3(lowByte(Json::getIntMember(options, "colorR", 255)),
                          lowByte(Json::getIntMember(options, "colorG", 255)),
                          lowByte(Json::getIntMember(options, "colorB", 255))));
    const float anchorDefault = widget->getWidgetType() == ui::WidgetTypeWidget ? 0.5f : 0.0f;
    widget->setAnchorPoint(CCPoint(Json::getFloatMember(options, "anchorPointX", anchorDefault),
                                   Json::getFloatMember(options, "anchorPointY", anchorDefault)));
    widget->setFlipX(Json::getBoolMember(options, "flipX"));
    widget->setFlipY(Json::getBoolMember(options, "flipY"));
}

void WidgetPropertiesReader0250::applyLayoutOptions(ui::Widget* widget, const rapidjson::Value& options) {
    applyWidgetOptions(widget, options);
    auto* layout = static_cast<ui::Layout*>(widget);
    layout->setClippingEnabled(Json::getBoolMember(options, "clipAble"));
    applyColorOptions(widget, options);
}

} // namespace extension
} // namespace engine
