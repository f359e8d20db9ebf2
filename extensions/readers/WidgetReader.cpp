/*
 * Applies the options common to widgets: size, position, tags, transform, layout parameter, colour
 * and anchor. applyWidgetOptions sets sizing first, then calls applySharedWidgetKeys, which the
 * older format's reader uses as well, and finally the layout parameter. Colour is a separate step
 * that it does not call. The code keeps no state between widgets and takes everything from the
 * options passed in, apart from the file directory, which comes from the shared GUIReader.
 */
#include "readers/WidgetReader.h"

#include "readers/GUIReader.h"
#include "readers/JsonValueHelper.h"
#include "widgets/LayoutParameter.h"
#include "widgets/Widget.h"

namespace engine {
namespace extension {

namespace {

using Json = JsonValueHelper;

} // namespace

WidgetReader* WidgetReader::getInstance() {
    return sharedReaderInstance<WidgetReader>();
}

// Hands out the result of getInstance and makes no object of its own, so the caller must not
// assume it has a private copy.
CCObject* WidgetReader::createInstance() {
    return getInstance();
}

// Used by both layout formats, so a change here affects old and new files alike. Tags, touch,
// name, position and Z order are written on every call; scale, rotation and visibility only when
// the file has them.
void applySharedWidgetKeys(ui::Widget* widget, const rapidjson::Value& options) {
    widget->setTag(Json::getIntMember(options, "tag"));
    widget->setActionTag(Json::getIntMember(options, "actiontag"));
    widget->setTouchEnabled(Json::getBoolMember(options, "touchAble"));
    // Widgets without a name all get "default", so a search by that name cannot tell them apart.
    widget->setName(Json::getStringMember(options, "name", "default"));
    widget->setPosition(CCPoint(Json::getFloatMember(options, "x"), Json::getFloatMember(options, "y")));
    // The presence test keeps the widget's own scale; reading an absent key would overwrite it
    // with the helper's fallback. The same holds for rotation and visibility below.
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

// Asks the shared reader on each call, so the answer follows whatever path is set there at that
// moment.
std::string WidgetReader::fileDirectory() {
    return GUIReader::shareReader()->getFilePath();
}

// Needs no reader instance. The older format calls it for buttons, images and panel backgrounds,
// which share these key names.
CCRect WidgetReader::capInsets(const rapidjson::Value& options) {
    return CCRect(Json::getFloatMember(options, "capInsetsX"), Json::getFloatMember(options, "capInsetsY"),
                  Json::getFloatMember(options, "capInsetsWidth"),
                  Json::getFloatMember(options, "capInsetsHeight"));
}

// The type decides which parameter class is made and which keys are read; the margin is common to
// both and is set once after the switch.
void WidgetReader::applyLayoutParameter(ui::Widget* widget, const rapidjson::Value& parameterOptions) {
    ui::LayoutParameter* parameter = nullptr;
    switch (Json::getIntMember(parameterOptions, "type")) {
    case ui::LAYOUT_PARAMETER_LINEAR: {
        ui::LinearLayoutParameter* linear = ui::LinearLayoutParameter::create();
        linear->setGravity(Json::getIntMember(parameterOptions, "gravity"));
        parameter = linear;
        break;
    }
    case ui::LAYOUT_PARAMETER_RELATIVE: {
        ui::RelativeLayoutParameter* relative = ui::RelativeLayoutParameter::create();
        // An absent name is stored as the empty name.
        relative->setRelativeName(Json::getStringMember(parameterOptions, "relativeName"));
        relative->setRelativeToWidgetName(Json::getStringMember(parameterOptions, "relativeToName"));
        relative->setAlign(Json::getIntMember(parameterOptions, "align"));
        parameter = relative;
        break;
    }
    // An unknown type leaves the widget's current layout parameter alone, and returning here keeps
    // the null parameter from reaching setMargin.
    default:
        return;
    }
    // The order is left, top, right, bottom; the file calls the last one marginDown.
    parameter->setMargin(ui::Margin(Json::getFloatMember(parameterOptions, "marginLeft"),
                                    Json::getFloatMember(parameterOptions, "marginTop"),
                                    Json::getFloatMember(parameterOptions, "marginRight"),
                                    Json::getFloatMember(parameterOptions, "marginDown")));
    widget->setLayoutParameter(parameter);
}

void WidgetReader::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    if (Json::hasMember(options, "ignoreSize")) {
        widget->ignoreContentAdaptWithSize(Json::getBoolMember(options, "ignoreSize"));
    }
    // Types and percents before the size, so a percent widget is sized by its parent.
    widget->setSizeType(Json::getIntMember(options, "sizeType"));
    // Type and percent are stored for position too, before applySharedWidgetKeys sets the absolute
    // x and y.
    widget->setPositionType(Json::getIntMember(options, "positionType"));
    widget->setSizePercent(CCPoint(Json::getFloatMember(options, "sizePercentX"),
                                   Json::getFloatMember(options, "sizePercentY")));
    widget->setPositionPercent(CCPoint(Json::getFloatMember(options, "positionPercentX"),
                                       Json::getFloatMember(options, "positionPercentY")));
    widget->setSize(CCSize(Json::getFloatMember(options, "width"), Json::getFloatMember(options, "height")));
    applySharedWidgetKeys(widget, options);
    // Without this key the widget's layout parameter is not touched, so files that do not use one
    // lose nothing.
    if (Json::hasMember(options, "layoutParameter")) {
        applyLayoutParameter(widget, Json::getSubValue(options, "layoutParameter"));
    }
}

void WidgetReader::applyColorOptions(ui::Widget* widget, const rapidjson::Value& options) {
    if (Json::hasMember(options, "opacity")) {
        widget->setOpacity(colorByte(Json::getIntMember(options, "opacity")));
    }
    // Each channel is tested alone: with only colorG present, red and blue become 255. A file
    // without colours therefore turns the widget white and does not keep its earlier colour.
    const bool hasR = Json::hasMember(options, "colorR");
    const bool hasG = Json::hasMember(options, "colorG");
    const bool hasB = Json::hasMember(options, "colorB");
    widget->setColor(ccc3(hasR ? colorByte(Json::getIntMember(options, "colorR")) : 255,
                          hasG ? colorByte(Json::getIntMember(options, "colorG")) : 255,
                          hasB ? colorByte(Json::getIntMember(options, "colorB")) : 255));
    // Plain widgets default to a centred anchor, other types to the bottom left corner. Each axis
    // falls back alone, so anchorPointY of 1 on another type gives (0, 1).
    const float anchorDefault = widget->getWidgetType() == ui::WidgetTypeWidget ? 0.5f : 0.0f;
    widget->setAnchorPoint(
        CCPoint(Json::hasMember(options, "anchorPointX") ? Json::getFloatMember(options, "anchorPointX")
                                                         : anchorDefault,
                Json::hasMember(options, "anchorPointY") ? Json::getFloatMember(options, "anchorPointY")
                                                         : anchorDefault));
    // Both flips are written on every call, so a flip set earlier does not survive a file that
    // leaves the keys out unless the helper's fallback equals it.
    const bool flipX = Json::getBoolMember(options, "flipX");
    const bool flipY = Json::getBoolMember(options, "flipY");
    widget->setFlipX(flipX);
    widget->setFlipY(flipY);
}

} // namespace extension
} // namespace engine
