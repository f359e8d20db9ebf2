/*
 * Checks how a control button sizes itself, chooses its title and background by state, turns
 * touches into control events and scales when pressed. Touches given as window points go through
 * the director's dispatcher to the button, and the events it sends collect in an EventLog, where
 * each take returns only what came since the last one. The button has to be in the scene, with a
 * frame run, before touches are sent to it. Zooms are not waited for: the fixture pushes the
 * running action to its end by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "actions/CCActionInterval.h"
#include "cocoa/CCString.h"
#include "extensions/controls/CCControlButton.h"
#include "extensions/controls/CCScale9Sprite.h"
#include "extensions/controls/control_test_support.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDelegateProtocol.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;
using controltest::EventLog;
using spritetest::kClear;
using spritetest::kGreen;
using spritetest::kRed;
using spritetest::Picture;

namespace {

using Events = std::vector<unsigned int>;

// Counts the touches that reach it behind the controls.
class Behind : public CCObject, public CCTouchDelegate {
public:
    // It is registered to come after the button, so the count grows only for touches the button
    // has not swallowed.
    bool ccTouchBegan(CCTouch*, CCEvent*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class ButtonTest : public controltest::ControlSceneTest {
protected:
    // Runs the zoom action to its end and returns the scale it left.
    float finishZoom(CCControlButton* button) {
        CCAction* zoom = button->getActionByTag(CCControlButton::kZoomActionTag);
        if (!zoom) {
            // ASSERT macros return void and cannot be used in a function that returns a float, so
            // the failure is added by hand. The 0 returned is a scale none of the tests expects,
            // so the caller's check fails as well.
            ADD_FAILURE() << "no zoom action";
            return 0;
        }
        EXPECT_FLOAT_EQ(static_cast<CCActionInterval*>(zoom)->getDuration(), 0.05f);
        // update takes the finished fraction of the action, so 1 sets the end scale at once,
        // without a clock or any frames.
        zoom->update(1.0f);
        return button->getScale();
    }
};

TEST_F(ButtonTest, SizesItselfToTheTitleWithMarginsOrToThePreferredSize) {
    CCControlButton* button = CCControlButton::create("Go on", "Helvetica", 12);
    ASSERT_NE(button, nullptr);
    CCNode* label = button->getTitleLabel();
    ASSERT_NE(label, nullptr);
    const CCSize text = label->getContentSize();
    ASSERT_GT(text.width, 0);
    // Margins count on both sides: 16 and 4 more than the text mean 8 points left and right and 2
    // above and below. In the same way setMargins(20, 10) further down gives 40 and 20.
    EXPECT_FLOAT_EQ(button->getContentSize().width, text.width + 16);
    EXPECT_FLOAT_EQ(button->getContentSize().height, text.height + 4);
    EXPECT_TRUE(button->doesAdjustBackgroundImage());
    EXPECT_STREQ(button->getCurrentTitle()->getCString(), "Go on");
    EXPECT_STREQ(button->getTitleTTFForState(CCControlStateNormal), "Helvetica");
    EXPECT_FLOAT_EQ(button->getTitleTTFSizeForState(CCControlStateHighlighted), 12);
    EXPECT_STREQ(button->getTitleBMFontForState(CCControlStateNormal), "");

    button->setPreferredSize(CCSize(200, 60));
    EXPECT_FALSE(button->doesAdjustBackgroundImage());
    EXPECT_FLOAT_EQ(button->getBackgroundSprite()->getContentSize().width, 200);
    EXPECT_FLOAT_EQ(button->getContentSize().width, 200);
    EXPECT_FLOAT_EQ(button->getContentSize().height, 60);

    button->setMargins(20, 10);
    // A zero size means no preferred size, so the button goes back to fitting its title. The
    // margins set while the size was fixed at 200 x 60 count from here on.
    button->setPreferredSize(CCSizeZero);
    EXPECT_FLOAT_EQ(button->getContentSize().width, text.width + 40);
    EXPECT_FLOAT_EQ(button->getContentSize().height, text.height + 20);
}

TEST_F(ButtonTest, PerStateTitlesAndColoursFallBackToNormal) {
    CCControlButton* button = CCControlButton::create("Day", "Arial", 12);
    button->setTitleForState(CCString::create("Night"), CCControlStateHighlighted);
    button->setTitleColorForState(ccc3(255, 0, 0), CCControlStateHighlighted);
    EXPECT_STREQ(button->getTitleForState(CCControlStateDisabled)->getCString(), "Day");
    // Green is the channel that tells the colours apart: 255 in the normal title colour, 0 in the
    // red given for the highlighted state.
    EXPECT_EQ(button->getTitleColorForState(CCControlStateDisabled).g, 255);
    button->setHighlighted(true);
    EXPECT_EQ(button->getState(), CCControlStateHighlighted);
    EXPECT_STREQ(button->getCurrentTitle()->getCString(), "Night");
    EXPECT_STREQ(static_cast<CCLabelTTF*>(button->getTitleLabel())->getString(), "Night");
    EXPECT_EQ(button->getCurrentTitleColor().g, 0);
    button->setHighlighted(false);
    EXPECT_STREQ(button->getCurrentTitle()->getCString(), "Day");
    button->setEnabled(false);
    EXPECT_EQ(button->getState(), CCControlStateDisabled);
}

TEST_F(ButtonTest, TouchesThroughTheDispatcherSendTheEventsInOrder) {
    CCControlButton* button = CCControlButton::create("Press", "Helvetica", 12);
    button->setPreferredSize(CCSize(100, 40));
    button->setPosition(ccp(160, 240)); // covers (110, 220) to (210, 260)
    scene->addChild(button);
    EventLog log;
    log.watch(button);
    Behind behind;
    director->getTouchDispatcher()->addTargetedDelegate(&behind, 2, false);
    // The frame lets the scene start running with the button in it before the first touch is sent.
    frame();

    begin(160, 240);
    EXPECT_EQ(log.take(), (Events{CCControlEventTouchDown}));
    EXPECT_TRUE(button->isPushed());
    EXPECT_EQ(button->getState(), CCControlStateHighlighted);
    EXPECT_EQ(behind.began, 0); // swallowed
    // Each move is judged by where the touch was and where it is now. With the right edge at x =
    // 210, 170 is a drag inside, 300 leaves, 301 stays outside and 165 enters again, so lifting
    // there counts as up inside. The highlight follows, and is gone once the touch has left.
    move(170, 245);
    move(300, 245);
    EXPECT_EQ(button->getState(), CCControlStateNormal);
    move(301, 245);
    move(165, 245);
    end(165, 245);
    EXPECT_EQ(log.take(), (Events{CCControlEventTouchDragInside, CCControlEventTouchDragExit,
                                  CCControlEventTouchDragOutside, CCControlEventTouchDragEnter,
                                  CCControlEventTouchUpInside}));
    EXPECT_FALSE(button->isPushed());

    // Lifting at (20, 20) with no move before it still gives up outside: the end point itself
    // decides, not the last drag event.
    begin(200, 230);
    end(20, 20);
    begin(200, 230);
    cancel(200, 230);
    EXPECT_EQ(log.take(), (Events{CCControlEventTouchDown, CCControlEventTouchUpOutside,
                                  CCControlEventTouchDown, CCControlEventTouchCancel}));

    // A touch that begins outside is not claimed and goes on to the delegate behind.
    begin(20, 20);
    end(160, 240);
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(behind.began, 1);

    // Disabled while pressed: the next move only takes the highlight away.
    begin(160, 240);
    log.take();
    button->setEnabled(false);
    // The highlight is put on by hand after disabling, so that the move has one to take away. The
    // take before it has already dropped the touch-down event.
    button->setHighlighted(true);
    move(161, 240);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(log.take().empty());
    end(161, 240);
    // The delegate lives on this function's stack, so the dispatcher has to let go of it before
    // the test returns.
    director->getTouchDispatcher()->removeDelegate(&behind);
}

TEST_F(ButtonTest, PressingZoomsInUnlessSelected) {
    CCControlButton* button = CCControlButton::create("Zoom", "Helvetica", 12);
    button->setPosition(ccp(160, 240));
    scene->addChild(button);
    frame();
    begin(160, 240);
    EXPECT_FLOAT_EQ(finishZoom(button), 1.1f);
    end(160, 240);
    // The release starts a new zoom under the same tag. Ending at 1.0 shows that the lookup no
    // longer finds the press's zoom to 1.1.
    EXPECT_FLOAT_EQ(finishZoom(button), 1.0f);

    button->setSelected(true);
    button->setHighlighted(true);
    EXPECT_FLOAT_EQ(finishZoom(button), 1.0f);

    button->setZoomOnTouchDown(false);
    button->setSelected(false);
    button->setHighlighted(true);
    // No frame has run since the last zoom was started, so that one must have been taken off too:
    // with zooming off, highlighting leaves no action under the tag.
    EXPECT_EQ(button->getActionByTag(CCControlButton::kZoomActionTag), nullptr);
}

TEST_F(ButtonTest, TheHighlightedBackgroundShowsOnlyWhilePressedInside) {
    write("red.png", spritetest::png(Picture(12, 12, kRed)));
    write("green.png", spritetest::png(Picture(12, 12, kGreen)));
    CCControlButton* button = CCControlButton::create(CCScale9Sprite::create("red.png"));
    button->setBackgroundSpriteForState(CCScale9Sprite::create("green.png"), CCControlStateHighlighted);
    button->setPreferredSize(CCSize(80, 40));
    // Without the zoom the outline stays the same while pressed. Centred on (160, 240), 80 x 40
    // covers (120, 220) to (200, 260), so the probes lie 5 points inside two opposite corners, and
    // the one at x = 115 lies 5 points outside the left edge.
    button->setZoomOnTouchDown(false);
    button->setPosition(ccp(160, 240));
    scene->addChild(button);
    frame();
    EXPECT_EQ(at(125, 225), kRed);
    EXPECT_EQ(at(195, 255), kRed);
    EXPECT_EQ(at(115, 240), kClear);

    begin(160, 240);
    frame();
    EXPECT_EQ(at(125, 225), kGreen);
    EXPECT_EQ(at(195, 255), kGreen);
    // The touch is still held but has left the button, which is enough to bring the normal
    // background back.
    move(300, 400);
    frame();
    EXPECT_EQ(at(125, 225), kRed);
    end(300, 400);
}

} // namespace

namespace {

// A label without the label protocol fails the initialiser; create hands the button back anyway, and
// an uninitialised one can still be reached by scripts: neither may crash on the per-state setters.
TEST_F(ButtonTest, InertButtonsTakePerStateCallsSafely) {
    CCControlButton* inert = CCControlButton::create(CCNode::create(), CCScale9Sprite::create());
    ASSERT_NE(inert, nullptr);
    // Built without any init call, so none of the set-up an initialiser does has happened. It is
    // not autoreleased either, hence the release at the end.
    CCControlButton* bare = new CCControlButton();
    for (CCControlButton* b : {inert, bare}) {
        b->setTitleForState(CCString::create("x"), CCControlStateNormal);
        b->setTitleColorForState(ccc3(1, 2, 3), CCControlStateNormal);
        b->setTitleLabelForState(nullptr, CCControlStateNormal);
        b->setBackgroundSpriteForState(CCScale9Sprite::create(), CCControlStateNormal);
        b->setTitleTTFForState("Arial", CCControlStateHighlighted);
        b->setPreferredSize(CCSize(10, 10));
        b->needsLayout();
        // Setting a title for the normal state does not make it the current one on either button,
        // though the inert one does store it, as the check after the loop shows.
        EXPECT_EQ(b->getCurrentTitle(), nullptr);
    }
    EXPECT_STREQ(inert->getTitleForState(CCControlStateNormal)->getCString(), "x");
    bare->release();
}

} // namespace
