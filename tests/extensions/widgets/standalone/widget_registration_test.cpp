#include <gtest/gtest.h>

#include "extensions/widgets/ObjectFactory.h"
#include "extensions/widgets/Widget.h"
#include "support/scene_test_support.h"

using engine::extension::ObjectFactory;

namespace {

class WidgetRegistrationTest : public scene_test::SceneTest {};

TEST_F(WidgetRegistrationTest, AContainerIsMadeFromItsOldEditorName) {
    engine::ui::Widget* widget = ObjectFactory::sharedFactory()->newWidget("Panel");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->getDescription(), "Layout");
    EXPECT_EQ(widget->getWidgetType(), engine::ui::WidgetTypeContainer);
}

} // namespace

namespace {

TEST_F(WidgetRegistrationTest, TheScrollingContainersAreMadeByName) {
    for (const char* name : {"ScrollView", "ListView", "PageView"}) {
        engine::ui::Widget* widget = ObjectFactory::sharedFactory()->newWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->getDescription(), name);
    }
}

} // namespace
