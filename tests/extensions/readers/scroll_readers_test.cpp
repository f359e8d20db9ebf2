/*
 * Widget trees written as JSON are loaded through the fixture, and the page views, lists, scroll
 * views, sliders and a custom button that come out are checked. Documents with a "version" key use
 * the newer format and those without it the older one, which names its image files differently.
 * Widgets are picked by their position among the root's children, so the order in the JSON must
 * match the indexes in the checks.
 */
#include <gtest/gtest.h>

#include <string>

#include "cocoa/CCArray.h"
#include "extensions/readers/GUIReader.h"
#include "extensions/widgets/Button.h"
#include "extensions/widgets/ListView.h"
#include "extensions/widgets/ObjectFactory.h"
#include "extensions/widgets/PageView.h"
#include "extensions/widgets/ScrollView.h"
#include "extensions/widgets/Slider.h"
#include "extensions/readers/layout_test_support.h"

using namespace engine;
using namespace engine::extension;
using engine::ui::Widget;
using layouttest::childAt;

namespace {

// A button class that no reader is registered for.
class FancyButton : public ui::Button {
public:
    // The template argument has to be FancyButton itself: the last test casts the loaded widget to
    // this class and would fail on a plain button.
    static CCObject* createInstance() { return createInitialised<FancyButton>(); }
};

class ScrollReaderTest : public layouttest::LayoutGLTest {};

// The page view takes only its panels as pages. The button between "p0" and "p1" is skipped, so
// three pages remain and their indexes still match the numbers in their names.
TEST_F(ScrollReaderTest, PagesAndItemsComeFromTheChildNodes) {
    Widget* root = load("p.json", R"({"version":"1.2.0.0","designWidth":10,"designHeight":10,
      "widgetTree":{"classname":"Panel","children":[
        {"classname":"PageView","options":{"width":100,"height":50,"innerWidth":9,"gravity":3},"children":[
          {"classname":"Panel","options":{"name":"p0"}},{"classname":"Button"},
          {"classname":"Panel","options":{"name":"p1"}},{"classname":"Panel","options":{"name":"p2"}}]},
        {"classname":"ListView","options":{"direction":3,"gravity":4,"itemMargin":6},"children":[
          {"classname":"Button","options":{"name":"i0"}},{"classname":"Label","options":{"name":"i1"}}]},
        {"classname":"ScrollView","options":{"direction":2.7,"innerWidth":300,"innerHeight":40,
           "bounceEnable":true,"opacity":77}}]}})");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 3u);

    auto* pages = dynamic_cast<ui::PageView*>(childAt(root, 0));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPages()->count(), 3u);
    for (unsigned int i = 0; i < 3; ++i) {
        // The name is a C string, and comparing it with a std::string compares the characters
        // rather than the pointers.
        EXPECT_EQ(static_cast<Widget*>(pages->getPages()->objectAtIndex(i))->getName(),
                  "p" + std::to_string(i));
    }

    auto* list = dynamic_cast<ui::ListView*>(childAt(root, 1));
    ASSERT_NE(list, nullptr);
    // Unlike the page view, the list accepts children of other classes: a button and a label both
    // become items.
    ASSERT_EQ(list->getItems()->count(), 2u);
    EXPECT_STREQ(static_cast<Widget*>(list->getItems()->objectAtIndex(1))->getName(), "i1");
    // 3 is no list direction: the list keeps its own.
    EXPECT_EQ(list->getDirection(), ui::SCROLLVIEW_DIR_VERTICAL);

    auto* scroll = dynamic_cast<ui::ScrollView*>(childAt(root, 2));
    ASSERT_NE(scroll, nullptr);
    // A fractional direction is cut, not rounded: 2.7 becomes 2, which is horizontal.
    EXPECT_EQ(scroll->getDirection(), ui::SCROLLVIEW_DIR_HORIZONTAL);
    EXPECT_TRUE(scroll->isBounceEnabled());
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().width, 300.0f);
    EXPECT_EQ(scroll->getOpacity(), 77);
    // The options give no anchor, so the scroll view gets 0 instead of the 0.5 that a plain widget
    // has by default.
    EXPECT_FLOAT_EQ(scroll->getAnchorPoint().x, 0.0f);
}

// Without a "version" key the older format applies. It also knows the class name "DragPanel",
// which becomes a scroll view.
TEST_F(ScrollReaderTest, OlderFormatDragPanelsAndSliders) {
    // The image is 40 wide, so a slider width of 200 can only have come from "length".
    image("bar.png", 40, 8);
    Widget* root =
        load("o.json", R"({"designWidth":10,"designHeight":10,"widgetTree":{"classname":"Panel","children":[
        {"classname":"DragPanel","options":{"direction":1.9,"clipAble":true}},
        {"classname":"ScrollView","options":{"direction":2}},
        {"classname":"Slider","options":{"barFileName":"bar.png","barTextureScale9Enable":true,"length":200,
           "percent":30}},
        {"classname":"Slider","options":{"barTextureScale9Enable":true,"length":200,"width":7,"ignoreSize":false}}]}})");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 4u);
    auto* drag = dynamic_cast<ui::ScrollView*>(childAt(root, 0));
    ASSERT_NE(drag, nullptr);
    // 1.9 is cut to 1, the vertical direction; rounding would have made it horizontal.
    EXPECT_EQ(drag->getDirection(), ui::SCROLLVIEW_DIR_VERTICAL);
    EXPECT_FLOAT_EQ(drag->getAnchorPoint().x, 0.0f);
    EXPECT_EQ(static_cast<ui::ScrollView*>(childAt(root, 1))->getDirection(), ui::SCROLLVIEW_DIR_HORIZONTAL);

    auto* slider = static_cast<ui::Slider*>(childAt(root, 2));
    EXPECT_FLOAT_EQ(slider->getSize().width, 200.0f);
    EXPECT_EQ(slider->getPercent(), 30);
    // This slider names no bar file, so its "length" of 200 is not applied. The ordinary width of
    // 7 stands because "ignoreSize" is false.
    EXPECT_FLOAT_EQ(static_cast<ui::Slider*>(childAt(root, 3))->getSize().width, 7.0f);
}

TEST_F(ScrollReaderTest, SlidersOfTheNewerFormat) {
    // The image lies beside s.json in "ui", while the document says only "bar.png": paths are
    // taken relative to the folder of the layout file.
    image("ui/bar.png", 40, 8);
    Widget* root = load("ui/s.json", R"({"version":"1.2.0.0","designWidth":10,"designHeight":10,
      "widgetTree":{"classname":"Panel","children":[
        {"classname":"Slider","options":{"scale9Enable":true,"length":300,"barFileName":"x",
           "barFileNameData":{"path":"bar.png"},"percent":60}},
        {"classname":"Slider","options":{"scale9Enable":true,"length":300,"barFileNameData":{"path":"bar.png"}}}]}})");
    ASSERT_NE(root, nullptr);
    auto* slider = static_cast<ui::Slider*>(childAt(root, 0));
    // In this format "barFileName" only has to be present. Its value "x" names no image here, and
    // the path is taken from "barFileNameData".
    EXPECT_FLOAT_EQ(slider->getSize().width, 300.0f);
    EXPECT_EQ(slider->getPercent(), 60);
    // Without "barFileName" the bar is not loaded.
    EXPECT_FLOAT_EQ(static_cast<ui::Slider*>(childAt(root, 1))->getSize().width, 0.0f);
}

// The custom class has a factory entry but no reader of its own, so the button reader fills it in.
// The cast below shows that the widget keeps its own class, and the title shows that the button
// options were read. The "customProperty" text is broken JSON inside a valid string and must not
// make the load fail.
TEST_F(ScrollReaderTest, ClassesWithoutAReaderUseTheirBaseClassReader) {
    ObjectFactoryEntry entry("FancyButton", &FancyButton::createInstance);
    Widget* root = load("f.json", R"({"version":"1.2.0.0","designWidth":10,"designHeight":10,
      "widgetTree":{"classname":"Panel","children":[
        {"classname":"FancyButton","options":{"text":"hi","customProperty":"{\"broken\":"}}]}})");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 1u);
    auto* fancy = dynamic_cast<FancyButton*>(childAt(root, 0));
    ASSERT_NE(fancy, nullptr);
    EXPECT_EQ(fancy->getTitleText(), "hi");
}

} // namespace
