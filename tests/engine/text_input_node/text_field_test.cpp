/*
 * Follows text from SDL events or the dispatcher into a text field and checks three views of it:
 * the stored string, the character count and what the label shows. The label differs from the
 * stored string when a placeholder or secure entry is in play. A recording delegate is consulted
 * before attaching, detaching, inserting, deleting and drawing, and returning true from it blocks
 * the default action. The fixture puts one field in a scene and detaches it after the test, since
 * the dispatcher is shared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/label_test_support.h"
#include "platform/linux/CCSDLTextInput.h"
#include "platform/linux/CCSDLView.h"
#include "text_input_node/CCIMEDispatcher.h"
#include "text_input_node/CCTextFieldTTF.h"

using namespace engine;
using spritetest::RGBA;

namespace {

constexpr const char* kFont = "DejaVu Sans";

// Records every question and answers as told.
class RecordingFieldDelegate : public CCTextFieldDelegate {
public:
    std::vector<std::string> calls;
    // The flags become the callbacks' return values, where true means "do not go on", so the
    // initial false lets everything through.
    bool refuseAttach = false;
    bool refuseDetach = false;
    std::string vetoInsert; // text whose insertion is refused
    bool vetoLineFeed = false;
    bool vetoDelete = false;
    bool drawsItself = false;

    bool onTextFieldAttach(CCTextFieldTTF*) override {
        calls.push_back("attach");
        return refuseAttach;
    }
    bool onTextFieldDetach(CCTextFieldTTF*) override {
        calls.push_back("detach");
        return refuseDetach;
    }
    bool onTextFieldInsert(CCTextFieldTTF*, const char* text, int len) override {
        const std::string s(text, static_cast<size_t>(len));
        calls.push_back("insert " + s);
        // A line feed is offered alone, never joined to the text before it, so comparing the whole
        // string is enough to tell the two cases apart.
        return s == "\n" ? vetoLineFeed : s == vetoInsert;
    }
    bool onTextFieldDelete(CCTextFieldTTF*, const char* text, int len) override {
        calls.push_back("delete " + std::string(text, static_cast<size_t>(len)));
        return vetoDelete;
    }
    bool onTextFieldDraw(CCTextFieldTTF*) override {
        calls.push_back("draw");
        return drawsItself;
    }
};

class TextFieldTest : public spritetest::SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        // The field is held by the scene once added; this pointer is only borrowed and is not
        // released in TearDown.
        field = CCTextFieldTTF::textFieldWithPlaceHolder("<name>", kFont, 20);
        ASSERT_NE(nullptr, field);
        scene->addChild(field);
        ime = CCIMEDispatcher::sharedDispatcher();
    }
    void TearDown() override {
        if (field) { // null when SetUp failed
            // Must come before detaching: a test's delegate is a local that is already destroyed
            // by now, and detachWithIME would call it. Clearing it also removes a delegate that
            // would refuse.
            field->setDelegate(nullptr);
            field->detachWithIME();
        }
        SpriteSceneTest::TearDown();
    }
    // What the label shows.
    std::string shown() { return field->CCLabelTTF::getString(); }
    void type(const char* text) { ime->sendInsertText(text, static_cast<int>(std::strlen(text))); }
    static SDL_Event textEvent(const char* text) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        // Copies at most one byte less than the buffer holds; the zeroed last byte stays as
        // terminator.
        std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
        return e;
    }
    static SDL_Event keyEvent(SDL_Keycode key) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        return e;
    }

    CCTextFieldTTF* field = nullptr;
    CCIMEDispatcher* ime = nullptr;
};

TEST_F(TextFieldTest, SDLTypingShowsInTheFieldAndReturnDetaches) {
    CCSDLView* sdl = engine::test::glTestView();
    EXPECT_EQ("<name>", shown());
    EXPECT_STREQ("", field->getString());
    EXPECT_EQ(0, field->getCharCount());

    ASSERT_TRUE(field->attachWithIME());
    // The dispatcher hands back its base type, so the cast brings it to the field's type before
    // the addresses are compared.
    EXPECT_EQ(field, static_cast<CCTextFieldTTF*>(ime->getAttachedDelegate()));
    EXPECT_TRUE(sdl->textInput().isFirstResponder());

    // Six bytes but five characters, as c3 a9 is é. A hex escape takes in any hex digits that
    // follow it, so a letter from a to f right after \xa9 would change the string.
    sdl->handleEvent(textEvent("h\xc3\xa9llo"));
    EXPECT_STREQ("h\xc3\xa9llo", field->getString());
    EXPECT_EQ("h\xc3\xa9llo", shown());
    EXPECT_EQ(5, field->getCharCount());
    sdl->handleEvent(keyEvent(SDLK_BACKSPACE));
    EXPECT_STREQ("h\xc3\xa9ll", field->getString());
    EXPECT_EQ(4, field->getCharCount());

    // With no delegate to take the line feed, Return ends both the attachment and the view's text
    // input, and the text stays.
    sdl->handleEvent(keyEvent(SDLK_RETURN));
    EXPECT_EQ(nullptr, ime->getAttachedDelegate());
    EXPECT_FALSE(sdl->textInput().isFirstResponder());
    // Detached: further typing goes nowhere.
    sdl->handleEvent(textEvent("x"));
    EXPECT_STREQ("h\xc3\xa9ll", field->getString());
}

TEST_F(TextFieldTest, BackspaceRemovesWholeCharactersAndBringsThePlaceholderBack) {
    ASSERT_TRUE(field->attachWithIME());
    type("\xc3\xa9");
    // Two bytes, one character: a single delete must take both, or half a UTF-8 sequence would be
    // left behind.
    EXPECT_EQ(1, field->getCharCount());
    ime->sendDeleteBackward();
    EXPECT_STREQ("", field->getString());
    EXPECT_EQ(0, field->getCharCount());
    EXPECT_EQ("<name>", shown());
    ime->sendDeleteBackward(); // nothing left
    EXPECT_EQ("<name>", shown());

    // A stray continuation byte alone is one byte to remove.
    type("a\x80");
    // One delete empties the field: 0x80 has the form of a continuation byte, so it goes together
    // with the 'a' before it.
    ime->sendDeleteBackward();
    EXPECT_STREQ("", field->getString());
}

TEST_F(TextFieldTest, InsertionStopsAtTheFirstLineFeed) {
    RecordingFieldDelegate delegate;
    field->setDelegate(&delegate);
    ASSERT_TRUE(field->attachWithIME());
    type("ab\ncd");
    EXPECT_STREQ("ab", field->getString());
    EXPECT_EQ(nullptr, ime->getAttachedDelegate());
    // The input is split at the line feed: "ab" is inserted, "\n" is offered by itself, and as
    // nobody takes it the field detaches. The "cd" after it is never offered.
    EXPECT_EQ((std::vector<std::string>{"attach", "insert ab", "insert \n", "detach"}), delegate.calls);

    // Vetoing the text also keeps the keyboard.
    ASSERT_TRUE(field->attachWithIME());
    delegate.calls.clear();
    // Refusing "cd" ends the whole insertion, so the line feed behind it is not offered and cannot
    // detach the field.
    delegate.vetoInsert = "cd";
    type("cd\nef");
    EXPECT_STREQ("ab", field->getString());
    EXPECT_EQ(field, static_cast<CCTextFieldTTF*>(ime->getAttachedDelegate()));
    EXPECT_EQ((std::vector<std::string>{"insert cd"}), delegate.calls);

    // Taking the line feed keeps it attached too.
    delegate.vetoLineFeed = true;
    type("\n");
    EXPECT_EQ(field, static_cast<CCTextFieldTTF*>(ime->getAttachedDelegate()));
}

TEST_F(TextFieldTest, DelegateCanRefuseEachStep) {
    RecordingFieldDelegate delegate;
    delegate.refuseAttach = true;
    field->setDelegate(&delegate);
    EXPECT_EQ(&delegate, field->getDelegate());
    EXPECT_FALSE(field->attachWithIME());
    // The refusal must also stop the view from starting text input, not just make the call return
    // false.
    EXPECT_FALSE(engine::test::glTestView()->textInput().isFirstResponder());

    delegate.refuseAttach = false;
    ASSERT_TRUE(field->attachWithIME());
    type("xy");
    delegate.vetoDelete = true;
    ime->sendDeleteBackward();
    EXPECT_STREQ("xy", field->getString());
    // The delegate is asked before the removal and is given the bytes about to go, here the last
    // character of "xy".
    EXPECT_EQ("delete y", delegate.calls.back());

    delegate.refuseDetach = true;
    EXPECT_FALSE(field->detachWithIME());
    EXPECT_EQ(field, static_cast<CCTextFieldTTF*>(ime->getAttachedDelegate()));
    delegate.refuseDetach = false;
    EXPECT_TRUE(field->detachWithIME());
}

TEST_F(TextFieldTest, SecureEntryShowsOneBulletPerByte) {
    field->setString("\xc3\xa9");
    field->setSecureTextEntry(true);
    EXPECT_TRUE(field->isSecureTextEntry());
    // The three bytes e2 80 a2 are one bullet, U+2022. The single character é has two bytes and so
    // gives two bullets, while getString still returns the real text.
    EXPECT_EQ("\xe2\x80\xa2\xe2\x80\xa2", shown());
    EXPECT_STREQ("\xc3\xa9", field->getString());
    field->setSecureTextEntry(false);
    EXPECT_EQ("\xc3\xa9", shown());

    // A new placeholder waits until the text is emptied.
    field->setPlaceHolder("other");
    EXPECT_EQ("\xc3\xa9", shown());
    EXPECT_STREQ("other", field->getPlaceHolder());
    // Null counts as empty text, which brings up the placeholder that was set while "é" was still
    // showing.
    field->setString(nullptr);
    EXPECT_EQ("other", shown());
    // A null placeholder is stored as an empty string, so getPlaceHolder can still be compared as
    // a C string.
    field->setPlaceHolder(nullptr);
    EXPECT_STREQ("", field->getPlaceHolder());
}

TEST_F(TextFieldTest, PlaceholderDrawsInItsOwnColour) {
    // A wide field near the bottom left, drawn white on the black clear colour.
    field->setAnchorPoint(CCPointZero);
    field->setPosition(CCPoint(10, 10));
    field->setColorSpaceHolder(ccc3(255, 0, 0));
    frame();
    // Scans 110 x 30 pixels from the field's lower left corner, which the zero anchor puts at (10,
    // 10). Counting matches against a low threshold avoids depending on exact glyph shapes or
    // smoothed edges.
    auto countWhere = [this](auto predicate) {
        int n = 0;
        for (int y = 10; y < 40; ++y)
            for (int x = 10; x < 120; ++x)
                if (predicate(at(x, y)))
                    ++n;
        return n;
    };
    EXPECT_GT(countWhere([](RGBA c) { return c.r > 128 && c.g < 40; }), 10); // red placeholder
    EXPECT_TRUE(ccc3BEqual(ccWHITE, field->getColor()));                     // the node colour is restored

    field->setString("typed");
    frame();
    EXPECT_GT(countWhere([](RGBA c) { return c.r > 128 && c.g > 128; }), 10); // white text
    // No red may be left, so the placeholder colour must not carry over to typed text.
    EXPECT_EQ(0, countWhere([](RGBA c) { return c.r > 128 && c.g < 40; }));

    RecordingFieldDelegate delegate;
    delegate.drawsItself = true;
    field->setDelegate(&delegate);
    frame();
    // Returning true from onTextFieldDraw replaces the field's own drawing. This delegate paints
    // nothing, so the area stays black.
    EXPECT_EQ(0, countWhere([](RGBA c) { return c.r > 40; }));
}

// A field that keeps its delegate and count elsewhere, as the editor's text field may.
class ForwardingField : public CCTextFieldTTF {
public:
    // The setter below ignores its argument, so this getter keeps returning the built-in delegate
    // whatever is passed in.
    CCTextFieldDelegate* getDelegate() override { return &own; }
    void setDelegate(CCTextFieldDelegate*) override {}
    int getCharCount() override { return 42; }
    RecordingFieldDelegate own;
};

TEST_F(TextFieldTest, DelegateAndCountAccessorsCanBeReplaced) {
    ForwardingField* f = new ForwardingField();
    // Calls go through the base type to prove that the accessors are virtual; with static dispatch
    // the base versions would answer.
    CCTextFieldTTF* base = f;
    RecordingFieldDelegate ignored;
    base->setDelegate(&ignored);
    EXPECT_EQ(&f->own, base->getDelegate());
    EXPECT_EQ(42, base->getCharCount());
    f->release();
}

TEST_F(TextFieldTest, DestroyedFieldLeavesTheDispatcher) {
    CCTextFieldTTF* other =
        CCTextFieldTTF::textFieldWithPlaceHolder("p", CCSize(100, 30), kCCTextAlignmentLeft, kFont, 12);
    ASSERT_NE(nullptr, other);
    // An extra reference keeps the field alive while the test uses it, as no parent holds it.
    other->retain();
    EXPECT_TRUE(ime->isRegistered(other));
    ASSERT_TRUE(other->attachWithIME());
    EXPECT_TRUE(other->getContentSize().equals(CCSize(100, 30)));
    other->release(); // the pool's reference goes with the next frame
    frame();
    EXPECT_EQ(nullptr, ime->getAttachedDelegate());
    // Typing after the destruction checks that the dispatcher kept no pointer to the dead field.
    type("nowhere");
}

} // namespace
