/*
 * Checks a slider by setting its value and bounds directly, and by sending touches at screen
 * points and reading back the value, the reported events and the drawn pixels. A helper writes the
 * images and puts the slider in the scene; each test starts its event log after that, so set-up is
 * not counted. Later steps build on the state left by earlier ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "extensions/controls/CCControlSlider.h"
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

namespace {

using Events = std::vector<unsigned int>;

class SliderTest : public controltest::ControlSceneTest {
protected:
    // A 200 x 20 red track, a green progress bar of the same size, a 20 x 30 blue thumb; 0..100, with its
    // track from x 60 to 260 and its middle at y 240.
    CCControlSlider* slider() {
        write("track.png", spritetest::png(Picture(200, 20, kRed)));
        write("progress.png", spritetest::png(Picture(200, 20, kGreen)));
        write("thumb.png", spritetest::png(Picture(20, 30, kBlue)));
        CCControlSlider* s = CCControlSlider::create("track.png", "progress.png", "thumb.png");
        s->setMaximumValue(100);
        s->setPosition(ccp(160, 240));
        scene->addChild(s);
        return s;
    }
};

TEST_F(SliderTest, ValuesAreKeptInRange) {
    CCControlSlider* s = slider();
    EXPECT_FLOAT_EQ(s->getContentSize().width, 200);
    EXPECT_FLOAT_EQ(s->getContentSize().height, 30);
    EventLog log;
    log.watch(s);
    s->setValue(150);
    EXPECT_FLOAT_EQ(s->getValue(), 100);
    s->setValue(100); // unchanged, still reported
    EXPECT_EQ(log.take(), (Events{CCControlEventValueChanged, CCControlEventValueChanged}));

    // A maximum of 5 falls below the minimum of 10, so the minimum is pushed to 5 - 1 = 4 and the
    // value, still 100, comes down to 5.
    s->setMinimumValue(10);
    s->setMaximumValue(5);
    EXPECT_FLOAT_EQ(s->getMinimumValue(), 4);
    EXPECT_FLOAT_EQ(s->getValue(), 5);
    // 3 is below the minimum of 4 and pushes it down; 7 then exceeds 3 and pushes the maximum to 7
    // + 1 = 8.
    s->setMaximumValue(3);
    s->setMinimumValue(7);
    EXPECT_FLOAT_EQ(s->getMaximumValue(), 8);
    EXPECT_FLOAT_EQ(s->getMinimumAllowedValue(), 7);
}

TEST_F(SliderTest, TouchesSetTheValueWithinTheAllowedRangeAndTheBarFollows) {
    CCControlSlider* s = slider();
    EventLog log;
    log.watch(s);
    frame();
    // x 110 is 50 points into the track: 50 / 200 * 100 = 25.
    begin(110, 240);
    EXPECT_FLOAT_EQ(s->getValue(), 25);
    EXPECT_TRUE(s->isSelected());
    EXPECT_EQ(s->getThumbSprite()->getColor().r, 166);
    frame();
    EXPECT_EQ(at(80, 240), kGreen); // progress up to x 110, under the thumb from 100 to 120
    EXPECT_EQ(at(110, 240), (spritetest::RGBA{0, 0, 166, 255})); // the pressed thumb is tinted grey
    EXPECT_EQ(at(150, 240), kRed);
    move(55, 240); // left of the track
    EXPECT_FLOAT_EQ(s->getValue(), 0);
    move(210, 240);
    end(210, 240);
    EXPECT_FLOAT_EQ(s->getValue(), 75);
    EXPECT_FALSE(s->isSelected());
    EXPECT_EQ(s->getThumbSprite()->getColor().r, 255);
    // One event per touch call, the release included though it repeats x 210.
    EXPECT_EQ(log.take(), (Events(4, CCControlEventValueChanged)));

    s->setMinimumAllowedValue(20);
    s->setMaximumAllowedValue(80);
    // By position alone x 65 would give 2.5 and x 255 would give 97.5; the allowed range holds
    // them to 20 and 80.
    begin(65, 240);
    EXPECT_FLOAT_EQ(s->getValue(), 20);
    move(255, 240);
    EXPECT_FLOAT_EQ(s->getValue(), 80);
    end(255, 240);
    // The allowed range binds touches, not direct sets. Starting from 0 also makes a claimed touch
    // below show up as a changed value.
    s->setValue(0);
    EXPECT_FLOAT_EQ(s->getValue(), 0);

    // Outside the thumb-widened box, or disabled: not claimed.
    begin(45, 240);
    end(45, 240);
    s->setEnabled(false);
    EXPECT_EQ(s->getThumbSprite()->getOpacity(), 128);
    begin(160, 240);
    end(160, 240);
    EXPECT_FLOAT_EQ(s->getValue(), 0);
    frame();
    EXPECT_EQ(at(30, 240), kClear);
}

} // namespace
