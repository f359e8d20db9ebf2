/*
 * Types into a TextField through the shared keyboard dispatcher and checks the stored text, the
 * shown label and the events sent. A tap or attachWithIME() makes the field's renderer the
 * dispatcher's delegate, and typed text then goes to that renderer. Steps raise flags, which the
 * field turns into listener events on the next frame, so the event tests call frame() before
 * reading the log. Stored text and shown text are checked apart, because password mode draws masks
 * over an unchanged value.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "extensions/widgets/TextField.h"
#include "extensions/widgets/TouchGroup.h"
#include "extensions/widgets/UICCTextField.h"
#include "support/touch_test_support.h"
#include "text_input_node/CCIMEDispatcher.h"

using namespace engine;
using namespace engine::ui;
using spritetest::RGBA;

namespace {

const char kZhong[] = "\xE4\xB8\xAD"; // one 3-byte character
const char kWen[] = "\xE6\x96\x87";

class EventLog : public CCObject {
public:
    void onEvent(CCObject*, TextFieldEventType type) { events.push_back(type); }
    std::vector<int> take() {
        // Swapping with an empty vector hands out the events and clears the log in one step, so
        // the next take() sees just what came after.
        std::vector<int> out;
        out.swap(events);
        return out;
    }
    std::vector<int> events;
};

class TextFieldWidgetTest : public touchtest::TouchSceneTest {
protected:
    void SetUp() override {
        TouchSceneTest::SetUp();
        // The scene must be running before the field is added, because a field outside a running
        // scene raises no flags and the event tests would see nothing.
        frame();
        group = TouchGroup::create();
        scene->addChild(group);
        field = TextField::create();
        field->setPosition(CCPoint(160, 240));
        field->addEventListenerTextField(&log, textfieldeventselector(EventLog::onEvent));
        group->addWidget(field);
        renderer = static_cast<UICCTextField*>(field->getVirtualRenderer());
        ime = CCIMEDispatcher::sharedDispatcher();
    }
    void TearDown() override {
        // The dispatcher is shared between tests, so the keyboard is released here, while the
        // field is still in the scene, and no delegate carries over to the next test.
        field->closeIME();
        TouchSceneTest::TearDown();
    }
    // Passes the length in bytes, as the dispatcher takes a buffer and a size; a Chinese character
    // counts 3 here.
    void type(const std::string& text) { ime->sendInsertText(text.data(), static_cast<int>(text.size())); }
    // What the label shows: the text, its masks or the placeholder.
    std::string shown() { return renderer->CCLabelTTF::getString(); }
    void tapField() {
        begin(160, 240);
        end(160, 240);
    }

    TouchGroup* group = nullptr;
    TextField* field = nullptr;
    UICCTextField* renderer = nullptr;
    CCIMEDispatcher* ime = nullptr;
    EventLog log;
};

TEST_F(TextFieldWidgetTest, ANewFieldTakesTouchesAndIsItsRenderersDelegate) {
    EXPECT_TRUE(field->isTouchEnabled());
    EXPECT_EQ(field->getDescription(), "TextField");
    EXPECT_STREQ(field->getPlaceHolder(), "input words here");
    EXPECT_STREQ(field->getFontName(), "Thonburi");
    EXPECT_EQ(field->getFontSize(), 20);
    EXPECT_STREQ(field->getStringValue(), "");
    EXPECT_EQ(renderer->getDelegate(), renderer);
    EXPECT_TRUE(renderer->isRunning()) << "the renderer enters the scene like any node";
    EXPECT_GT(field->getSize().width, 0.0f) << "sized by its placeholder";

    // A field that has not entered a scene raises no flags.
    TextField* detached = TextField::create();
    // Password mode sends setText() through the keyboard rules, the way that would otherwise mark
    // an insert, so it is switched on before the text is set.
    detached->setPasswordEnabled(true);
    detached->setText("abc");
    EXPECT_FALSE(detached->getInsertText());
}

TEST_F(TextFieldWidgetTest, TypingStopsAtTheMaximumNumberOfCharacters) {
    field->setMaxLengthEnabled(true);
    field->setMaxLength(5);
    tapField();
    EXPECT_EQ(ime->getAttachedDelegate(), renderer);
    type("abc");
    // Text that goes past the limit is cut, not refused: with 3 of 5 places used, "de" is kept and
    // "fg" dropped.
    type("defg");
    EXPECT_STREQ(field->getStringValue(), "abcde");
    type("xyz");
    EXPECT_STREQ(field->getStringValue(), "abcde");

    // Password mode shows masks once more text is offered.
    field->setPasswordEnabled(true);
    EXPECT_EQ(shown(), "abcde") << "switching does not redraw";
    // The field is already full, so the x itself is lost, but offering it redraws the label as
    // five masks.
    type("x");
    EXPECT_EQ(shown(), "*****");
    EXPECT_STREQ(field->getStringValue(), "abcde");

    // Characters, not bytes, are counted while typing.
    field->setPasswordEnabled(false);
    field->setText("");
    field->setMaxLength(2);
    type(kZhong);
    // One place is left of two, so the first character is taken and the second dropped. The value
    // is then 6 bytes long under a limit of 2.
    type(std::string(kWen) + kZhong);
    EXPECT_EQ(std::string(field->getStringValue()), std::string(kZhong) + kWen);

    // Deleting takes a whole character; the masks follow it.
    field->setPasswordEnabled(true);
    ime->sendDeleteBackward();
    EXPECT_EQ(std::string(field->getStringValue()), kZhong);
    // One 3-byte character remains, and the mask is repeated for each byte.
    EXPECT_EQ(shown(), "***");
}

TEST_F(TextFieldWidgetTest, SetTextCutsToTheByteLimitAtAWholeCharacter) {
    const std::string two = std::string(kZhong) + kWen;
    struct Case {
        bool limited;
        int max;
        std::string text, kept;
    };
    // The two characters take 6 bytes. A limit of 4 falls inside the second one and keeps 3 bytes,
    // while a limit of 2 cannot hold even the first. Zero and negative limits keep nothing, and
    // with the limit off the number has no effect.
    const Case cases[] = {
        {true, 4, two, kZhong},      {true, 3, two, kZhong}, {true, 2, two, ""},    {true, 6, two, two},
        {true, 4, "abcdef", "abcd"}, {true, 0, "abc", ""},   {true, -3, "abc", ""}, {false, 1, two, two},
    };
    for (const Case& c : cases) {
        // Switching the limit off and emptying the text first makes each case start clean, since
        // changing the limit can itself cut text already there.
        field->setMaxLengthEnabled(false);
        field->setText("");
        field->setMaxLengthEnabled(c.limited);
        field->setMaxLength(c.max);
        field->setText(c.text.c_str());
        EXPECT_EQ(std::string(field->getStringValue()), c.kept) << c.max << " " << c.text;
    }

    // Lowering the limit cuts the text already there.
    field->setMaxLengthEnabled(true);
    field->setMaxLength(10);
    field->setText("abcdef");
    field->setMaxLength(3);
    EXPECT_STREQ(field->getStringValue(), "abc");

    // In password mode the text goes through the keyboard rules: up to a line feed, one mask a byte.
    field->setMaxLengthEnabled(false);
    field->setPasswordEnabled(true);
    field->setText((std::string(kZhong) + "\nrest").c_str());
    EXPECT_EQ(std::string(field->getStringValue()), kZhong);
    EXPECT_EQ(shown(), "***");
}

TEST_F(TextFieldWidgetTest, OnlyOnePrintableCharacterBecomesTheMask) {
    field->setPasswordEnabled(true);
    field->setText("ab");
    // Refused are two letters, an empty string, a space, the control characters DEL and tab, and a
    // two-byte letter. The field still returns the string it was given, while the renderer goes on
    // masking with "*".
    for (const char* refused : {"ab", "", " ", "\x7f", "\t", "\xC3\xA9"}) {
        field->setPasswordStyleText(refused);
        EXPECT_STREQ(field->getPasswordStyleText(), refused);
        EXPECT_STREQ(renderer->getPasswordStyleText(), "*") << refused;
        EXPECT_EQ(shown(), "**");
    }
    // An accepted mask redraws the label at once, with no typing needed.
    field->setPasswordStyleText("#");
    EXPECT_EQ(shown(), "##");
    // Null reads back from the field as an empty string, and the renderer keeps its last good
    // mask, "#".
    field->setPasswordStyleText(nullptr);
    EXPECT_STREQ(field->getPasswordStyleText(), "");
    EXPECT_EQ(shown(), "##");
}

TEST_F(TextFieldWidgetTest, KeyboardStepsReachTheListenerOnceAFrameInAFixedOrder) {
    field->attachWithIME();
    type("hi");
    EXPECT_TRUE(log.take().empty()) << "nothing before the next update";
    frame();
    EXPECT_EQ(log.take(), (std::vector<int>{TEXTFIELD_EVENT_ATTACH_WITH_IME, TEXTFIELD_EVENT_INSERT_TEXT}));
    frame();
    EXPECT_TRUE(log.take().empty());

    // Touching the field that has the keyboard detaches and attaches it again.
    tapField();
    frame();
    // The detach happened first, yet the attach is reported first: events follow a fixed order of
    // attach, detach, insert, delete, not the order of the steps.
    EXPECT_EQ(log.take(),
              (std::vector<int>{TEXTFIELD_EVENT_ATTACH_WITH_IME, TEXTFIELD_EVENT_DETACH_WITH_IME}));
    EXPECT_EQ(ime->getAttachedDelegate(), renderer);

    ime->sendDeleteBackward();
    // The delete leaves "h", the "!" is added, and the line feed is not stored but detaches the
    // keyboard.
    type("!\n");
    frame();
    EXPECT_EQ(log.take(), (std::vector<int>{TEXTFIELD_EVENT_DETACH_WITH_IME, TEXTFIELD_EVENT_INSERT_TEXT,
                                            TEXTFIELD_EVENT_DELETE_BACKWARD}));
    EXPECT_STREQ(field->getStringValue(), "h!");
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr) << "a line feed closes the keyboard";

    // Without a listener the flags are still cleared.
    field->addEventListenerTextField(nullptr, nullptr);
    field->attachWithIME();
    frame();
    EXPECT_FALSE(field->getAttachWithIME());
    field->addEventListenerTextField(&log, textfieldeventselector(EventLog::onEvent));
    // Had the flag survived the frame without a listener, the attach event would reach the log
    // now.
    frame();
    EXPECT_TRUE(log.take().empty());
}

TEST_F(TextFieldWidgetTest, ACustomTouchAreaIsLaidAroundThePositionByTheAnchor) {
    field->setTouchSize(CCSize(100, 40));
    field->setTouchAreaEnabled(true);
    // Around a centred anchor the 100 x 40 area spans x 110..210 and y 220..260. The edges count
    // as inside, and a tenth of a point beyond is outside.
    EXPECT_TRUE(field->hitTest(CCPoint(210, 240)));
    EXPECT_FALSE(field->hitTest(CCPoint(210.1f, 240)));
    EXPECT_TRUE(field->hitTest(CCPoint(110, 220)));
    EXPECT_FALSE(field->hitTest(CCPoint(160, 260.1f)));

    // With the anchor at the lower left corner the area starts at the position itself and spans x
    // 160..260 and y 240..280.
    field->setAnchorPoint(CCPoint(0, 0));
    EXPECT_TRUE(field->hitTest(CCPoint(260, 280)));
    EXPECT_FALSE(field->hitTest(CCPoint(159, 240)));

    // A touch outside the area leaves the keyboard alone.
    begin(100, 240);
    end(100, 240);
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
    begin(250, 270);
    end(250, 270);
    EXPECT_EQ(ime->getAttachedDelegate(), renderer);
}

// The field keeps its font size as a float: at the int limit it reads back, and copies, as that limit.
TEST_F(TextFieldWidgetTest, FontSizeAtTheIntLimitReadsBackAndClones) {
    // As a float, 2147483647 rounds up to 2147483648, which no int can hold, so reading it back
    // has to stop at the limit. The lowest int is written as a subtraction because its digits
    // alone do not fit an int literal.
    for (const int size : {30, 2147483647, -2147483647 - 1}) {
        field->setFontSize(size);
        EXPECT_EQ(field->getFontSize(), size);
        TextField* copy = static_cast<TextField*>(field->clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getFontSize(), size);
    }
}

TEST_F(TextFieldWidgetTest, TheTextDrawsInTheFieldsColourAndClones) {
    field->setFontSize(30);
    field->setText("MMM");
    field->setColor(ccc3(0, 255, 0));
    field->setMaxLengthEnabled(true);
    field->setMaxLength(7);
    field->setPasswordStyleText("#");
    field->setPlaceHolder("name");
    frame();
    // Half the field's size on each side of its centre (160, 240) limits the pixel scan to the
    // field's own box.
    const int w = static_cast<int>(field->getSize().width / 2);
    const int h = static_cast<int>(field->getSize().height / 2);
    int green = 0;
    for (int y = 240 - h; y < 240 + h; ++y)
        for (int x = 160 - w; x < 160 + w; ++x) {
            const RGBA c = at(x, y);
            // The wide margins accept the softened edges of the letters; a match adds 1, and more
            // than 50 are needed so that stray pixels do not pass.
            green += c.g > 150 && c.r < 60 && c.b < 60;
        }
    EXPECT_GT(green, 50);

    // Font size, placeholder and mask were changed from their defaults above, so a copy that
    // skipped one of them would read back the default and fail.
    TextField* copy = static_cast<TextField*>(field->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getStringValue(), "MMM");
    EXPECT_STREQ(copy->getPlaceHolder(), "name");
    EXPECT_EQ(copy->getFontSize(), 30);
    EXPECT_TRUE(copy->isMaxLengthEnabled());
    EXPECT_EQ(copy->getMaxLength(), 7);
    EXPECT_STREQ(copy->getPasswordStyleText(), "#");
    EXPECT_FLOAT_EQ(copy->getSize().width, field->getSize().width);
}

} // namespace
