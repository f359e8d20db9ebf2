#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "extensions/controls/CCControlColourPicker.h"
#include "extensions/controls/CCControlHuePicker.h"
#include "extensions/controls/CCControlSaturationBrightnessPicker.h"
#include "extensions/controls/control_test_support.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"

using namespace engine;
using namespace engine::extension;
using controltest::EventLog;
using engine::test::colorNear;
using Pixel = engine::test::RGBA;

namespace {

using Events = std::vector<unsigned int>;

// The sheet puts the ring and the disc round one centre, 10 points left of the picker's position;
// with the picker at (160, 240) that is (150, 240) in the window.
constexpr float kCentreX = 150;
constexpr float kCentreY = 240;

class ColourPickerTest : public controltest::ControlSceneTest {
protected:
    void SetUp() override {
        controltest::ControlSceneTest::SetUp();
        CCFileUtils::sharedFileUtils()->addSearchPath(WM_EXTENSION_RESOURCES);
    }

    CCControlColourPicker* make() {
        CCControlColourPicker* picker = CCControlColourPicker::create();
        picker->setPosition(ccp(160, 240));
        scene->addChild(picker);
        log.watch(picker);
        frame(); // the scene starts running, and the parts take touches
        return picker;
    }
    // A tap (began, ended) at the window point.
    void tap(float x, float y) {
        begin(x, y);
        end(x, y);
    }
    static ccColor3B colourOf(CCControlColourPicker* picker) { return picker->getColor(); }

    EventLog log;
};

// Channels are truncated, so a hue a hair under a whole sixth may leave one a step lower.
void expectColour(const ccColor3B& actual, int r, int g, int b) {
    EXPECT_NEAR(actual.r, r, 1);
    EXPECT_NEAR(actual.g, g, 1);
    EXPECT_NEAR(actual.b, b, 1);
}

TEST_F(ColourPickerTest, SetColorConvertsToHSVAndPlacesBothDraggers) {
    CCControlColourPicker* picker = make();
    ASSERT_NE(picker->getHuePicker(), nullptr);
    ASSERT_NE(picker->getcolourPicker(), nullptr);
    EXPECT_EQ(picker->getContentSize().width, 186);
    EXPECT_EQ(picker->getContentSize().height, 166);
    EXPECT_EQ(picker->getHSV().h, 0);
    EXPECT_EQ(picker->getHSV().s, 0);
    EXPECT_EQ(picker->getHSV().v, 0);
    expectColour(colourOf(picker), 255, 255, 255); // the layer's own default

    picker->setColor(ccc3(255, 0, 0));
    EXPECT_EQ(log.take(), Events{}) << "setting the colour is no touch";
    EXPECT_DOUBLE_EQ(picker->getHSV().h, 0);
    EXPECT_DOUBLE_EQ(picker->getHSV().s, 1);
    EXPECT_DOUBLE_EQ(picker->getHSV().v, 1);
    // The hue dragger sits 60 points left of the ring centre (hue 0 is at -180 degrees).
    const CCPoint hue = picker->getHuePicker()->getSlider()->getPosition();
    EXPECT_NEAR(hue.x, -70, 1e-3);
    EXPECT_NEAR(hue.y, 0, 1e-3);
    // Full saturation and value: the disc's dragger at the picking box's top-left corner.
    CCControlSaturationBrightnessPicker* disc = picker->getcolourPicker();
    EXPECT_FLOAT_EQ(disc->getSlider()->getPosition().x, -30);
    EXPECT_FLOAT_EQ(disc->getSlider()->getPosition().y, 35);
    EXPECT_FLOAT_EQ(disc->getSaturation(), 1);
    EXPECT_FLOAT_EQ(disc->getBrightness(), 1);

    // A grey has no hue: it stays grey, and the hue dragger shows hue 0 rather than vanishing.
    picker->setColor(ccc3(128, 128, 128));
    EXPECT_TRUE(std::isnan(picker->getHSV().h));
    EXPECT_EQ(picker->getHSV().s, 0);
    expectColour(colourOf(picker), 128, 128, 128);
    EXPECT_NEAR(picker->getHuePicker()->getSlider()->getPosition().x, -70, 1e-3);
    EXPECT_EQ(disc->getBackground()->getColor().r, 255) << "the disc shows the red of hue 0";
    // Black gives hue -1; its disc colour has a channel below 0, held at 0.
    picker->setColor(ccc3(0, 0, 0));
    EXPECT_EQ(picker->getHSV().h, -1);
    expectColour(disc->getBackground()->getColor(), 255, 0, 0);
}

TEST_F(ColourPickerTest, OnlyTouchesOnTheRingBandChangeTheHue) {
    CCControlColourPicker* picker = make();
    picker->setColor(ccc3(255, 0, 0));
    struct Case {
        float distance;
        bool claimed;
    };
    // Straight below the centre, where the hue is 90.
    for (const Case& c : {Case{59, false}, Case{60, true}, Case{79, true}, Case{80, false}}) {
        SCOPED_TRACE(c.distance);
        tap(kCentreX, kCentreY - c.distance);
        if (c.claimed) {
            EXPECT_EQ(log.take(), Events{CCControlEventValueChanged});
            EXPECT_NEAR(picker->getHuePicker()->getHue(), 90, 1e-3);
            expectColour(colourOf(picker), 127, 255, 0);
        } else {
            EXPECT_EQ(log.take(), Events{});
        }
        picker->setColor(ccc3(255, 0, 0));
    }

    // A drag round the ring follows it; a move off the band is ignored.
    begin(kCentreX, kCentreY - 70);
    move(kCentreX + 70, kCentreY);
    EXPECT_NEAR(picker->getHSV().h, 180, 1e-3);
    expectColour(colourOf(picker), 0, 255, 255);
    move(kCentreX + 20, kCentreY);
    end(kCentreX + 20, kCentreY);
    EXPECT_EQ(log.take(), (Events{CCControlEventValueChanged, CCControlEventValueChanged}));
    expectColour(colourOf(picker), 0, 255, 255);
    // The disc took the new hue.
    expectColour(picker->getcolourPicker()->getBackground()->getColor(), 0, 255, 255);
}

TEST_F(ColourPickerTest, TouchesOnTheDiscSetSaturationAndBrightness) {
    CCControlColourPicker* picker = make();
    picker->setColor(ccc3(255, 0, 0));
    CCControlSaturationBrightnessPicker* disc = picker->getcolourPicker();

    // The disc centre: 20 points into the 55-point picking box both ways.
    tap(kCentreX, kCentreY);
    EXPECT_EQ(log.take(), Events{CCControlEventValueChanged});
    EXPECT_NEAR(picker->getHSV().s, 1 - 20.0 / 55, 1e-6);
    EXPECT_NEAR(picker->getHSV().v, 20.0 / 55, 1e-6);
    EXPECT_EQ(picker->getHSV().h, 0) << "the hue is kept";
    expectColour(colourOf(picker), 92, 33, 33);

    // Inside the disc but right of and above the box: both values stop at the box's edges.
    tap(kCentreX + 50, kCentreY + 20);
    EXPECT_EQ(log.take(), Events{CCControlEventValueChanged});
    EXPECT_FLOAT_EQ(disc->getSaturation(), 1 - 54.0f / 55);
    EXPECT_NEAR(disc->getBrightness(), 40.0 / 55, 1e-5);
    EXPECT_FLOAT_EQ(disc->getSlider()->getPosition().x, 40);

    // A drag that leaves the disc is ignored from there on.
    begin(kCentreX - 10, kCentreY + 10);
    const float saturation = disc->getSaturation();
    move(kCentreX - 56, kCentreY);
    end(kCentreX - 56, kCentreY);
    EXPECT_EQ(log.take(), Events{CCControlEventValueChanged});
    EXPECT_FLOAT_EQ(disc->getSaturation(), saturation);
}

// Exposes the disc's dragger placement, which touches only reach inside the disc.
class OpenDisc : public CCControlSaturationBrightnessPicker {
public:
    using CCControlSaturationBrightnessPicker::updateSliderPosition;
};

TEST_F(ColourPickerTest, TheDiscsDraggerStaysOnTheDisc) {
    CCControlColourPicker::create(); // loads the sheet's frames
    CCSpriteBatchNode* batch =
        CCSpriteBatchNode::create("extensions/CCControlColourPickerSpriteSheet.png", 8);
    OpenDisc* disc = new OpenDisc();
    ASSERT_TRUE(disc->initWithTargetAndPos(batch, ccp(0, 0)));
    disc->updateSliderPosition(ccp(255, 255)); // far up and right of the centre (55, 55)
    const CCPoint at = disc->getSlider()->getPosition();
    EXPECT_NEAR(std::hypot(at.x - 55, at.y - 55), 55, 1e-3);
    EXPECT_NEAR(at.x, at.y, 1e-3);
    EXPECT_FLOAT_EQ(disc->getSaturation(), 1 - 54.0f / 55);
    EXPECT_FLOAT_EQ(disc->getBrightness(), 1);
    disc->release();
}

TEST_F(ColourPickerTest, DisablingDimsBothDraggersAndStopsTheirTouches) {
    CCControlColourPicker* picker = make();
    picker->setEnabled(false);
    EXPECT_EQ(picker->getHuePicker()->getSlider()->getOpacity(), 128);
    EXPECT_EQ(picker->getcolourPicker()->getSlider()->getOpacity(), 128);
    EXPECT_FALSE(picker->getHuePicker()->isEnabled());
    tap(kCentreX, kCentreY - 70);
    tap(kCentreX, kCentreY);
    EXPECT_EQ(log.take(), Events{});
    picker->setEnabled(true);
    EXPECT_EQ(picker->getHuePicker()->getSlider()->getOpacity(), 255);
    tap(kCentreX, kCentreY);
    EXPECT_EQ(log.take(), Events{CCControlEventValueChanged});
}

TEST_F(ColourPickerTest, DrawsThePanelTheRingAndTheTintedDisc) {
    CCControlColourPicker* picker = make();
    picker->setColor(ccc3(255, 0, 0));
    frame();
    saveFrame("colour_picker");
    EXPECT_TRUE(colorNear(at(72, 162), Pixel{72, 72, 78, 255}, 2)) << "panel";
    EXPECT_TRUE(colorNear(at(150 + 67, 240), Pixel{0, 255, 255, 255}, 12)) << "ring, hue 180 on the right";
    EXPECT_TRUE(colorNear(at(150, 240 + 67), Pixel{128, 0, 255, 255}, 12)) << "ring, hue 270 on top";
    EXPECT_TRUE(colorNear(at(120, 280), Pixel{255, 0, 0, 255}, 6)) << "disc, full colour at the top left";
    EXPECT_TRUE(colorNear(at(150, 190), Pixel{0, 0, 0, 255}, 6)) << "disc, black at the bottom";
    EXPECT_TRUE(colorNear(at(136, 275), Pixel{255, 255, 255, 255}, 2)) << "the disc's dragger";

    tap(kCentreX + 70, kCentreY); // hue 180
    frame();
    EXPECT_TRUE(colorNear(at(120, 280), Pixel{0, 255, 255, 255}, 6)) << "the disc takes the hue";
    EXPECT_TRUE(colorNear(at(216, 240), Pixel{255, 255, 255, 255}, 2)) << "the hue dragger moved";
}

TEST_F(ColourPickerTest, ADiscHandedToAnotherPickerOutlivesThePickerThatDrewIt) {
    CCControlColourPicker* keeper = make();
    CCControlColourPicker* first = new CCControlColourPicker();
    ASSERT_TRUE(first->init());
    keeper->setcolourPicker(first->getcolourPicker());
    first->release();
    frame(); // drains the pool, and with it the first picker's batch node and sprites
    keeper->setColor(ccc3(0, 255, 0));
    expectColour(keeper->getcolourPicker()->getBackground()->getColor(), 0, 255, 0);
    EXPECT_FLOAT_EQ(keeper->getcolourPicker()->getBrightness(), 1);
}

TEST_F(ColourPickerTest, WithoutItsSheetThePickerIsAnInertControl) {
    // No search path to the sheet; then a sheet whose frame list is cut short.
    CCFileUtils::sharedFileUtils()->setSearchPaths({});
    for (bool truncated : {false, true}) {
        SCOPED_TRACE(truncated);
        if (truncated) {
            write("extensions/CCControlColourPickerSpriteSheet.plist",
                  "<?xml version=\"1.0\"?><plist><dict><key>fr");
        }
        CCControlColourPicker* picker = CCControlColourPicker::create();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->getHuePicker(), nullptr);
        EXPECT_EQ(picker->getBackground(), nullptr);
        scene->addChild(picker);
        log.watch(picker);
        picker->setColor(ccc3(0, 0, 255));
        picker->setEnabled(false);
        picker->setEnabled(true);
        tap(160, 240);
        frame();
        EXPECT_EQ(log.take(), Events{});
        picker->removeFromParentAndCleanup(true);
    }
}

} // namespace
