#include "readers/WidgetReader.h"

#include "readers/GUIReader.h"
#include "readers/JsonValueHelper.h"
#include "widgets/Widget.h"

namespace engine {
namespace extension {

namespace {

using Json = JsonValueHelper;

GLubyte lowByte(int value) {
    return static_cast<GLubyte>(value);
}

} // namespace

WidgetReader* WidgetReader::getInstance() {
    return sharedReaderInstance<WidgetReader>();
}

CCObject* WidgetReader::createInstance() {
    return getInstance();
}

void applySharedWidgetKeys(ui::Widget* widget, const rapidjson::Value& options) {
    widget->setTag(Json::getIntMember(options, "tag"));
    widget->setActionTag(Json::getIntMember(options, "actiontag"));
    widget->setTouchEnabled(Json::getBoolMember(options, "touchAble"));
    widget->setName(Json::getStringMember(options, "name", "default"));
    widget->setPosition(CCPoint(Json::getFloatMember(options, "x"), Json::getFloatMember(options, "y")));
    if (Json::hasMember(options, "scaleX")) {
        widget->setScaleX(Json::getFloatMember(options, "scaleX"));
    }
    if (Json::hasMember(options, "scaleY")) {
        widget->setScaleY(Json::getFloatMember(options, "scaleY"));
    }
    if (Json::hasMember(options, "rotation")) {
        widget->setRotation(Json::getFloatMember(options, "rotation"));
    }
    if (Json::hasMember(options, "visible")) {
        widget->setVisible(Json::getBoolMember(options, "visible"));
    }
    widget->setZOrder(Json::getIntMember(options, "ZOrder"));
}

std::string WidgetReader::fileDirectory() {
    return GUIReader::shareReader()->getFilePath();
}

CCRect WidgetReader::capInsets(const rapidjson::Value& options) {
    return CCRect(Json::getFloatMember(options, "capInsetsX"), Json::getFloatMember(options, "capInsetsY"),
                  Json::getFloatMember(options, "capInsetsWidth"),
                  Json::getFloatMember(options, "capInsetsHeight"));
}

void WidgetReader::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    if (Json::hasMember(options, "ignoreSize")) {
        widget->ignoreContentAdaptWithSize(Json::getBoolMember(options, "ignoreSize"));
    }
    // Types and percents before the size, so a percent widget is sized by its parent.
    widget->setSizeType(Json::getIntMember(options, "sizeType"));
    widget->setPositionType(Json::getIntMember(options, "positionType"));
    widget->setSizePercent(CCPoint(Json::getFloatMember(options, "sizePercentX"),
                                   Json::getFloatMember(options, "sizePercentY")));
    widget->setPositionPercent(CCPoint(Json::getFloatMember(options, "positionPercentX"),
                                       Json::getFloatMember(options, "positionPercentY")));
    widget->setSize(CCSize(Json::getFloatMember(options, "width"), Json::getFloatMember(options, "height")));
    applySharedWidgetKeys(widget, options);
}

void WidgetReader::applyColorOptions(ui::Widget* widget, const rapidjson::Value& options) {
    if (Json::hasMember(options, "opacity")) {
        widget->setOpacity(lowByte(Json::getIntMember(options, "opacity")));
    }
    const bool hasR = Json::hasMember(options, "colorR");
    const bool hasG = Json::hasMember(options, "colorG");
    const bool hasB = Json::hasMember(options, "colorB");
    widget->setColor(ccc3(hasR ? lowByte(Json::getIntMember(options, "colorR")) : 255,
                          hasG ? lowByte(Json::getIntMember(options, "colorG")) : 255,
                          hasB ? lowByte(Json::getIntMember(options, "colorB")) : 255));
    const float anchorDefault = widget->getWidgetType() == ui::WidgetTypeWidget ? 0.5f : 0.0f;
    widget->setAnchorPoint(
        CCPoint(Json::hasMember(options, "anchorPointX") ? Json::getFloatMember(options, "anchorPointX")
                                                         : anchorDefault,
                Json::hasMember(options, "anchorPointY") ? Json::getFloatMember(options, "anchorPointY")
                                                         : anchorDefault));
    const bool flipX = Json::getBoolMember(options, "flipX");
    const bool flipY = Json::getBoolMember(options, "flipY");
    widget->setFlipX(flipX);
    widget->setFlipY(flipY);
}

} // namespace extension
} // namespace engine
