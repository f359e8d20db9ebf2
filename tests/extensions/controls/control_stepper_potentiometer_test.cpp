#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CCScheduler.h"
#include "extensions/controls/CCControlPotentiometer.h"
#include "extensions/controls/CCControlStepper.h"
#include "extensions/controls/control_test_support.h"
#include "label_nodes/CCLabelTTF.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;
using controltest::EventLog;
using spritetest::kBlue;
using spritetest::kGreen;
using spritetest::kRed;
using spritetest::Picture;

namespace {

using Events = std::vector<unsigned int>;
constexpr unsigned int kChanged = CCControlEventValueChanged;

// Lets a test turn off what has no setter.
class TestStepper : public CCControlStepper {
public:
    void setAutorepeatFlag(bool on) { m_bAutorepeat = on; }
    void setContinuousFlag(bool on) { m_bContinuous = on; }
};

class StepperTest : public controltest::ControlSceneTest {
protected:
    // A 40 x 30 minus sprite and a 60 x 30 plus sprite; the stepper's left edge at x 160, bottom at y 240.
    TestStepper* stepper() {
        write("minus.png", spritetest::png(Picture(40, 30, kRed)));
        write("plus.png", spritetest::png(Picture(60, 30, kGreen)));
        auto* s = new TestStepper();
        EXPECT_TRUE(
            s->initWithMinusSpriteAndPlusSprite(CCSprite::create("minus.png"), CCSprite::create("plus.png")));
        s->autorelease();
        s->setAnchorPoint(ccp(0, 0));
        s->setPosition(ccp(160, 240));
        scene->addChild(s);
        frame(); // enters the running scene, which registers the touches
        log.watch(s);
        return s;
    }
    // A little over each interval, so that rounding never skips a tick.
    void tick(float dt) { director->getScheduler()->update(dt + 0.001f); }
    // Holds a press for the given number of 0.15 s ticks after the 0.45 s delay.
    void hold(int ticks) {
        director->getScheduler()->update(0); // a new timer's first update only starts its clock
        tick(0.45f);
        for (int i = 0; i < ticks; ++i) {
            tick(0.15f);
        }
    }

    EventLog log;
};

TEST_F(StepperTest, LayoutAndTapsAtTheEnds) {
    TestStepper* s = stepper();
    EXPECT_FLOAT_EQ(s->getContentSize().width, 100);
    EXPECT_FLOAT_EQ(s->getContentSize().height, 30);
    EXPECT_EQ(s->getMinusLabel()->getColor().r, 147); // at the minimum
    EXPECT_EQ(s->getPlusLabel()->getColor().r, 55);

    // "-" at the minimum: no part is touched, the release still clamps and reports.
    begin(170, 250);
    EXPECT_EQ(s->getTouchedPart(), kCCControlStepperPartNone);
    end(170, 250);
    EXPECT_EQ(s->getValue(), 0);
    EXPECT_EQ(log.take(), (Events{kChanged}));

    // The boundary between the parts is the minus sprite's width.
    begin(200, 250);
    end(200, 250);
    EXPECT_EQ(s->getValue(), 1);
    begin(199, 250);
    EXPECT_EQ(s->getTouchedPart(), kCCControlStepperPartMinus);
    end(199, 250);
    EXPECT_EQ(s->getValue(), 0);

    s->setValue(100);
    EXPECT_EQ(s->getPlusLabel()->getColor().r, 147);
    s->setWraps(true);
    EXPECT_EQ(s->getPlusLabel()->getColor().r, 55);
    begin(250, 250);
    end(250, 250);
    EXPECT_EQ(s->getValue(), 0);
}

TEST_F(StepperTest, HeldButtonsRepeat) {
    TestStepper* s = stepper();
    s->setValue(50);
    log.take();
    begin(250, 250);
    EXPECT_EQ(s->getValue(), 50); // nothing at touch began
    // Steps at 0.45, 0.9, 1.35 and 1.8 s, then every 0.15 s from 2.25 s.
    hold(11);
    EXPECT_EQ(s->getValue(), 54);
    tick(0.15f);
    tick(0.15f);
    EXPECT_EQ(s->getValue(), 56);
    end(250, 250);
    EXPECT_EQ(s->getValue(), 57);
    EXPECT_EQ(log.take().size(), 7u);
    tick(0.45f);
    EXPECT_EQ(s->getValue(), 57); // stopped at release

    // Not continuous: repeat steps are silent, the release step reports.
    s->setContinuousFlag(false);
    begin(170, 250);
    hold(3);
    EXPECT_EQ(s->getValue(), 55);
    EXPECT_TRUE(log.take().empty());
    end(170, 250);
    EXPECT_EQ(s->getValue(), 54);
    EXPECT_EQ(log.take(), (Events{kChanged}));

    // Without auto-repeat, holding never steps before the release.
    s->setAutorepeatFlag(false);
    begin(250, 250);
    hold(20);
    EXPECT_EQ(s->getValue(), 54);
    end(250, 250);
    EXPECT_EQ(s->getValue(), 55);
}

class PotentiometerTest : public controltest::ControlSceneTest {
protected:
    // A 100 x 100 knob centred at (160, 240), the track, timer and thumb at its centre.
    CCControlPotentiometer* knob() {
        write("track.png", spritetest::png(Picture(100, 100, kRed)));
        write("progress.png", spritetest::png(Picture(100, 100, kGreen)));
        write("thumb.png", spritetest::png(Picture(10, 40, kBlue)));
        CCSprite* track = CCSprite::create("track.png");
        CCProgressTimer* timer = CCProgressTimer::create(CCSprite::create("progress.png"));
        track->setPosition(ccp(50, 50));
        timer->setPosition(ccp(50, 50));
        auto* k = new CCControlPotentiometer();
        EXPECT_TRUE(
            k->initWithTrackSprite_ProgressTimer_ThumbSprite(track, timer, CCSprite::create("thumb.png")));
        k->autorelease();
        k->setPosition(ccp(110, 190)); // a layer: placed by its bottom-left corner
        scene->addChild(k);
        frame();
        return k;
    }
};

TEST_F(PotentiometerTest, TheValueTurnsWithTheSweptAngle) {
    CCControlPotentiometer* k = knob();
    EventLog log;
    log.watch(k);
    EXPECT_FLOAT_EQ(k->getThumbSprite()->getPositionX(), 50);
    // A quarter turn clockwise from 12 o'clock to 3 o'clock.
    begin(160, 280);
    EXPECT_TRUE(k->isSelected());
    move(188.28f, 268.28f);
    move(200, 240);
    EXPECT_NEAR(k->getValue(), 0.25f, 1e-4);
    EXPECT_NEAR(k->getThumbSprite()->getRotation(), 90, 1e-2);
    EXPECT_NEAR(k->getProgressTimer()->getPercentage(), 25, 1e-2);
    end(200, 240);
    EXPECT_FALSE(k->isSelected());
    EXPECT_EQ(log.take(), (Events{kChanged, kChanged}));

    // Back across 12 o'clock counter-clockwise: no jump by a whole turn, and clamped at 0.
    k->setValue(0.1f);
    begin(170, 279);
    move(150, 279);
    EXPECT_NEAR(k->getValue(), 0.1f - 2 * std::atan2(10.0f, 39.0f) / (2 * static_cast<float>(M_PI)), 1e-4);
    move(120, 240);
    EXPECT_FLOAT_EQ(k->getValue(), 0);
    end(120, 240);

    // Outside the circle: not claimed.
    begin(115, 195);
    EXPECT_FALSE(k->isSelected());
    end(115, 195);

    k->setValue(0.2f);
    k->setMinimumValue(0.5f);
    EXPECT_FLOAT_EQ(k->getValue(), 1);
    k->setMaximumValue(0.2f);
    EXPECT_FLOAT_EQ(k->getMinimumValue(), -0.8f);
    EXPECT_FLOAT_EQ(k->getValue(), -0.8f);
}

} // namespace
