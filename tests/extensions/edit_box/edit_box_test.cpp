#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "extensions/controls/CCScale9Sprite.h"
#include "extensions/edit_box/CCEditBox.h"
#include "extensions/edit_box/CCEditBoxImplLinux.h"
#include "extensions/scroll_views/scroll_view_test_support.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes/CCLayerColor.h"
#include "script_support/CCScriptSupport.h"
#include "support/runtime_test_support.h"

using namespace engine;
using namespace engine::extension;
using spritetest::kRed;
using spritetest::kWhite;

namespace {

using Log = std::vector<std::string>;

class EditBoxTest : public scrolltest::ScrollSceneTest {
protected:
    void SetUp() override {
        ScrollSceneTest::SetUp();
        write("red.png", spritetest::png(spritetest::Picture(30, 30, kRed)));
        engine = new engine_test::RecordingScriptEngine(&log);
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(engine);
    }
    void TearDown() override {
        scene->removeAllChildrenWithCleanup(true);
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
        ScrollSceneTest::TearDown();
    }

    // A 200 x 40 box centred at (160, y), so spanning x 60..260.
    CCEditBox* addBox(float y = 100) {
        CCEditBox* box = CCEditBox::create(CCSize(200, 40), CCScale9Sprite::create("red.png"));
        EXPECT_NE(box, nullptr);
        box->setPosition(CCPoint(160, y));
        scene->addChild(box);
        return box;
    }
    static CCEditBoxImplLinux* impl(CCEditBox* box) {
        return static_cast<CCEditBoxImplLinux*>(box->getImpl());
    }

    void type(const char* text) {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        engine::test::glTestView()->handleEvent(event);
    }
    void press(SDL_Keycode key) {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        engine::test::glTestView()->handleEvent(event);
    }
    // The script events logged since the last call, as their names.
    Log events() {
        Log out;
        for (const std::string& line : log) {
            if (line.rfind("event ", 0) == 0) {
                out.push_back(line.substr(line.rfind(' ') + 1));
            }
        }
        log.clear();
        return out;
    }
    // A tap through the SDL view, which first closes the native field when the keyboard is up.
    void tap(float x, float y) {
        intptr_t ids[1] = {7};
        float xs[1] = {x};
        float ys[1] = {static_cast<float>(engine::test::kGLTestHeight) - y};
        engine::test::glTestView()->forwardTouches(CCTouchPhase::Began, 1, ids, xs, ys);
        engine::test::glTestView()->forwardTouches(CCTouchPhase::Ended, 1, ids, xs, ys);
    }

    Log log;
    engine_test::RecordingScriptEngine* engine = nullptr;
};

TEST_F(EditBoxTest, SettingsAreKeptAndPassedOnOnlyWhenComplete) {
    CCEditBox* box = addBox();
    EXPECT_STREQ(box->getText(), "");
    EXPECT_EQ(box->getInputMode(), kEditBoxInputModeSingleLine);
    EXPECT_EQ(box->getInputFlag(), kEditBoxInputFlagInitialCapsAllCharacters);
    EXPECT_FALSE(box->getZoomOnTouchDown());
    EXPECT_FLOAT_EQ(box->getContentSize().width, 200);
    CCLabelTTF* label = impl(box)->getTextLabel();
    EXPECT_FLOAT_EQ(label->getFontSize(), 26); // two thirds of the height

    // A size without a name is only stored; the name then passes both.
    box->setFontSize(14);
    EXPECT_FLOAT_EQ(label->getFontSize(), 26);
    box->setFontName("DejaVu Sans");
    EXPECT_FLOAT_EQ(label->getFontSize(), 14);
    EXPECT_STREQ(label->getFontName(), "DejaVu Sans");
    box->setFont(nullptr, 30);
    EXPECT_EQ(box->getFontSize(), 14);

    box->setText(nullptr);
    box->setPlaceHolder("Name");
    EXPECT_STREQ(box->getPlaceHolder(), "Name");
    EXPECT_TRUE(impl(box)->getPlaceholderLabel()->isVisible());
    EXPECT_FALSE(label->isVisible());
    box->setText("Ash");
    EXPECT_STREQ(box->getText(), "Ash");
    EXPECT_STREQ(label->getString(), "Ash");
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(impl(box)->getPlaceholderLabel()->isVisible());
    box->setFontColor(ccc3(10, 20, 30));
    EXPECT_EQ(label->getColor().g, 20);
    box->setPlaceholderFontColor(ccc3(1, 2, 3));
    EXPECT_EQ(impl(box)->getPlaceholderLabel()->getColor().b, 3);
    box->setReturnType(kKeyboardReturnTypeDone);
    EXPECT_EQ(impl(box)->getReturnType(), kKeyboardReturnTypeDone);
    box->setMaxLength(7);
    EXPECT_EQ(box->getMaxLength(), 7);
    EXPECT_EQ(impl(box)->getMaxLength(), 7);
}

TEST_F(EditBoxTest, TypingThroughTheTextInputSendsTheScriptEvents) {
    CCEditBox* box = addBox();
    box->registerScriptEditBoxHandler(5);
    tap(160, 100);
    EXPECT_TRUE(impl(box)->isEditing());
    type("h");
    type("\xC3\xA9"); // é
    press(SDLK_BACKSPACE);
    type("i");
    EXPECT_STREQ(box->getText(), "hi");
    // The text label follows only when editing ends.
    EXPECT_FALSE(impl(box)->getTextLabel()->isVisible());
    EXPECT_STREQ(impl(box)->getFieldLabel()->getString(), "hi");
    press(SDLK_RETURN);
    EXPECT_FALSE(impl(box)->isEditing());
    EXPECT_EQ(events(), (Log{"began", "changed", "changed", "changed", "changed", "ended", "return"}));
    EXPECT_STREQ(impl(box)->getTextLabel()->getString(), "hi");
    EXPECT_TRUE(impl(box)->getTextLabel()->isVisible());

    // Text typed after editing ended goes nowhere; a touch on the game ends an edit the same way.
    type("x");
    EXPECT_STREQ(box->getText(), "hi");
    tap(160, 100);
    tap(10, 400);
    EXPECT_EQ(events(), (Log{"began", "ended", "return"}));

    // Leaving the scene while editing closes the keyboard.
    tap(160, 100);
    box->removeFromParentAndCleanup(true);
    EXPECT_FALSE(impl(box)->isEditing());
    EXPECT_EQ(events(), (Log{"began", "ended", "return"}));
}

TEST_F(EditBoxTest, MaximumLengthCountsUtf16Units) {
    CCEditBox* box = addBox();
    struct Case {
        int max;
        std::vector<const char*> typed;
        const char* expected;
    };
    const Case cases[] = {
        {5, {"abcde", "f"}, "abcde"},
        {5, {"abcdef"}, ""}, // a paste too long for an empty field
        {3, {"\xC3\xA9\xC3\xA9", "\xF0\x9F\x98\x80"}, "\xC3\xA9\xC3\xA9"}, // the emoji needs two units
        {4, {"\xC3\xA9\xC3\xA9", "\xF0\x9F\x98\x80"}, "\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80"},
        {0, {"a"}, ""},
        {-1, {"abcdefghijklmnopqrstuvwxyz"}, "abcdefghijklmnopqrstuvwxyz"},
    };
    for (const Case& c : cases) {
        box->setText("");
        if (c.max >= 0) {
            box->setMaxLength(c.max);
        } else {
            impl(box)->setMaxLength(-1);
        }
        tap(160, 100);
        for (const char* text : c.typed) {
            type(text);
        }
        press(SDLK_RETURN);
        EXPECT_STREQ(box->getText(), c.expected) << c.max;
    }
    EXPECT_EQ(CCEditBoxImplLinux::utf16Length("a\xC3\xA9\xE4\xB8\x80\xF0\x9F\x98\x80"), 5u);
}

TEST_F(EditBoxTest, APasswordBoxShowsOneMarkPerByte) {
    CCEditBox* box = addBox();
    box->setInputFlag(kEditBoxInputFlagPassword);
    box->setInputFlag(kEditBoxInputFlagSensitive); // flags add up: still a password box
    EXPECT_TRUE(impl(box)->isSecure());
    box->setText("\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89"); // three CJK characters, nine bytes
    std::string nine;
    for (int i = 0; i < 9; ++i) {
        nine += CCEditBoxImplLinux::kPasswordMark;
    }
    EXPECT_EQ(std::string(impl(box)->getTextLabel()->getString()), nine);
    // While editing the field shows one mark per character.
    tap(160, 100);
    EXPECT_EQ(std::string(impl(box)->getFieldLabel()->getString()).size(),
              3 * std::strlen(CCEditBoxImplLinux::kPasswordMark));
    press(SDLK_RETURN);
}

TEST_F(EditBoxTest, TheKeyboardLiftsTheViewForTheBoxBeingEdited) {
    CCEditBox* box = addBox(270); // bottom at 250
    CCIMEKeyboardNotificationInfo info;
    info.end = CCRect(0, 0, 320, 300);
    box->keyboardWillShow(info);
    EXPECT_FLOAT_EQ(box->getAdjustHeight(), 54); // 300 - (250 - 4)
    info.end = CCRect(0, 0, 320, 246);
    box->keyboardWillShow(info);
    EXPECT_FLOAT_EQ(box->getAdjustHeight(), 0); // touching counts as intersecting
    info.end = CCRect(0, 0, 320, 100);
    box->keyboardWillShow(info);
    EXPECT_FLOAT_EQ(box->getAdjustHeight(), 0); // wholly above: nothing asked

    // Through the platform: the keyboard covers the lower 45 % of the view (216 of 480 points), so a box
    // at the bottom lifts the view while it is edited and the view comes back afterwards.
    CCEditBox* low = addBox(60);
    CCEditBox* high = addBox(400);
    CCSDLTextInput& input = engine::test::glTestView()->textInput();
    tap(160, 60);
    EXPECT_FLOAT_EQ(low->getAdjustHeight(), 216 - (40 - 4));
    EXPECT_FLOAT_EQ(input.getFrame().origin.y, -(216 - 36));
    EXPECT_FLOAT_EQ(high->getAdjustHeight(), 0);
    press(SDLK_RETURN);
    EXPECT_FLOAT_EQ(input.getFrame().origin.y, 0);
    EXPECT_FALSE(input.isKeyboardShown());
}

TEST_F(EditBoxTest, RegisteringASecondHandlerReleasesTheFirst) {
    CCEditBox* box = addBox();
    box->registerScriptEditBoxHandler(8);
    box->registerScriptEditBoxHandler(9);
    EXPECT_EQ(box->getScriptEditBoxHandler(), 9);
    box->unregisterScriptEditBoxHandler();
    box->unregisterScriptEditBoxHandler();
    EXPECT_EQ(box->getScriptEditBoxHandler(), 0);
    Log released;
    for (const std::string& line : log) {
        if (line.rfind("releaseHandler", 0) == 0) {
            released.push_back(line);
        }
    }
    EXPECT_EQ(released, (Log{"releaseHandler 8", "releaseHandler 9"}));
}

TEST_F(EditBoxTest, TheFieldDrawsACaretAfterTheTextWhileEditing) {
    CCEditBox* box = addBox();
    frame();
    // Not editing: the red background under the (empty) text.
    EXPECT_EQ(at(66, 100), kRed);
    tap(160, 100);
    frame();
    // The caret stands at the padding, 5 points in from the left edge (x 60).
    EXPECT_EQ(at(65, 100), kWhite);
    EXPECT_EQ(at(69, 100), kRed);
    type("WW");
    frame();
    const float caretX = impl(box)->getCaret()->getPositionX();
    EXPECT_GT(caretX, 15);
    EXPECT_EQ(at(60 + static_cast<int>(caretX) + 1, 100), kWhite);
    press(SDLK_RETURN);
    frame();
    // The caret is gone with the field; the text label ends before where it stood.
    EXPECT_EQ(at(60 + static_cast<int>(caretX) + 1, 100), kRed);
}

} // namespace
