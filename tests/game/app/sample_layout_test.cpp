/*
 * Reads the sample's camp panel and checks its widgets, then moves its "banner" timeline to both
 * ends and checks where the widgets stand. Reading the panel is what makes the timeline available
 * from the action manager, so the lookup has to follow it. The reader, the action manager and the
 * frame cache are shared objects, which the fixture purges after the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "CCConfiguration.h"
#include "extensions/readers/ActionManager.h"
#include "extensions/readers/ActionObject.h"
#include "extensions/readers/GUIReader.h"
#include "extensions/widgets/ImageView.h"
#include "extensions/widgets/Label.h"
#include "extensions/widgets/UIHelper.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/game_app_test_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

// The camp panel as the asset tool writes it: its frames come from the marchers' sheet, and its
// "banner" timeline ends with the banner and the camp's name in their places.
class SampleLayoutTest : public gametest::GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        // The view comes first because the GPU's limits can be asked for only with a current
        // OpenGL context.
        gametest::gameTestView();
        // Texture sizes are checked against the GPU's limits.
        CCConfiguration::sharedConfiguration()->gatherGPUInfo();
        CCFileUtilsLinux::setResourceDirectory(WM_SAMPLE_RESOURCES);
        // Drops the shared file utilities so that they are rebuilt for the sample's folder.
        CCFileUtils::purgeFileUtils();
    }
    void TearDown() override {
        // The shared objects are let go before the base class takes down its own set-up.
        ActionManager::purge();
        GUIReader::purge();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        GameAppTest::TearDown();
    }
};

TEST_F(SampleLayoutTest, CampPanelAndItsBannerTimeline) {
    ui::Widget* root = GUIReader::shareReader()->widgetFromJsonFile("ui/camp_panel.json");
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->getSize().width, 640.0f);
    // The cast gives null both for a missing widget and for one of another type, so the two
    // assertions below cover both.
    auto* banner = dynamic_cast<ui::ImageView*>(ui::UIHelper::seekWidgetByName(root, "banner"));
    auto* title = dynamic_cast<ui::Label*>(ui::UIHelper::seekWidgetByName(root, "title"));
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(banner->getContentSize().width, 64.0f);
    EXPECT_STREQ(title->getStringValue(), "Camp");

    // The timeline is looked up under the bare file name, without the "ui/" folder used to load
    // the panel.
    ActionObject* timeline = ActionManager::shareManager()->getActionByName("camp_panel.json", "banner");
    ASSERT_NE(timeline, nullptr);
    // Setting a time moves the widgets at once, with no frame loop. At 0 the banner is high, at
    // 260, and the title low, at 20; by the last key frame the banner has come down 110 and the
    // title has gone up 40.
    timeline->updateToFrameByTime(0.0f);
    EXPECT_FLOAT_EQ(banner->getPositionY(), 260.0f);
    EXPECT_FLOAT_EQ(title->getPositionY(), 20.0f);
    timeline->updateToFrameByTime(1.0f); // the last key frame
    EXPECT_NEAR(banner->getPositionY(), 150.0f, 1e-3f);
    EXPECT_NEAR(banner->getScaleX(), 1.0f, 1e-4f);
    EXPECT_NEAR(banner->getRotation(), 0.0f, 1e-3f);
    EXPECT_NEAR(title->getPositionY(), 60.0f, 1e-3f);
}

} // namespace
