/*
 * Sends synthetic SDL events through the view's text input and checks what arrives at an attached
 * IME delegate. pushText() and pushKey() only queue events; pollEvents() turns them into
 * insertText() and deleteBackward() calls, provided setIMEKeyboardState() has opened the keyboard.
 * Opening and closing also raise the keyboard notifications, whose rectangles are in design
 * points. The KeyboardRects tests need no view: they run the static rectangle conversions on
 * tables of cases.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/gl_test_support.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCSDLView.h"
#include "text_input_node/CCIMEDelegate.h"
#include "text_input_node/CCIMEDispatcher.h"

using namespace engine;
using engine::test::GLTest;
using engine::test::kGLTestHeight;
using engine::test::kGLTestWidth;

namespace {

// Agrees to attach and detach and records the calls it gets. note() appends to keyboard and infos
// together, so infos[i] is the data that came with keyboard[i].
class RecordingIMEDelegate : public CCIMEDelegate {
public:
    std::vector<std::string> inserted;
    int deletes = 0;
    std::vector<std::string> keyboard;
    std::vector<CCIMEKeyboardNotificationInfo> infos;

protected:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, int len) override {
        // Copies exactly len bytes, so the text needs no terminator and outlives the callback.
        inserted.emplace_back(text, static_cast<size_t>(len));
    }
    void deleteBackward() override { ++deletes; }
    void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) override { note("will show", info); }
    void keyboardDidShow(CCIMEKeyboardNotificationInfo& info) override { note("did show", info); }
    void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) override { note("will hide", info); }
    void keyboardDidHide(CCIMEKeyboardNotificationInfo& info) override { note("did hide", info); }

private:
    void note(const char* what, const CCIMEKeyboardNotificationInfo& info) {
        keyboard.push_back(what);
        infos.push_back(info);
    }
};

// SDL_TEXTINPUT fills the text member of the event union, and any other type the edit member. The
// event is zeroed and at most size - 1 bytes are copied, so longer text is cut but stays
// terminated.
void pushText(Uint32 type, const char* text) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    if (type == SDL_TEXTINPUT) {
        std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
    } else {
        std::strncpy(e.edit.text, text, sizeof(e.edit.text) - 1);
    }
    SDL_PushEvent(&e);
}

// Only the key symbol is set; scancode, modifiers and window id stay zero, and no key-up follows.
void pushKey(SDL_Keycode key) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

class TextInputTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        sdl = engine::test::glTestView();
        // Design size equals frame size, so one point is one pixel. It is set again for each test
        // because the view is shared and a test may change it.
        CCEGLView::sharedOpenGLView()->setDesignResolutionSize(kGLTestWidth, kGLTestHeight,
                                                               kResolutionShowAll);
        ASSERT_TRUE(delegate.attachWithIME());
    }
    void TearDown() override {
        // The keyboard closes while the delegate is still attached. The shared view outlives the
        // test, and a keyboard left open would let the next test's early text through.
        CCEGLView::sharedOpenGLView()->setIMEKeyboardState(false);
        delegate.detachWithIME();
        GLTest::TearDown();
    }
    CCSDLView* sdl = nullptr;
    RecordingIMEDelegate delegate;
};

void expectRect(const CCRect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

} // namespace

TEST_F(TextInputTest, TextReachesTheEngineOnlyWhileTheKeyboardIsOpen) {
    EXPECT_FALSE(sdl->textInput().canBecomeFirstResponder()) << "a tap never opens the keyboard";
    pushText(SDL_TEXTINPUT, "early");
    pushKey(SDLK_BACKSPACE);
    // The poll has to come before the keyboard opens; otherwise these two events would still be
    // queued and would be delivered afterwards.
    sdl->pollEvents();
    EXPECT_TRUE(delegate.inserted.empty());
    EXPECT_EQ(delegate.deletes, 0);

    CCEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
    EXPECT_TRUE(sdl->textInput().isFirstResponder());
    EXPECT_TRUE(SDL_IsTextInputActive());
    // A two-byte UTF-8 character in the middle of the text; the whole string must arrive in one
    // insertText() call. The hex escape ends at the l, which is not a hex digit.
    pushText(SDL_TEXTINPUT, "h\xC3\xA9llo");
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_RETURN);
    pushKey(SDLK_a); // plain keys arrive as text input, not as keys
    sdl->pollEvents();
    // Return arrives as an inserted newline, in queue order after the text; backspace is counted
    // as a delete, and the a key adds nothing.
    EXPECT_EQ(delegate.inserted, (std::vector<std::string>{"h\xC3\xA9llo", "\n"}));
    EXPECT_EQ(delegate.deletes, 1);

    CCEGLView::sharedOpenGLView()->setIMEKeyboardState(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
    pushText(SDL_TEXTINPUT, "late");
    sdl->pollEvents();
    EXPECT_EQ(delegate.inserted.size(), 2u);
}

TEST_F(TextInputTest, CompositionIsSentOnlyWhenCommitted) {
    CCEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
    // An editing event replaces the marked text instead of adding to it, so "ni" followed by "nih"
    // leaves "nih".
    pushText(SDL_TEXTEDITING, "ni");
    pushText(SDL_TEXTEDITING, "nih");
    pushKey(SDLK_BACKSPACE); // the input method's own editing
    sdl->pollEvents();
    EXPECT_TRUE(delegate.inserted.empty());
    EXPECT_EQ(delegate.deletes, 0);
    EXPECT_EQ(sdl->textInput().markedText(), "nih");

    pushText(SDL_TEXTINPUT, "\xE4\xBD\xA0"); // the committed character replaces the composition
    sdl->pollEvents();
    EXPECT_EQ(delegate.inserted, (std::vector<std::string>{"\xE4\xBD\xA0"}));
    EXPECT_FALSE(sdl->textInput().hasMarkedText());

    pushText(SDL_TEXTEDITING, "ab");
    // An empty editing event clears the marked text without inserting anything.
    pushText(SDL_TEXTEDITING, ""); // cancelled
    sdl->pollEvents();
    EXPECT_FALSE(sdl->textInput().hasMarkedText());

    pushText(SDL_TEXTEDITING, "cd");
    sdl->pollEvents();
    CCEGLView::sharedOpenGLView()->setIMEKeyboardState(false); // closing commits what is composed
    EXPECT_EQ(delegate.inserted, (std::vector<std::string>{"\xE4\xBD\xA0", "cd"}));
}

TEST_F(TextInputTest, ShowingAndHidingRaiseTheNotificationsInDesignPoints) {
    CCEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
    CCEGLView::sharedOpenGLView()->setIMEKeyboardState(true); // already open: no second notification
    ASSERT_EQ(delegate.keyboard, (std::vector<std::string>{"will show", "did show"}));
    // A keyboard of 216 / 480 of the view at its bottom; design = frame, so points are pixels.
    const float keyboardHeight = 216;
    // Rectangles have their origin at the bottom left. The keyboard ends at y = 0 and begins one
    // keyboard height lower, at y = -216, just out of view.
    expectRect(delegate.infos[0].end, 0, 0, kGLTestWidth, keyboardHeight);
    expectRect(delegate.infos[0].begin, 0, -keyboardHeight, kGLTestWidth, keyboardHeight);
    EXPECT_GT(delegate.infos[0].duration, 0.0f);
    EXPECT_TRUE(sdl->textInput().isKeyboardShown());
    CCRect caret = sdl->textInput().caretRectForPosition();
    // The caret sits 12 points above the keyboard, measured down from the top: in a view 480 high,
    // 480 - (216 + 12) = 252.
    EXPECT_FLOAT_EQ(caret.origin.y, kGLTestHeight - (keyboardHeight + 12));
    EXPECT_FLOAT_EQ(caret.size.height, 0);
    ASSERT_NE(sdl->textInput().keyboardShowNotification(), nullptr);

    // Re-posting the stored will-show for another edit box.
    sdl->textInput().doAnimationWhenAnotherEditBeClicked();
    EXPECT_EQ(delegate.keyboard.back(), "will show");

    CCEGLView::sharedOpenGLView()->setIMEKeyboardState(false);
    ASSERT_EQ(delegate.keyboard.size(), 5u);
    EXPECT_EQ(delegate.keyboard[3], "will hide");
    EXPECT_EQ(delegate.keyboard[4], "did hide");
    expectRect(delegate.infos[4].begin, 0, 0, kGLTestWidth, keyboardHeight);
    EXPECT_FALSE(sdl->textInput().isKeyboardShown());
    // Once the keyboard is hidden the caret rectangle falls back to all zeros.
    expectRect(sdl->textInput().caretRectForPosition(), 0, 0, 0, 0);
}

TEST_F(TextInputTest, NotificationsScaleIntoTheDesignResolution) {
    // Design half the frame: two pixels per point.
    CCEGLView::sharedOpenGLView()->setDesignResolutionSize(kGLTestWidth / 2, kGLTestHeight / 2,
                                                           kResolutionShowAll);
    // The smaller design size has to be in place before this call, which delivers the rectangles:
    // 216 pixels / 2 = 108 points.
    CCEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
    ASSERT_FALSE(delegate.infos.empty());
    expectRect(delegate.infos[0].end, 0, 0, kGLTestWidth / 2, 108);
}

TEST(KeyboardRects, ConvertByOrientationScreenScaleAndViewport) {
    // end goes in with its origin at the top left and is expected back with its origin at the
    // bottom left. screenHeight is the return value: 480 upright, 320 in landscape, where the
    // sides swap.
    struct Case {
        const char* name;
        CCRect end;
        CCInterfaceOrientation orientation;
        float contentScale, viewportY, scale;
        CCRect expected;
        float screenHeight;
    };
    // Upright, y is flipped: 480 - 264 - 216 = 0. A doubled screen multiplies 320 x 216 to 640 x
    // 432, while a design scale of 2 divides it to 160 x 108. A viewport y of -20 adds 20 to the
    // height, 216 + 20 = 236. Upside down mirrors x instead: 320 - 10 - 100 = 210. Both landscape
    // cases exchange width and height.
    const Case cases[] = {
        // A 216-point keyboard at the bottom of a 320 x 480-point view on a doubled screen.
        {"portrait 2x", CCRect(0, 264, 320, 216), CCInterfaceOrientation::Portrait, 2, 0, 1,
         CCRect(0, 0, 640, 432), 480},
        {"portrait 1x, design scale 2", CCRect(0, 264, 320, 216), CCInterfaceOrientation::Portrait, 1, 0, 2,
         CCRect(0, 0, 160, 108), 480},
        {"negative viewport grows the height", CCRect(0, 264, 320, 216), CCInterfaceOrientation::Portrait, 1,
         -20, 1, CCRect(0, 0, 320, 236), 480},
        {"upside down mirrors x", CCRect(10, 0, 100, 216), CCInterfaceOrientation::PortraitUpsideDown, 1, 0,
         1, CCRect(210, 0, 100, 216), 480},
        {"landscape left swaps", CCRect(0, 320, 162, 480), CCInterfaceOrientation::LandscapeLeft, 1, 0, 1,
         CCRect(320, 0, 480, 162), 320},
        {"landscape right", CCRect(158, 0, 162, 480), CCInterfaceOrientation::LandscapeRight, 1, 0, 1,
         CCRect(0, 0, 480, 162), 320},
        {"scale 1.5 is not a doubled screen", CCRect(0, 264, 320, 216), CCInterfaceOrientation::Portrait,
         1.5f, 0, 1, CCRect(0, 0, 320, 216), 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The conversion changes both rectangles in place, so each case works on copies. Only end
        // is checked in this loop.
        CCRect begin = c.end;
        CCRect end = c.end;
        float screenHeight = CCSDLTextInput::convertKeyboardRects(
            begin, end, 320, 480, c.orientation, c.contentScale, c.viewportY, c.scale, c.scale);
        expectRect(end, c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
                   c.expected.size.height);
        EXPECT_FLOAT_EQ(screenHeight, c.screenHeight);
    }
}

TEST(KeyboardRects, NegativeViewportMovesOnlyTheBeginRectangle) {
    CCRect begin(0, 480, 320, 216);
    CCRect end(0, 264, 320, 216);
    CCSDLTextInput::convertKeyboardRects(begin, end, 320, 480, CCInterfaceOrientation::Portrait, 1, -20, 1,
                                         1);
    // Flipping gives 480 - 480 - 216 = -216, and the viewport's -20 moves it on to -236. Both
    // rectangles grow by 20, but end keeps its bottom edge at 0, so the keyboard still starts
    // wholly out of view.
    expectRect(begin, 0, -236, 320, 236);
    expectRect(end, 0, 0, 320, 236);
}

TEST(KeyboardRects, LiftedFrameMovesFromTheRestPosition) {
    const CCRect rest(0, 0, 320, 480);
    const CCRect lifted(0, -50, 320, 480);
    struct Case {
        const char* name;
        float distance, glScaleY, contentScale;
        CCInterfaceOrientation orientation;
        CCRect expected;
    };
    // The distance is scaled and then counted from rest, not from the current frame: 100 * 1.5 =
    // 150 gives y = -150, where counting from lifted would give -200. A doubled screen halves it
    // to 50. The orientation picks the direction: up is -y in portrait, +y upside down, +x in
    // landscape left and -x in landscape right.
    const Case cases[] = {
        {"portrait", 100, 1.5f, 1, CCInterfaceOrientation::Portrait, CCRect(0, -150, 320, 480)},
        {"doubled screen halves", 100, 1, 2, CCInterfaceOrientation::Portrait, CCRect(0, -50, 320, 480)},
        {"negative distance is 0", -40, 1, 1, CCInterfaceOrientation::Portrait, rest},
        {"upside down", 10, 1, 1, CCInterfaceOrientation::PortraitUpsideDown, CCRect(0, 10, 320, 480)},
        {"landscape left", 10, 1, 1, CCInterfaceOrientation::LandscapeLeft, CCRect(10, 0, 320, 480)},
        {"landscape right", 10, 1, 1, CCInterfaceOrientation::LandscapeRight, CCRect(-10, 0, 320, 480)},
        {"unknown keeps the current frame", 10, 1, 1, CCInterfaceOrientation::Unknown, lifted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCRect r =
            CCSDLTextInput::liftedFrame(rest, lifted, c.distance, c.glScaleY, c.contentScale, c.orientation);
        expectRect(r, c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
                   c.expected.size.height);
    }
}

TEST_F(TextInputTest, MoveAnimationLiftsTheViewAndZeroReturnsIt) {
    CCSDLTextInput& input = sdl->textInput();
    input.doAnimationWhenKeyboardMoveWithDuration(0.25f, 30);
    // The frame already has its final position when the call returns, whatever the duration.
    // Moving by 0 afterwards also puts the shared view back for later tests.
    expectRect(input.getFrame(), 0, -30, kGLTestWidth, kGLTestHeight);
    input.doAnimationWhenKeyboardMoveWithDuration(0.25f, 0);
    expectRect(input.getFrame(), 0, 0, kGLTestWidth, kGLTestHeight);
}
