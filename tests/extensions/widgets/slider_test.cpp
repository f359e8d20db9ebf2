#include <gtest/gtest.h>

#include <string>

#include "extensions/controls/CCScale9Sprite.h"
#include "extensions/widgets/Slider.h"
#include "extensions/widgets/leaf_test_support.h"
#include "extensions/widgets/widget_test_support.h"

using namespace engine;
using namespace engine::ui;
using leaftest::expectSize;
using spritetest::kBlue;
using spritetest::kClear;
using spritetest::kGreen;
using spritetest::kRed;
using widgettest::Log;

namespace {

// Touch events and percent events in one log: "s:began", "s:50".
class PercentLog : public widgettest::TouchLog {
public:
    void onPercent(CCObject* sender, SliderEventType) {
        events.push_back(std::string(static_cast<Widget*>(sender)->getName()) + ":" +
                         std::to_string(static_cast<Slider*>(sender)->getPercent()));
    }
    void watchSlider(Slider* slider) {
        watch(slider);
        slider->addEventListenerSlider(this, sliderpercentchangedselector(PercentLog::onPercent));
    }
};

class UiSliderTest : public leaftest::LeafTest {
protected:
    // A 200 x 10 slider at the centre of the view: a blue bar, a red progress image and a 6 x 6 green
    // ball, the bar and the progress image drawn at 100 x 10 and stretched.
    Slider* slider() {
        Slider* s = Slider::create();
        s->setName("s");
        s->loadBarTexture(image("bar.png", 100, 10, kBlue).c_str());
        s->loadProgressBarTexture(image("progress.png", 100, 10, kRed).c_str());
        s->loadSlidBallTextures(image("ball.png", 6, 6, kGreen).c_str(), "", "");
        s->ignoreContentAdaptWithSize(false);
        s->setSize(CCSize(200, 10));
        s->setPosition(ccp(160, 240));
        group->addWidget(s);
        log.watchSlider(s);
        return s;
    }

    PercentLog log;
};

TEST_F(UiSliderTest, APercentIsClampedAndMovesTheBallAndTheProgress) {
    Slider* s = slider();
    EXPECT_TRUE(s->isTouchEnabled());
    EXPECT_EQ(s->getDescription(), "Slider");
    expectSize(s->getContentSize(), 100, 10);

    s->setPercent(150);
    EXPECT_EQ(s->getPercent(), 100);
    frame();
    EXPECT_EQ(at(257, 240), kGreen);
    EXPECT_EQ(at(250, 238), kRed);

    s->setPercent(-5);
    EXPECT_EQ(s->getPercent(), 0);
    frame();
    EXPECT_EQ(at(62, 240), kGreen);
    EXPECT_EQ(at(70, 240), kBlue);

    s->setPercent(25);
    frame();
    EXPECT_EQ(at(105, 238), kRed);
    EXPECT_EQ(at(110, 240), kGreen);
    EXPECT_EQ(at(115, 238), kBlue);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(UiSliderTest, TouchesSetTheTruncatedPercentAndEveryMoveReports) {
    Slider* s = slider();
    begin(160, 240);
    EXPECT_EQ(s->getPercent(), 50);
    end(160, 240);
    EXPECT_EQ(log.take(), (Log{"s:began", "s:50", "s:ended"}));

    // 1 percent is 2 points from the left end at x 60; 0.9 points short of it is still 0.
    tap(62.5f, 240);
    EXPECT_EQ(s->getPercent(), 1);
    tap(61.1f, 240);
    EXPECT_EQ(s->getPercent(), 0);
    log.take();

    // Dragging past the ends keeps the value in range and still reports each move.
    begin(160, 240);
    move(300, 240);
    move(310, 260);
    move(-5, 240);
    end(-5, 240);
    EXPECT_EQ(log.take(), (Log{"s:began", "s:50", "s:100", "s:100", "s:0", "s:ended"}));
    frame();
    EXPECT_EQ(at(62, 240), kGreen);
}

TEST_F(UiSliderTest, ASliderWithoutLengthReadsEveryTouchAsZero) {
    Slider* s = Slider::create();
    s->setName("s");
    s->setPosition(ccp(160, 240));
    group->addWidget(s);
    log.watchSlider(s);
    s->ignoreContentAdaptWithSize(false);
    s->setSize(CCSize(0, 10));
    s->setPercent(40);
    // Its box is a line, which a touch right on it still hits.
    begin(160, 240);
    end(160, 240);
    EXPECT_EQ(s->getPercent(), 0);
    EXPECT_EQ(log.take(), (Log{"s:began", "s:0", "s:ended"}));

    // Given a width, it has a length even without images.
    s->setSize(CCSize(100, 10));
    tap(185, 240);
    EXPECT_EQ(s->getPercent(), 75);
}

TEST_F(UiSliderTest, Scale9ReappliesTheInsetsAndACloneGetsNone) {
    Slider* s = slider();
    s->setCapInsetsBarRenderer(CCRect(2, 2, 96, 6));
    s->setCapInsetProgressBarRebderer(CCRect(3, 3, 94, 4));
    s->setScale9Enabled(true);
    auto* bar = dynamic_cast<extension::CCScale9Sprite*>(s->getVirtualRenderer());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->getCapInsets().equals(CCRect(2, 2, 96, 6)));
    expectSize(bar->getContentSize(), 200, 10);
    s->setPercent(40);
    frame();
    EXPECT_EQ(at(61, 238), kRed);
    EXPECT_EQ(at(135, 238), kRed);
    EXPECT_EQ(at(145, 238), kBlue);

    auto* copy = dynamic_cast<Slider*>(s->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getPercent(), 40);
    EXPECT_TRUE(copy->getCapInsetBarRenderer().equals(CCRectZero));

    s->setScale9Enabled(false);
    EXPECT_TRUE(s->getCapInsetProgressBarRebderer().equals(CCRect(3, 3, 94, 4)));
    EXPECT_FALSE(s->isIgnoreContentAdaptWithSize());
    s->setScale9Enabled(true);
    bar = dynamic_cast<extension::CCScale9Sprite*>(s->getVirtualRenderer());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->getCapInsets().equals(CCRect(2, 2, 96, 6)));
}

} // namespace
