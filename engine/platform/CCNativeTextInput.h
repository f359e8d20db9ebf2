#ifndef ENGINE_PLATFORM_CCNATIVETEXTINPUT_H
#define ENGINE_PLATFORM_CCNATIVETEXTINPUT_H

#include "cocoa/CCGeometry.h"

namespace engine {

// A platform text field that edits on its own (the edit box's), apart from the engine's text-input
// dispatcher; closed when the game is touched while the keyboard is up.
class CCNativeTextField {
public:
    virtual ~CCNativeTextField() = default;
    virtual bool isFirstResponder() const = 0;
    virtual void resignFirstResponder() = 0;
    // While the field has the keyboard: typed text (UTF-8, length in bytes), a backspace, the return key.
    virtual void insertText(const char* text, int length) {
        (void)text;
        (void)length;
    }
    virtual void deleteBackward() {}
    virtual void insertReturn() {}
};

// The platform's keyboard for native text fields. Defined by the platform backend; every operation does
// nothing (false) without a view.
class CCNativeTextInput {
public:
    // The fields that a touch on the game closes.
    static void addField(CCNativeTextField* field);
    static void removeField(CCNativeTextField* field);
    // Gives the field the keyboard, next to the rectangle (design points, origin bottom left): typed
    // text goes to it until closeKeyboard. The keyboard's show notifications go out when it was hidden.
    static bool openKeyboard(CCNativeTextField* field, const CCRect& rect);
    // Takes the keyboard from the field (when it has it) and hides it.
    static void closeKeyboard(CCNativeTextField* field);
    static bool isKeyboardShown();
    // Posts the last keyboard will-show notification again, for a field that starts editing while the
    // keyboard is already up.
    static void repostKeyboardShow();
    // Lifts the view by a distance in design points above its rest position (a negative one puts it back).
    static void moveViewForKeyboard(float duration, float distance);

private:
    CCNativeTextInput() = delete;
};

} // namespace engine

#endif
