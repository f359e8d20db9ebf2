/*
 * Asks the shared ObjectFactory for widgets by name and checks what comes back through
 * getDescription(). Only the factory and the Widget base are included, so concrete types are
 * reached by name alone.
 */
#include <gtest/gtest.h>

#include "extensions/widgets/ObjectFactory.h"
#include "extensions/widgets/Widget.h"
#include "support/scene_test_support.h"

using engine::extension::ObjectFactory;

namespace {

class WidgetRegistrationTest : public scene_test::SceneTest {};

TEST_F(WidgetRegistrationTest, AContainerIsMadeFromItsOldEditorName) {
    // "Panel" is an alias: the widget made from it describes itself as "Layout".
    engine::ui::Widget* widget = ObjectFactory::sharedFactory()->newWidget("Panel");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->getDescription(), "Layout");
    EXPECT_EQ(widget->getWidgetType(), engine::ui::WidgetTypeContainer);
}

TEST_F(WidgetRegistrationTest, TextWidgetsAreMadeByName) {
    for (const char* name : {"Label", "LabelAtlas", "LabelBMFont", "TextField"}) {
        engine::ui::Widget* widget = ObjectFactory::sharedFactory()->newWidget(name);
        // The assertion ends the test at the first name that makes nothing, before the pointer is
        // used.
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->getDescription(), name);
    }
}

} // namespace

namespace {

TEST_F(WidgetRegistrationTest, LeafWidgetsAreMadeByName) {
    // Pairs the requested name with the expected description, since "TextButton" makes a plain
    // Button.
    const std::pair<const char*, const char*> names[] = {
        {"Button", "Button"},       {"TextButton", "Button"},     {"CheckBox", "CheckBox"},
        {"ImageView", "ImageView"}, {"LoadingBar", "LoadingBar"}, {"Slider", "Slider"},
    };
    for (const auto& name : names) {
        engine::ui::Widget* widget = ObjectFactory::sharedFactory()->newWidget(name.first);
        ASSERT_NE(widget, nullptr) << name.first;
        EXPECT_EQ(widget->getDescription(), name.second);
    }
}

} // namespace

namespace {

TEST_F(WidgetRegistrationTest, TheScrollingContainersAreMadeByName) {
    // These names have no alias, so one string serves as both request and expected description.
    for (const char* name : {"ScrollView", "ListView", "PageView"}) {
        engine::ui::Widget* widget = ObjectFactory::sharedFactory()->newWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->getDescription(), name);
    }
}

} // namespace
