#ifndef ENGINE_TEXT_INPUT_NODE_CCIMEDELEGATE_H
#define ENGINE_TEXT_INPUT_NODE_CCIMEDELEGATE_H

#include "cocoa/CCGeometry.h"

namespace engine {

// A keyboard show or hide: rectangles in design points (origin bottom left) and the animation length.
struct CCIMEKeyboardNotificationInfo {
    CCRect begin;
    CCRect end;
    float duration = 0.0f;
};

// Something that can take text from the keyboard. Registers itself with the text-input dispatcher
// on construction and unregisters on destruction.
class CCIMEDelegate {
public:
    virtual ~CCIMEDelegate();

    virtual bool attachWithIME();
    virtual bool detachWithIME();

protected:
    friend class CCIMEDispatcher;

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}
    // UTF-8 bytes and their length.
    virtual void insertText(const char* text, int len) {
        (void)text;
        (void)len;
    }
    virtual void deleteBackward() {}
    virtual const char* getContentText() { return nullptr; }

    virtual void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidShow(CCIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidHide(CCIMEKeyboardNotificationInfo& info) { (void)info; }

    CCIMEDelegate();
};

} // namespace engine

#endif
