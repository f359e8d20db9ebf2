#ifndef ENGINE_PLATFORM_LINUX_CCSDLTEXTINPUT_H
#define ENGINE_PLATFORM_LINUX_CCSDLTEXTINPUT_H

#include <string>
#include <vector>

#include <SDL2/SDL_events.h>

#include "cocoa/CCGeometry.h"
#include "platform/CCNativeTextInput.h"

namespace engine {

class CCSDLView;

enum class CCInterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, Unknown };

enum class CCKeyboardEvent { WillShow, DidShow, WillHide, DidHide };

// A keyboard notification as the view receives it: rectangles in view coordinates (origin top left).
struct CCKeyboardNotification {
    CCKeyboardEvent event = CCKeyboardEvent::WillShow;
    CCRect begin;
    CCRect end;
    float duration = 0.0f;
};

// The view's text input: SDL text-input and text-editing events stand in for the phone's keyboard. The
// keyboard opens only when the engine asks for it (setIMEKeyboardState), typed text and backspaces go to
// the IME dispatcher, and showing and hiding raise the keyboard notifications with a keyboard rectangle at
// the bottom of the view, converted into design points.
class CCSDLTextInput {
public:
    // Keyboard animation length reported with the notifications, in seconds.
    static constexpr float kKeyboardAnimationDuration = 0.25f;
    // The system's small font size, in points (keeps the caret above the keyboard).
    static constexpr float kSmallSystemFontSize = 12.0f;

    explicit CCSDLTextInput(CCSDLView* view);
    ~CCSDLTextInput();

    // First responder.
    bool canBecomeFirstResponder();
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return m_firstResponder; }
    bool isUseUITextField() const { return m_useUITextField; }

    // Key input.
    bool hasText() const { return false; }
    void insertText(const char* utf8, int length);
    void deleteBackward();

    // Composition (marked text): reaches the engine only when committed.
    void setMarkedText(const char* utf8);
    void unmarkText();
    bool hasMarkedText() const { return m_hasMarkedText; }
    const std::string& markedText() const { return m_markedText; }
    CCRect caretRectForPosition() const { return m_caretRect; }

    // Keyboard.
    void onKeyboardNotification(const CCKeyboardNotification& notification);
    bool isKeyboardShown() const { return m_keyboardShown; }
    const CCKeyboardNotification* keyboardShowNotification() const {
        return m_hasShowNotification ? &m_showNotification : nullptr;
    }
    // The on-screen keyboard's rectangle in view coordinates when shown (bottom of the view).
    CCRect keyboardRectInView() const;
    void handleTouchesAfterKeyboardShow();
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    void doAnimationWhenAnotherEditBeClicked();
    // The view's frame in view coordinates: its rest position, or lifted above the keyboard.
    const CCRect& getFrame() const { return m_frame; }
    const CCRect& getOriginalRect() const { return m_originalRect; }

    void addNativeTextField(CCNativeTextField* field);
    void removeNativeTextField(CCNativeTextField* field);
    // The native field takes the keyboard (its rectangle in view coordinates places the input method's
    // window): typed text, backspaces and the return key go to it instead of the dispatcher.
    void openNativeTextField(CCNativeTextField* field, const CCRect& rectInView);
    void closeNativeTextField(CCNativeTextField* field);
    CCNativeTextField* activeNativeTextField() const { return m_activeField; }

    // SDL text input, text editing and the keys that edit (backspace, return). True when consumed.
    bool handleEvent(const SDL_Event& event);

    // Turns keyboard rectangles from view coordinates into design points (origin bottom left) for the GL
    // view's viewport y and scales; returns the screen height used (w for landscape orientations).
    static float convertKeyboardRects(CCRect& begin, CCRect& end, float viewWidth, float viewHeight,
                                      CCInterfaceOrientation orientation, float contentScale, float viewportY,
                                      float scaleX, float scaleY);
    // The frame lifted from its rest position by a distance in design points (negative counts as 0); an
    // unknown orientation keeps the current frame.
    static CCRect liftedFrame(const CCRect& original, const CCRect& current, float distance, float glScaleY,
                              float contentScale, CCInterfaceOrientation orientation);

private:
    void clearMarkedText();
    bool handleNativeFieldEvent(const SDL_Event& event);
    // Starts SDL's text input with its input method's window at the area (view coordinates) and posts the
    // show notifications; hideKeyboard stops it and posts the hide notifications.
    void showKeyboard(const CCRect& inputArea);
    void hideKeyboard();
    void postKeyboard(CCKeyboardEvent event, const CCRect& begin, const CCRect& end);

    CCSDLView* m_view;
    bool m_useUITextField = true;
    bool m_firstResponder = false;
    bool m_hasMarkedText = false;
    std::string m_markedText;
    CCRect m_caretRect;
    CCRect m_originalRect;
    CCRect m_frame;
    bool m_hasShowNotification = false;
    CCKeyboardNotification m_showNotification;
    bool m_keyboardShown = false;
    std::vector<CCNativeTextField*> m_nativeFields;
    CCNativeTextField* m_activeField = nullptr;
};

} // namespace engine

#endif
