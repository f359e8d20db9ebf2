/*
 * Checks how layout options end up on panels, buttons, images, loading bars and text fields. Some
 * tests load a whole layout document and look at the children it produced; others parse a bare
 * options object and hand it to one reader through apply(), which allows a widget to be prepared
 * beforehand. Much of what is checked is the absent key: which default it gets, and which options
 * are ignored until another one switches them on.
 */
#include <gtest/gtest.h>

#include <string>

#include <rapidjson/document.h>

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "extensions/readers/GUIReader.h"
#include "extensions/readers/LayoutReader.h"
#include "extensions/readers/LoadingBarReader.h"
#include "extensions/readers/TextFieldReader.h"
#include "extensions/readers/WidgetReader.h"
#include "extensions/widgets/Button.h"
#include "extensions/widgets/ImageView.h"
#include "extensions/widgets/Layout.h"
#include "extensions/widgets/LayoutParameter.h"
#include "extensions/widgets/LoadingBar.h"
#include "extensions/widgets/TextField.h"
#include "extensions/readers/layout_test_support.h"

using namespace engine;
using namespace engine::extension;
using engine::ui::Widget;
using layouttest::childAt;

namespace {

class ContainerReaderTest : public layouttest::LayoutGLTest {
protected:
    // Runs one reader on one widget without a layout file around it. The ASSERT needs a void
    // function and leaves only this helper on bad JSON, so the calling test would go on with a
    // widget that was never touched.
    static void apply(WidgetReaderProtocol* reader, Widget* widget, const char* json) {
        rapidjson::Document doc;
        doc.Parse(json);
        ASSERT_FALSE(doc.HasParseError()) << json;
        reader->applyWidgetOptions(widget, doc);
    }
};

TEST_F(ContainerReaderTest, VerticalPanelPlacesItsButtonsByTheirParameters) {
    Widget* root = load("v.json", R"({"version":"1.2.0.0","designWidth":480,"designHeight":320,
      "widgetTree":{"classname":"Panel","options":{"width":200,"height":300,"layoutType":1},"children":[
        {"classname":"Button","options":{"ignoreSize":false,"width":50,"height":100,"textColorB":0,
           "layoutParameter":{"type":1}}},
        {"classname":"Button","options":{"ignoreSize":false,"width":50,"height":100,
           "layoutParameter":{"type":1,"marginTop":10}}},
        {"classname":"DragPanel"}]}})");
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->getSize().width, 200.0f);
    root->sortAllChildren();
    // Three children are listed but two arrive: the class name "DragPanel" yields no widget, and
    // the rest of the panel still loads.
    ASSERT_EQ(root->getChildrenCount(), 2u);
    EXPECT_FLOAT_EQ(childAt(root, 0)->getPositionX(), 25.0f);
    // The buttons are placed by their centres, from the top of a panel 300 high: 300 - 50 = 250
    // for the first. The second comes below it and its own top margin: 300 - 100 - 10 - 50 = 140.
    EXPECT_FLOAT_EQ(childAt(root, 0)->getPositionY(), 250.0f);
    EXPECT_FLOAT_EQ(childAt(root, 1)->getPositionX(), 25.0f);
    EXPECT_FLOAT_EQ(childAt(root, 1)->getPositionY(), 140.0f);
    const ccColor3B title = static_cast<ui::Button*>(childAt(root, 0))->getTitleColor();
    // A sum of 510 means that red and green are both 255, the default for a title channel the
    // options leave out. Only blue was given, as 0.
    EXPECT_EQ(title.r + title.g, 510);
    EXPECT_EQ(title.b, 0);
    const ui::Margin margin = childAt(root, 1)->getLayoutParameter(ui::LAYOUT_PARAMETER_LINEAR)->getMargin();
    EXPECT_FLOAT_EQ(margin.left, 0.0f);
    EXPECT_FLOAT_EQ(margin.top, 10.0f);
    EXPECT_FLOAT_EQ(margin.bottom, 0.0f);
}

TEST_F(ContainerReaderTest, LayoutParametersByType) {
    const struct {
        const char* json;
        // The value -1 matches neither kind, so for those cases both lookups below must come back
        // null, even though a margin was given.
        int type; // of the parameter made, or -1 for none
    } cases[] = {
        {R"({"layoutParameter":{"type":0,"marginLeft":5}})", -1},
        {R"({"layoutParameter":{"type":9,"marginLeft":5}})", -1},
        {R"({"layoutParameter":{"type":1}})", ui::LAYOUT_PARAMETER_LINEAR},
        {R"({"layoutParameter":{"type":2,"align":5,"relativeToName":"a","marginDown":4}})",
         ui::LAYOUT_PARAMETER_RELATIVE},
    };
    for (const auto& c : cases) {
        Widget* widget = Widget::create();
        apply(WidgetReader::getInstance(), widget, c.json);
        ui::LayoutParameter* linear = widget->getLayoutParameter(ui::LAYOUT_PARAMETER_LINEAR);
        ui::LayoutParameter* relative = widget->getLayoutParameter(ui::LAYOUT_PARAMETER_RELATIVE);
        EXPECT_EQ(linear != nullptr, c.type == ui::LAYOUT_PARAMETER_LINEAR) << c.json;
        EXPECT_EQ(relative != nullptr, c.type == ui::LAYOUT_PARAMETER_RELATIVE) << c.json;
        if (linear) {
            // A parameter given nothing but its type still gets defined values: gravity 0 and zero
            // margins.
            EXPECT_EQ(static_cast<ui::LinearLayoutParameter*>(linear)->getGravity(), 0);
            EXPECT_FLOAT_EQ(linear->getMargin().left, 0.0f);
        }
        if (relative) {
            auto* r = static_cast<ui::RelativeLayoutParameter*>(relative);
            EXPECT_EQ(r->getAlign(), 5);
            EXPECT_STREQ(r->getRelativeToWidgetName(), "a");
            EXPECT_STREQ(r->getRelativeName(), "");
            // The JSON key is marginDown, but the value is read back as the margin's bottom.
            EXPECT_FLOAT_EQ(r->getMargin().bottom, 4.0f);
        }
    }
}

TEST_F(ContainerReaderTest, PanelBackgroundsAndScreenSize) {
    ui::Layout* plain = ui::Layout::create();
    // The colour type and colour are set first to show that missing options are not skipped: the
    // reader writes its defaults over them, no colour type and zero channels.
    plain->setBackGroundColorType(ui::LAYOUT_COLOR_SOLID);
    plain->setBackGroundColor(ccc3(9, 9, 9));
    apply(LayoutReader::getInstance(), plain, R"({"capInsetsX":4})");
    EXPECT_EQ(plain->getBackGroundColorType(), ui::LAYOUT_COLOR_NONE);
    EXPECT_EQ(plain->getBackGroundColor().r, 0);
    EXPECT_EQ(plain->getBackGroundStartColor().g, 0);
    EXPECT_EQ(plain->getBackGroundEndColor().b, 0);
    EXPECT_EQ(plain->getBackGroundColorOpacity(), 0);
    // capInsetsX was given as 4 but has no effect without backGroundScale9Enable. The second panel
    // sets both and gets the 4.
    EXPECT_FLOAT_EQ(plain->getBackGroundImageCapInsets().origin.x, 0.0f);
    EXPECT_FLOAT_EQ(plain->getAnchorPoint().y, 0.0f);

    ui::Layout* full = ui::Layout::create();
    apply(LayoutReader::getInstance(), full, R"({"adaptScreen":true,"width":3,"height":4,"colorType":2,
        "bgStartColorR":300,"bgEndColorB":7,"bgColorOpacity":128,"vectorY":-1,"clipAble":true,
        "backGroundScale9Enable":true,"capInsetsX":4,"layoutType":2})");
    const CCSize window = CCDirector::sharedDirector()->getWinSize();
    // With adaptScreen on, the window's size wins over the width of 3 in the same options.
    EXPECT_FLOAT_EQ(full->getSize().width, window.width);
    EXPECT_EQ(full->getBackGroundColorType(), ui::LAYOUT_COLOR_GRADIENT);
    // The colour channel is cut to a byte, not held at its end: 300 - 256 = 44.
    EXPECT_EQ(full->getBackGroundStartColor().r, 44);
    EXPECT_EQ(full->getBackGroundEndColor().b, 7);
    EXPECT_EQ(full->getBackGroundColorOpacity(), 128);
    EXPECT_FLOAT_EQ(full->getBackGroundColorVector().y, -1.0f);
    EXPECT_TRUE(full->isClippingEnabled());
    EXPECT_FLOAT_EQ(full->getBackGroundImageCapInsets().origin.x, 4.0f);
    EXPECT_EQ(full->getLayoutType(), ui::LAYOUT_LINEAR_HORIZONTAL);
}

TEST_F(ContainerReaderTest, ImageViewsBarsAndTextFields) {
    // The image lies next to the layouts in "ui", and they name it plain "bar.png", so the path is
    // resolved against the layout's own directory.
    image("ui/bar.png", 40, 8);
    // This document has a version and gives its images as nested objects with a path, whereas the
    // second one below has no version and puts the file name straight into the option.
    Widget* root = load("ui/leaves.json", R"({"version":"1.2.0.0","designWidth":1,"designHeight":1,
      "widgetTree":{"classname":"Panel","children":[
        {"classname":"ImageView","options":{"fileNameData":{"resourceType":0,"path":""}}},
        {"classname":"LoadingBar","options":{"textureData":{"path":"bar.png"},"scale9Enable":true,
           "width":90,"height":12,"direction":1,"percent":30,"capInsetsX":2}},
        {"classname":"TextField","options":{"placeHolder":null,"text":null,"maxLength":3,
           "passwordEnable":true,"passwordStyleText":null,"touchSizeWidth":5,"touchSizeHeight":6,"vAlignment":-3}}]}})");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 3u);
    EXPECT_FLOAT_EQ(childAt(root, 0)->getContentSize().width, 0.0f);
    auto* bar = static_cast<ui::LoadingBar*>(childAt(root, 1));
    // The scale-9 bar takes the width from its options, 90, instead of the 40 of its texture.
    EXPECT_FLOAT_EQ(bar->getSize().width, 90.0f);
    EXPECT_EQ(bar->getDirection(), 1);
    EXPECT_EQ(bar->getPercent(), 30);
    EXPECT_FLOAT_EQ(bar->getCapInsets().origin.x, 2.0f);
    auto* field = static_cast<ui::TextField*>(childAt(root, 2));
    EXPECT_STREQ(field->getStringValue(), "");
    // maxLength is 3, but without maxLengthEnable the number alone does not switch the limit on.
    EXPECT_FALSE(field->isMaxLengthEnabled());
    EXPECT_TRUE(field->isPasswordEnabled());
    EXPECT_FLOAT_EQ(field->getTouchSize().height, 6.0f);

    // The older format reads the same widgets by plain names.
    root = load("ui/old.json",
                R"({"designWidth":1,"designHeight":1,"widgetTree":{"classname":"Panel","children":[
        {"classname":"LoadingBar","options":{"texture":"bar.png","percent":50}},
        {"classname":"ImageView","options":{"fileName":"bar.png"}},
        {"classname":"TextField","options":{"text":"abc","maxLengthEnable":true,"maxLength":2}}]}})");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 3u);
    EXPECT_EQ(static_cast<ui::LoadingBar*>(childAt(root, 0))->getPercent(), 50);
    // No size is given for this image, so its width is that of the 40 by 8 picture. It also shows
    // that the older format finds the file beside the layout.
    EXPECT_FLOAT_EQ(childAt(root, 1)->getContentSize().width, 40.0f);
    EXPECT_EQ(static_cast<ui::TextField*>(childAt(root, 2))->getMaxLength(), 2);
}

} // namespace
