/*
 * Builds widgets for the older layout format from a fixed table that ties a class name to a
 * factory and an options method. readWidgetNode looks up the name, creates the widget, applies its
 * options and then recurses into the children. Each options method sets the common keys first,
 * then its own, and ends with colour, anchor and flip. Image names and font files are resolved
 * against the folder that readDocument stored in m_strFilePath, so a read has to start there.
 */
#include "readers/WidgetPropertiesReader0250.h"

#include <cstring>

#include "CCDirector.h"

#include "readers/JsonValueHelper.h"
#include "readers/LayoutResourcePath.h"
#include "readers/WidgetReader.h"
#include "readers/CheckBoxReader.h"
#include "readers/LayoutReader.h"
#include "readers/TextFieldReader.h"
#include "readers/TextOptionKeys.h"
#include "support/ccUtils.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/Label.h"
#include "widgets/LabelAtlas.h"
#include "widgets/LabelBMFont.h"
#include "widgets/ImageView.h"
#include "widgets/Layout.h"
#include "widgets/LoadingBar.h"
#include "widgets/ScrollView.h"
#include "widgets/Slider.h"
#include "widgets/TextField.h"
#include "widgets/Widget.h"

namespace engine {
namespace extension {

namespace {

using Json = JsonValueHelper;

// A pointer to a virtual member still dispatches virtually, so a subclass that overrides an
// options method is reached through the table too.
typedef void (WidgetPropertiesReader0250::*ApplyOptions)(ui::Widget*, const rapidjson::Value&);

// The create and apply of one row must agree on the widget class: the apply methods downcast with
// static_cast and do not check.
struct ClassEntry {
    const char* name;
    ui::Widget* (*create)();
    ApplyOptions apply;
};

// Gives the differing create functions one signature, with the result converted to the Widget
// base, so that they fit in one table column.
template <class W> ui::Widget* make() {
    return W::create();
}

// Several names may share a class: TextArea is read just like Label, TextButton like Button and
// DragPanel like ScrollView. A new name needs only a row here, as long as its options method
// accepts the widget its factory makes.
const ClassEntry kClasses[] = {
    {"Button", &make<ui::Button>, &WidgetPropertiesReader0250::applyButtonOptions},
    {"CheckBox", &make<ui::CheckBox>, &WidgetPropertiesReader0250::applyCheckBoxOptions},
    {"Label", &make<ui::Label>, &WidgetPropertiesReader0250::applyLabelOptions},
    {"LabelAtlas", &make<ui::LabelAtlas>, &WidgetPropertiesReader0250::applyLabelAtlasOptions},
    {"TextArea", &make<ui::Label>, &WidgetPropertiesReader0250::applyLabelOptions},
    {"LoadingBar", &make<ui::LoadingBar>, &WidgetPropertiesReader0250::applyLoadingBarOptions},
    {"TextButton", &make<ui::Button>, &WidgetPropertiesReader0250::applyButtonOptions},
    {"TextField", &make<ui::TextField>, &WidgetPropertiesReader0250::applyTextFieldOptions},
    {"ImageView", &make<ui::ImageView>, &WidgetPropertiesReader0250::applyImageViewOptions},
    {"ScrollView", &make<ui::ScrollView>, &WidgetPropertiesReader0250::applyScrollViewOptions},
    {"Panel", &make<ui::Layout>, &WidgetPropertiesReader0250::applyLayoutOptions},
    {"Slider", &make<ui::Slider>, &WidgetPropertiesReader0250::applySliderOptions},
    {"LabelBMFont", &make<ui::LabelBMFont>, &WidgetPropertiesReader0250::applyLabelBMFontOptions},
    {"DragPanel", &make<ui::ScrollView>, &WidgetPropertiesReader0250::applyScrollViewOptions},
};

} // namespace

// Only the layout's own folder is used; an empty result from the resolver makes readDocument skip
// the sheet.
std::string WidgetPropertiesReader0250::spriteSheetPath(const char* name) {
    return layoutResourcePath(m_strFilePath, name);
}

// Returns null when the class name is absent or not in the table, or when creation fails. The
// children of such a node are never visited, so its whole branch is missing from the result while
// its siblings are still read.
ui::Widget* WidgetPropertiesReader0250::readWidgetNode(const rapidjson::Value& node) {
    const char* className = Json::getStringMember(node, "classname", nullptr);
    if (!className) {
        return nullptr;
    }
    const ClassEntry* entry = nullptr;
    for (const ClassEntry& candidate : kClasses) {
        // The match is exact, including case: "button" does not find "Button".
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

    // Children are attached after the parent's own options have been applied, in file order. Each
    // recursive call returns a finished subtree, or null, which is skipped.
    const int childCount = Json::getArraySize(node, "children", 0);
    for (int i = 0; i < childCount; ++i) {
        if (ui::Widget* child = readWidgetNode(Json::getSubValue(node, "children", i))) {
            widget->addChild(child);
        }
    }
    return widget;
}

// The first step of the options methods, directly or through applyLayoutOptions. The size set here
// is provisional for some classes: the scale-nine branches and the slider set another one later.
void WidgetPropertiesReader0250::applyWidgetOptions(ui::Widget* widget, const rapidjson::Value& options) {
    if (Json::hasMember(options, "ignoreSize")) {
        widget->ignoreContentAdaptWithSize(Json::getBoolMember(options, "ignoreSize"));
    }
    widget->setSize(CCSize(Json::getFloatMember(options, "width"), Json::getFloatMember(options, "height")));
    applySharedWidgetKeys(widget, options);
}

// The last step of each class's options. Opacity is changed only when the file gives it, while
// colour, anchor and flips are written on every read and replace what the widget had.
void WidgetPropertiesReader0250::applyColorOptions(ui::Widget* widget, const rapidjson::Value& options) {
    if (Json::hasMember(options, "opacity")) {
        widget->setOpacity(colorByte(Json::getIntMember(options, "opacity")));
    }
    // Each channel falls back alone: a file with only colorR still passes 255 for green and blue,
    // so absent colours mean white.
    widget->setColor(ccc3(colorByte(Json::getIntMember(options, "colorR", 255)),
                          colorByte(Json::getIntMember(options, "colorG", 255)),
                          colorByte(Json::getIntMember(options, "colorB", 255))));
    // A plain widget is anchored at its centre, 0.5, other types at the bottom left corner, 0.
    // With only anchorPointX given as 1, a plain widget gets (1, 0.5).
    const float anchorDefault = widget->getWidgetType() == ui::WidgetTypeWidget ? 0.5f : 0.0f;
    widget->setAnchorPoint(CCPoint(Json::getFloatMember(options, "anchorPointX", anchorDefault),
                                   Json::getFloatMember(options, "anchorPointY", anchorDefault)));
    widget->setFlipX(Json::getBoolMember(options, "flipX"));
    widget->setFlipY(Json::getBoolMember(options, "flipY"));
}

// The images are resolved first and loaded after the scale-nine mode is set. A state whose image
// is not marked for loading keeps the texture it has.
void WidgetPropertiesReader0250::applyButtonOptions(ui::Widget* widget, const rapidjson::Value& options) {
    applyWidgetOptions(widget, options);
    auto* button = static_cast<ui::Button*>(widget);
    const bool scale9 = Json::getBoolMember(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    const LayoutImage normal = layoutImageFromName(options, "normal", m_strFilePath);
    const LayoutImage pressed = layoutImageFromName(options, "pressed", m_strFilePath);
    const LayoutImage disabled = layoutImageFromName(options, "disabled", m_strFilePath);
    if (normal.load) {
        button->loadTextureNormal(normal.nameOrNull(), normal.type);
    }
    if (pressed.load) {
        button->loadTexturePressed(pressed.nameOrNull(), pressed.type);
    }
    if (disabled.load) {
        button->loadTextureDisabled(disabled.nameOrNull(), disabled.type);
    }
    if (scale9) {
        button->setCapInsets(WidgetReader::capInsets(options));
        // Both sides must be present to replace the width and height set by applyWidgetOptions;
        // with only one of them that earlier size stays. This runs after the textures are loaded,
        // so the file's size is the last one set.
        if (Json::hasMember(options, "scale9Width") && Json::hasMember(options, "scale9Height")) {
            button->setSize(CCSize(Json::getFloatMember(options, "scale9Width"),
                                   Json::getFloatMember(options, "scale9Height")));
        }
    }
    // An absent text, font size or font name leaves the button's own setting, but an absent title
    // colour is written as white.
    if (const char* text = Json::getStringMember(options, "text")) {
        button->setTitleText(text);
    }
    button->setTitleColor(ccc3(colorByte(Json::getIntMember(options, "textColorR", 255)),
                               colorByte(Json::getIntMember(options, "textColorG", 255)),
                               colorByte(Json::getIntMember(options, "textColorB", 255))));
    if (Json::hasMember(options, "fontSize")) {
        button->setTitleFontSize(static_cast<float>(Json::getIntMember(options, "fontSize")));
    }
    if (const char* fontName = Json::getStringMember(options, "fontName")) {
        button->setTitleFontName(fontName);
    }
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applyCheckBoxOptions(ui::Widget* widget, const rapidjson::Value& options) {
    applyWidgetOptions(widget, options);
    auto* checkBox = static_cast<ui::CheckBox*>(widget);
    // The table pairs each option key with the check box method that loads it, so one loop serves
    // all the images and another image needs only another row.
    for (const CheckBoxImageKey& image : kCheckBoxImageKeys) {
        const LayoutImage name = layoutImageFromName(options, image.key, m_strFilePath);
        if (name.load) {
            (checkBox->*image.load)(name.nameOrNull(), name.type);
        }
    }
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applyLabelOptions(ui::Widget* widget, const rapidjson::Value& options) {
    applyWidgetOptions(widget, options);
    auto* label = static_cast<ui::Label*>(widget);
    label->setTouchScaleChangeEnabled(Json::getBoolMember(options, "touchScaleEnable"));
    // An absent text clears the label, unlike the bitmap font label, which keeps its text.
    label->setText(Json::getStringMember(options, "text", ""));
    applyFontKeys(label, options);
    applyTextAreaKeys(label, options);
    applyColorOptions(widget, options);
}

// The properties go in through one call, so they are all or nothing: if one required key is
// absent, the map file name is empty or its path does not resolve, the atlas is left as created.
// The common and colour options still apply.
void WidgetPropertiesReader0250::applyLabelAtlasOptions(ui::Widget* widget, const rapidjson::Value& options) {
    applyWidgetOptions(widget, options);
    const char* const required[] = {"stringValue", "charMapFile", "itemWidth", "itemHeight", "startCharMap"};
    bool complete = true;
    for (const char* key : required) {
        // Once a key is missing the flag stays false, and the later keys are not looked up.
        complete = complete && Json::hasMember(options, key);
    }
    const char* charMapFile = Json::getStringMember(options, "charMapFile", "");
    if (complete && *charMapFile) {
        const std::string path = layoutResourcePath(m_strFilePath, charMapFile);
        // Cell sizes in the file are divided by the content scale factor: an itemWidth of 48 at
        // factor 2 is passed on as 24.
        const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
        if (!path.empty()) {
            static_cast<ui::LabelAtlas*>(widget)->setProperty(
                Json::getStringMember(options, "stringValue", ""), path.c_str(),
                ccTruncateToInt(static_cast<float>(Json::getIntMember(options, "itemWidth")) / scale),
                ccTruncateToInt(static_cast<float>(Json::getIntMember(options, "itemHeight")) / scale),
                Json::getStringMember(options, "startCharMap", ""));
        }
    }
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applyLabelBMFontOptions(ui::Widget* widget,
                                                         const rapidjson::Value& options) {
    applyWidgetOptions(widget, options);
    auto* label = static_cast<ui::LabelBMFont*>(widget);
    // The font file goes in before the text. If it is absent or does not resolve, the text is
    // still set with whatever font the label has.
    if (const char* fileName = Json::getStringMember(options, "fileName")) {
        const std::string path = layoutResourcePath(m_strFilePath, fileName);
        if (!path.empty()) {
            label->setFntFile(path.c_str());
        }
    }
    if (const char* text = Json::getStringMember(options, "text")) {
        label->setText(text);
    }
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applyImageViewOptions(ui::Widget* widget, const rapidjson::Value& options) {
    applyWidgetOptions(widget, options);
    auto* imageView = static_cast<ui::ImageView*>(widget);
    // An absent key counts as false, so the mode is also switched off explicitly.
    const bool scale9 =
        Json::hasMember(options, "scale9Enable") && Json::getBoolMember(options, "scale9Enable");
    imageView->setScale9Enabled(scale9);
    const LayoutImage image = layoutImageFromName(options, "fileName", m_strFilePath);
    if (image.load) {
        imageView->loadTexture(image.nameOrNull(), image.type);
    }
    if (scale9) {
        // As for buttons, the size is replaced only when both sides are given, and only in
        // scale-nine mode; otherwise width and height from the common keys stand.
        if (Json::hasMember(options, "scale9Width") && Json::hasMember(options, "scale9Height")) {
            imageView->setSize(CCSize(Json::getFloatMember(options, "scale9Width"),
                                      Json::getFloatMember(options, "scale9Height")));
        }
        imageView->setCapInsets(WidgetReader::capInsets(options));
    }
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applyLoadingBarOptions(ui::Widget* widget, const rapidjson::Value& options) {
    applyWidgetOptions(widget, options);
    auto* bar = static_cast<ui::LoadingBar*>(widget);
    const LayoutImage image = layoutImageFromName(options, "texture", m_strFilePath);
    if (image.load) {
        bar->loadTexture(image.nameOrNull(), image.type);
    }
    // Direction and percent are set even when no texture was loaded.
    bar->setDirection(Json::getIntMember(options, "direction"));
    bar->setPercent(Json::getIntMember(options, "percent"));
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applyTextFieldOptions(ui::Widget* widget, const rapidjson::Value& options) {
    applyWidgetOptions(widget, options);
    // The keys of this class are read by a helper outside this class, so a change there can reach
    // other callers.
    applyTextFieldKeys(static_cast<ui::TextField*>(widget), options);
    applyColorOptions(widget, options);
}

// Also runs for scroll views, as the first part of applyScrollViewOptions, so whatever is added
// here must suit both.
void WidgetPropertiesReader0250::applyLayoutOptions(ui::Widget* widget, const rapidjson::Value& options) {
    applyWidgetOptions(widget, options);
    auto* layout = static_cast<ui::Layout*>(widget);
    // A scroll view keeps its own clipping setting; clipAble is read only for plain panels.
    if (!dynamic_cast<ui::ScrollView*>(widget)) {
        layout->setClippingEnabled(Json::getBoolMember(options, "clipAble"));
    }
    const bool scale9 = Json::getBoolMember(options, "backGroundScale9Enable");
    layout->setBackGroundImageScale9Enabled(scale9);
    applyBackGroundColorKeys(layout, options);
    const LayoutImage image = layoutImageFromName(options, "backGroundImage", m_strFilePath);
    if (image.load) {
        layout->setBackGroundImage(image.nameOrNull(), image.type);
    }
    // The insets only matter to a background that stretches in nine parts, so they are not read
    // otherwise.
    if (scale9) {
        layout->setBackGroundImageCapInsets(WidgetReader::capInsets(options));
    }
    applyColorOptions(widget, options);
}

void WidgetPropertiesReader0250::applySliderOptions(ui::Widget* widget, const rapidjson::Value& options) {
    applyWidgetOptions(widget, options);
    auto* slider = static_cast<ui::Slider*>(widget);
    const bool scale9 = Json::getBoolMember(options, "barTextureScale9Enable");
    slider->setScale9Enabled(scale9);
    // The bar's length takes the place of the width, and only for a scale-nine bar that is named
    // in the file.
    const float length = Json::getFloatMember(options, "length");
    if (Json::hasMember(options, "barFileName")) {
        const LayoutImage bar = layoutImageFromName(options, "barFileName", m_strFilePath);
        if (bar.load) {
            slider->loadBarTexture(bar.nameOrNull(), bar.type);
        }
        if (scale9) {
            // The height comes from the content size, so the bar has to be loaded first. A length
            // of 200 with a content height of 14 gives 200 by 14. Without scale-nine the size from
            // the common keys is kept.
            slider->setSize(CCSize(length, slider->getContentSize().height));
        }
    }
    const LayoutImage normal = layoutImageFromName(options, "ballNormal", m_strFilePath);
    const LayoutImage pressed = layoutImageFromName(options, "ballPressed", m_strFilePath);
    const LayoutImage disabled = layoutImageFromName(options, "ballDisabled", m_strFilePath);
    if (normal.load) {
        slider->loadSlidBallTextureNormal(normal.nameOrNull(), normal.type);
    }
    if (pressed.load) {
        slider->loadSlidBallTexturePressed(pressed.nameOrNull(), pressed.type);
    }
    if (disabled.load) {
        slider->loadSlidBallTextureDisabled(disabled.nameOrNull(), disabled.type);
    }
    slider->setPercent(Json::getIntMember(options, "percent"));
    // The progress image is handled on its own: it is loaded even when the file names no bar.
    const LayoutImage progress = layoutImageFromName(options, "progressBarFileName", m_strFilePath);
    if (progress.load) {
        slider->loadProgressBarTexture(progress.nameOrNull(), progress.type);
    }
    applyColorOptions(widget, options);
}

// applyLayoutOptions has already run the common and colour steps here, so applyWidgetOptions must
// not be called again: it would reset the size. The closing colour step repeats the same values.
void WidgetPropertiesReader0250::applyScrollViewOptions(ui::Widget* widget, const rapidjson::Value& options) {
    applyLayoutOptions(widget, options);
    auto* scrollView = static_cast<ui::ScrollView*>(widget);
    scrollView->setInnerContainerSize(
        CCSize(Json::getFloatMember(options, "innerWidth"), Json::getFloatMember(options, "innerHeight")));
    // The direction is read as a float and cut to an integer, so 1 and 1.0 in a file mean the
    // same.
    scrollView->setDirection(ccTruncateToInt(Json::getFloatMember(options, "direction")));
    scrollView->setBounceEnabled(Json::getBoolMember(options, "bounceEnable"));
    applyColorOptions(widget, options);
}

} // namespace extension
} // namespace engine
