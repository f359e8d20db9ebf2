#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "extensions/controls/CCControlSwitch.h"
#include "extensions/controls/CCControlSwitchSprite.h"
#include "extensions/controls/control_test_support.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;
using controltest::EventLog;
using spritetest::kBlue;
using spritetest::kClear;
using spritetest::kGreen;
using spritetest::kRed;
using spritetest::Picture;
using spritetest::RGBA;

namespace {

using Events = std::vector<unsigned int>;
constexpr RGBA kDarkGreen{0, 128, 0, 255};

class SwitchTest : public controltest::ControlSceneTest {
protected:
    // A 40 x 20 mask with its four leftmost columns clear; the on image green over dark green, the off
    // image red, a 20 x 20 blue thumb. The switch spans x 140 to 180 and y 230 to 250.
    CCControlSwitch* make() {
        Picture mask(40, 20, kWhite());
        mask.fill(0, 0, 4, 20, RGBA{0, 0, 0, 0});
        Picture on(40, 20, kGreen);
        on.fill(0, 10, 40, 10, kDarkGreen);
        write("mask.png", spritetest::png(mask));
        write("on.png", spritetest::png(on));
        write("off.png", spritetest::png(Picture(40, 20, kRed)));
        write("thumb.png", spritetest::png(Picture(20, 20, kBlue)));
        CCControlSwitch* s =
            CCControlSwitch::create(CCSprite::create("mask.png"), CCSprite::create("on.png"),
                                    CCSprite::create("off.png"), CCSprite::create("thumb.png"));
        s->setPosition(ccp(160, 240));
        scene->addChild(s);
        return s;
    }
    static RGBA kWhite() { return spritetest::kWhite; }

    // Lets the 0.2 s snap animation run out.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
            frame();
        }
    }
};

TEST_F(SwitchTest, TheStripIsDrawnThroughTheMaskAndSlidesWithTheValue) {
    CCControlSwitch* s = make();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isOn());
    EXPECT_FLOAT_EQ(s->getContentSize().width, 40);
    EXPECT_FLOAT_EQ(s->getSwitchSprite()->getOffPosition(), -30);
    frame();
    EXPECT_EQ(at(150, 245), kGreen); // upright: the image's top half on top
    EXPECT_EQ(at(150, 235), kDarkGreen);
    EXPECT_EQ(at(141, 240), kClear); // masked out
    EXPECT_EQ(at(175, 240), kBlue);  // thumb at the on sprite's right edge

    EventLog log;
    log.watch(s);
    s->setOn(false);
    EXPECT_EQ(log.take(), (Events{CCControlEventValueChanged}));
    EXPECT_FLOAT_EQ(s->getSwitchSprite()->getSliderXPosition(), -30);
    frame();
    EXPECT_EQ(at(170, 240), kRed);
    EXPECT_EQ(at(145, 240), kBlue);
    EXPECT_EQ(at(141, 240), kBlue); // the thumb is a child, not masked

    s->setEnabled(false);
    EXPECT_EQ(s->getSwitchSprite()->getOpacity(), 128);
    EXPECT_EQ(s->getState(), CCControlStateNormal);
}

TEST_F(SwitchTest, TapsToggleAndDragsSnapToTheSideTheyEndOn) {
    CCControlSwitch* s = make();
    EventLog log;
    log.watch(s);
    frame();
    begin(160, 240);
    EXPECT_EQ(s->getSwitchSprite()->getThumbSprite()->getColor().r, 166);
    end(160, 240);
    EXPECT_FALSE(s->isOn());
    EXPECT_EQ(log.take(), (Events{CCControlEventValueChanged}));
    EXPECT_EQ(s->getSwitchSprite()->numberOfRunningActions(), 1u);
    settle();
    EXPECT_FLOAT_EQ(s->getSwitchSprite()->getSliderXPosition(), -30);
    EXPECT_EQ(at(170, 240), kRed);

    // Back on with a drag to the right; the strip stops at the on position.
    begin(150, 240);
    move(300, 240);
    EXPECT_FLOAT_EQ(s->getSwitchSprite()->getSliderXPosition(), 0);
    EXPECT_TRUE(s->hasMoved());
    end(300, 240);
    EXPECT_TRUE(s->isOn());
    settle();

    // Started on, ends left of the middle: off.
    begin(170, 240);
    move(145, 240);
    EXPECT_FLOAT_EQ(s->getSwitchSprite()->getSliderXPosition(), -25);
    move(20, 240);
    EXPECT_FLOAT_EQ(s->getSwitchSprite()->getSliderXPosition(), -30);
    end(145, 240);
    EXPECT_FALSE(s->isOn());
    EXPECT_EQ(log.take(), (Events{CCControlEventValueChanged, CCControlEventValueChanged}));
}

} // namespace
