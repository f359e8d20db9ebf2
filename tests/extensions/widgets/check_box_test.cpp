/*
 * Checks how a check box reacts to taps, to state set from code and to changes of image and size.
 * Each image of the fixture's box has its own colour, and two pixels, one under the cross and one
 * beside it, tell which images are on show. Touch and selection events go into one log, so their
 * order can be compared as well as their number.
 */
#include <gtest/gtest.h>

#include "extensions/widgets/CheckBox.h"
#include "extensions/widgets/leaf_test_support.h"
#include "extensions/widgets/widget_test_support.h"

using namespace engine;
using namespace engine::ui;
using leaftest::expectSize;
using spritetest::kBlue;
using spritetest::kClear;
using spritetest::kGreen;
using spritetest::kMagenta;
using spritetest::kRed;
using spritetest::kWhite;
using widgettest::Log;

namespace {

// Touch events and selection events in one log, as "name:event".
class SelectionLog : public widgettest::TouchLog {
public:
    void onSelect(CCObject* sender, CheckBoxEventType type) {
        events.push_back(std::string(static_cast<Widget*>(sender)->getName()) + ":" +
                         (type == CHECKBOX_STATE_EVENT_SELECTED ? "selected" : "unselected"));
    }
    // Both listeners push into the same list, which is what lets a test see that the selection
    // comes after the end of the touch.
    void watchBox(CheckBox* box) {
        watch(box);
        box->addEventListenerCheckBox(this, checkboxselectedeventselector(SelectionLog::onSelect));
    }
};

class UiCheckBoxTest : public leaftest::LeafTest {
protected:
    // A 40 x 40 box at the centre of the view: red box, magenta pressed box, a green 20 x 20 cross,
    // blue disabled box and a white disabled cross.
    CheckBox* checkBox() {
        // The box covers x 140 to 180 and the smaller cross, drawn at its own size, x 150 to 170.
        CheckBox* box = CheckBox::create();
        box->setName("cb");
        box->loadTextures(image("box.png", 40, 40, kRed).c_str(), image("sel.png", 40, 40, kMagenta).c_str(),
                          image("cross.png", 20, 20, kGreen).c_str(), image("dis.png", 40, 40, kBlue).c_str(),
                          image("crossdis.png", 20, 20, kWhite).c_str());
        box->setPosition(ccp(160, 240));
        group->addWidget(box);
        log.watchBox(box);
        return box;
    }
    // The centre and an edge of the box in the next frame.
    std::pair<spritetest::RGBA, spritetest::RGBA> look() {
        frame();
        // x 160 lies under the cross, x 142 only on the box: a selected box reads green and red,
        // an unselected one red twice.
        return {at(160, 240), at(142, 240)};
    }

    SelectionLog log;
};

TEST_F(UiCheckBoxTest, ATapTogglesAfterTheTouchEnds) {
    CheckBox* box = checkBox();
    EXPECT_FALSE(box->getSelectedState());
    EXPECT_TRUE(box->isTouchEnabled());
    EXPECT_EQ(look(), std::make_pair(kRed, kRed));

    begin(160, 240);
    // The box is still unselected while held, so no cross covers the pressed image and both points
    // are magenta.
    EXPECT_EQ(look(), std::make_pair(kMagenta, kMagenta));
    end(160, 240);
    EXPECT_EQ(log.take(), (Log{"cb:began", "cb:ended", "cb:selected"}));
    EXPECT_TRUE(box->getSelectedState());
    EXPECT_EQ(look(), std::make_pair(kGreen, kRed));

    tap(150, 250);
    EXPECT_EQ(log.take(), (Log{"cb:began", "cb:ended", "cb:unselected"}));
    EXPECT_EQ(look(), std::make_pair(kRed, kRed));

    // A touch that leaves the box neither toggles nor cancels.
    begin(160, 240);
    // x 260 is 80 points beyond the right edge at 180. The release out there logs no event.
    move(260, 240);
    end(260, 240);
    EXPECT_EQ(log.take(), (Log{"cb:began", "cb:moved"}));
    EXPECT_FALSE(box->getSelectedState());

    // Setting the state is silent, and a repeat does nothing.
    box->setSelectedState(true);
    box->setSelectedState(true);
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(look(), std::make_pair(kGreen, kRed));
}

TEST_F(UiCheckBoxTest, TheCrossStaysHiddenAfterEnablingUntilTheStateChanges) {
    CheckBox* box = checkBox();
    box->setSelectedState(true);
    box->setBright(false);
    EXPECT_EQ(look(), std::make_pair(kWhite, kBlue));

    box->setBright(true);
    EXPECT_EQ(look(), std::make_pair(kRed, kRed));

    // The state is still selected here, and setting the current state again does nothing, so it
    // has to pass through false for the cross to come back.
    box->setSelectedState(false);
    box->setSelectedState(true);
    EXPECT_EQ(look(), std::make_pair(kGreen, kRed));
}

TEST_F(UiCheckBoxTest, TheBoxImageSetsTheSizeAndTheOthersStretchToIt) {
    CheckBox* box = CheckBox::create();
    box->loadTextureBackGround(image("box.png", 40, 30, kRed).c_str());
    expectSize(box->getSize(), 40, 30);
    box->loadTextureFrontCross(image("cross.png", 20, 10, kGreen).c_str());
    // The 20 x 10 cross leaves the size alone: the box image by itself decides it.
    expectSize(box->getSize(), 40, 30);
    expectSize(box->getContentSize(), 40, 30);

    // Its own size: every image stretches over it.
    box->ignoreContentAdaptWithSize(false);
    box->setSize(CCSize(80, 60));
    box->setSelectedState(true);
    box->setPosition(ccp(160, 240));
    group->addWidget(box);
    frame();
    // 80 x 60 about (160, 240) spans x 120 to 200 and y 210 to 270. Green this close to two
    // opposite corners means the cross is stretched over the whole box, by 4 across and 6 up.
    EXPECT_EQ(at(122, 212), kGreen);
    EXPECT_EQ(at(198, 268), kGreen);
    EXPECT_EQ(at(119, 240), kClear);

    auto* copy = dynamic_cast<CheckBox*>(box->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->getSelectedState());
    expectSize(copy->getSize(), 80, 60);
    EXPECT_EQ(copy->getDescription(), "CheckBox");
}

} // namespace
