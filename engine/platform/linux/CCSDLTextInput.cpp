/*
 * Carries SDL text events to the engine's IME dispatcher or to a native text field, and imitates
 * an on-screen keyboard by posting show and hide notifications. Events go to the active native
 * field if there is one, otherwise to the view's own handling, which needs first responder status.
 * Showing and hiding run through postKeyboard into onKeyboardNotification, which converts the
 * rectangles to design units, informs the dispatcher and updates the caret and the shown flag. The
 * CCNativeTextInput functions forward to the shared view's instance and do nothing, or return
 * false, when there is no view.
 */
#include "platform/linux/CCSDLTextInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <SDL2/SDL.h>

#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCSDLView.h"
#include "text_input_node/CCIMEDispatcher.h"

namespace engine {

namespace {

// The on-screen keyboard takes the same share of the view as the phone's (216 of 480 points).
constexpr float kKeyboardHeightShare = 216.0f / 480.0f;

void scaleRect(CCRect& rect, float sx, float sy) {
    rect.origin.x *= sx;
    rect.origin.y *= sy;
    rect.size.width *= sx;
    rect.size.height *= sy;
}

} // namespace

// Sizes are kept in points: a width of 960 at content scale 2 becomes 480. A null view gives an
// empty rectangle, and a scale that is not positive counts as 1.
CCSDLTextInput::CCSDLTextInput(CCSDLView* view) : m_view(view) {
    float scale = view && view->getContentScaleFactor() > 0 ? view->getContentScaleFactor() : 1.0f;
    float width = view ? static_cast<float>(view->getWidth()) / scale : 0.0f;
    float height = view ? static_cast<float>(view->getHeight()) / scale : 0.0f;
    m_originalRect.setRect(0, 0, width, height);
    m_frame = m_originalRect;
}

CCSDLTextInput::~CCSDLTextInput() {
    // SDL's text input state is global and would stay on after this object is gone.
    if (m_firstResponder) {
        SDL_StopTextInput();
    }
}

void CCSDLTextInput::clearMarkedText() {
    m_hasMarkedText = false;
    m_markedText.clear();
}

bool CCSDLTextInput::canBecomeFirstResponder() {
    // Merely asking drops an open composition without committing it.
    clearMarkedText();
    return !m_useUITextField;
}

bool CCSDLTextInput::becomeFirstResponder() {
    // Must be cleared before the check below, which refuses while it is set.
    m_useUITextField = false;
    if (!canBecomeFirstResponder()) {
        return false;
    }
    // No second round of show notifications for a view that already has the keyboard.
    if (m_firstResponder) {
        return true;
    }
    m_firstResponder = true;
    showKeyboard(keyboardRectInView());
    return true;
}

void CCSDLTextInput::showKeyboard(const CCRect& inputArea) {
    SDL_Rect area = {static_cast<int>(inputArea.origin.x), static_cast<int>(inputArea.origin.y),
                     static_cast<int>(inputArea.size.width), static_cast<int>(inputArea.size.height)};
    // Tells the input method where the text is, so that it can place its candidate window; set
    // before input starts.
    SDL_SetTextInputRect(&area);
    SDL_StartTextInput();
    CCRect keyboard = keyboardRectInView();
    // The hidden keyboard has the same size but begins at the view's bottom edge, just out of
    // sight.
    CCRect hidden = keyboard;
    hidden.origin.y = m_originalRect.size.height;
    // Nothing is animated, so both notifications follow at once, but listeners still get them in
    // the usual order.
    postKeyboard(CCKeyboardEvent::WillShow, hidden, keyboard);
    postKeyboard(CCKeyboardEvent::DidShow, hidden, keyboard);
}

void CCSDLTextInput::hideKeyboard() {
    SDL_StopTextInput();
    CCRect keyboard = keyboardRectInView();
    CCRect hidden = keyboard;
    hidden.origin.y = m_originalRect.size.height;
    postKeyboard(CCKeyboardEvent::WillHide, keyboard, hidden);
    postKeyboard(CCKeyboardEvent::DidHide, keyboard, hidden);
}

bool CCSDLTextInput::resignFirstResponder() {
    // Set even if the view was not first responder; canBecomeFirstResponder then refuses until
    // becomeFirstResponder clears it.
    m_useUITextField = true;
    if (!m_firstResponder) {
        return true;
    }
    // A composition still open when the keyboard closes is committed, as the phone's keyboard does.
    unmarkText();
    // Cleared before the hide notifications, so a listener that resigns again returns at the check
    // above and does not hide the keyboard twice.
    m_firstResponder = false;
    hideKeyboard();
    return true;
}

void CCSDLTextInput::insertText(const char* utf8, int length) {
    // Committed text takes the place of the composition. If that were kept, unmarkText would
    // insert it a second time when the keyboard closes.
    clearMarkedText();
    if (!utf8) {
        return;
    }
    CCIMEDispatcher::sharedDispatcher()->sendInsertText(utf8, length);
}

void CCSDLTextInput::deleteBackward() {
    clearMarkedText();
    CCIMEDispatcher::sharedDispatcher()->sendDeleteBackward();
}

void CCSDLTextInput::setMarkedText(const char* utf8) {
    if (!utf8 || !*utf8) {
        // An emptied composition was cancelled.
        clearMarkedText();
        return;
    }
    if (m_hasMarkedText && m_markedText == utf8) {
        return;
    }
    m_markedText = utf8;
    m_hasMarkedText = true;
}

void CCSDLTextInput::unmarkText() {
    if (!m_hasMarkedText) {
        return;
    }
    // The text is moved out and the flag cleared before dispatching, so a listener that closes the
    // keyboard during the insertion cannot commit the same text again.
    std::string text;
    text.swap(m_markedText);
    m_hasMarkedText = false;
    CCIMEDispatcher::sharedDispatcher()->sendInsertText(text.c_str(), static_cast<int>(text.size()));
}

CCRect CCSDLTextInput::keyboardRectInView() const {
    float width = m_originalRect.size.width;
    // A view 480 high gives a keyboard 216 high whose top is at y 264, measured from the top of
    // the view.
    float height = std::round(m_originalRect.size.height * kKeyboardHeightShare);
    return CCRect(0, m_originalRect.size.height - height, width, height);
}

void CCSDLTextInput::postKeyboard(CCKeyboardEvent event, const CCRect& begin, const CCRect& end) {
    CCKeyboardNotification notification;
    notification.event = event;
    notification.begin = begin;
    notification.end = end;
    notification.duration = kKeyboardAnimationDuration;
    onKeyboardNotification(notification);
}

// Works in place on both rectangles, in a fixed order: turn to a bottom-left origin for the
// orientation, scale to pixels, correct for the viewport, then divide by the view scale to reach
// design units. The returned screen height is not scaled; it is the view's height, or its width in
// landscape.
float CCSDLTextInput::convertKeyboardRects(CCRect& begin, CCRect& end, float viewWidth, float viewHeight,
                                           CCInterfaceOrientation orientation, float contentScale,
                                           float viewportY, float scaleX, float scaleY) {
    float screenHeight = viewHeight;
    auto rotate = [&](CCRect& r) {
        switch (orientation) {
        case CCInterfaceOrientation::Portrait:
            // In a view 480 high, a keyboard 216 high at y 264 moves to 0, and the hidden one at y
            // 480 moves to -216.
            r.origin.y = viewHeight - r.origin.y - r.size.height;
            break;
        case CCInterfaceOrientation::PortraitUpsideDown:
            r.origin.x = viewWidth - (r.origin.x + r.size.width);
            break;
        case CCInterfaceOrientation::LandscapeLeft:
            std::swap(r.size.width, r.size.height);
            std::swap(r.origin.x, r.origin.y);
            break;
        case CCInterfaceOrientation::LandscapeRight: {
            std::swap(r.size.width, r.size.height);
            // Kept because the next line overwrites it. The size is already swapped, so
            // size.height is the old width: in a view 320 wide, a rectangle at (0, 264) of 320 by
            // 216 ends at (264, 0) as 216 by 320.
            float oldX = r.origin.x;
            r.origin.x = r.origin.y;
            r.origin.y = viewWidth - oldX - r.size.height;
            break;
        }
        case CCInterfaceOrientation::Unknown:
            break;
        }
    };
    rotate(begin);
    rotate(end);
    if (orientation == CCInterfaceOrientation::LandscapeLeft ||
        orientation == CCInterfaceOrientation::LandscapeRight) {
        screenHeight = viewWidth;
    }
    if (contentScale == 2.0f) {
        scaleRect(begin, 2.0f, 2.0f);
        scaleRect(end, 2.0f, 2.0f);
    }
    // A negative offset means the viewport reaches below the window. With -20 a keyboard 216 high
    // grows to 236, and the hidden one moves from -216 to -236, so its top still ends at 0.
    if (viewportY < 0) {
        begin.origin.y += viewportY;
        begin.size.height -= viewportY;
        end.size.height -= viewportY;
    }
    // A zero scale skips the step, as it cannot be divided by.
    if (scaleX != 0.0f && scaleY != 0.0f) {
        scaleRect(begin, 1.0f / scaleX, 1.0f / scaleY);
        scaleRect(end, 1.0f / scaleX, 1.0f / scaleY);
    }
    return screenHeight;
}

void CCSDLTextInput::onKeyboardNotification(const CCKeyboardNotification& notification) {
    // Converted as copies, because the notification itself is saved below in view points and
    // converted afresh when it is replayed.
    CCRect begin = notification.begin;
    CCRect end = notification.end;
    CCEGLView* glView = CCEGLView::sharedOpenGLView();
    float contentScale = m_view ? m_view->getContentScaleFactor() : 1.0f;
    float screenHeight = convertKeyboardRects(
        begin, end, m_frame.size.width, m_frame.size.height, CCInterfaceOrientation::Portrait, contentScale,
        glView->getViewPortRect().origin.y, glView->getScaleX(), glView->getScaleY());
    CCIMEKeyboardNotificationInfo info;
    info.begin = begin;
    info.end = end;
    info.duration = notification.duration;
    CCIMEDispatcher* dispatcher = CCIMEDispatcher::sharedDispatcher();
    switch (notification.event) {
    case CCKeyboardEvent::WillShow:
        m_showNotification = notification;
        m_hasShowNotification = true;
        dispatcher->sendKeyboardWillShow(info);
        break;
    case CCKeyboardEvent::DidShow:
        dispatcher->sendKeyboardDidShow(info);
        // A rectangle of zero height above the keyboard, measured from the top. At scale 1 with no
        // viewport offset, a view 480 high and a keyboard 216 high give a y of 264 minus
        // kSmallSystemFontSize.
        m_caretRect.setRect(end.origin.x,
                            screenHeight - (end.origin.y + end.size.height + kSmallSystemFontSize),
                            end.size.width, 0);
        m_keyboardShown = true;
        break;
    case CCKeyboardEvent::WillHide:
        dispatcher->sendKeyboardWillHide(info);
        break;
    case CCKeyboardEvent::DidHide:
        m_caretRect = CCRect();
        dispatcher->sendKeyboardDidHide(info);
        // The flag changes after the dispatch, here as in DidShow, so listeners still find the
        // state from before the event.
        m_keyboardShown = false;
        break;
    }
}

void CCSDLTextInput::handleTouchesAfterKeyboardShow() {
    for (CCNativeTextField* field : m_nativeFields) {
        if (field->isFirstResponder()) {
            field->resignFirstResponder();
            // One field at most resigns. Leaving at once also means the iterator is not used again
            // if that call changed the list.
            break;
        }
    }
}

CCRect CCSDLTextInput::liftedFrame(const CCRect& original, const CCRect& current, float distance,
                                   float glScaleY, float contentScale, CCInterfaceOrientation orientation) {
    // Design units times the view scale give pixels, halved to points at content scale 2: a
    // distance of 100 with glScaleY 2 lifts by 100 points. A negative distance counts as 0, which
    // gives the original frame in the known orientations.
    float d = std::max(distance, 0.0f) * glScaleY;
    if (contentScale == 2.0f) {
        d *= 0.5f;
    }
    CCRect frame = original;
    switch (orientation) {
    case CCInterfaceOrientation::Portrait:
        frame.origin.y -= d;
        break;
    case CCInterfaceOrientation::PortraitUpsideDown:
        frame.origin.y += d;
        break;
    case CCInterfaceOrientation::LandscapeLeft:
        frame.origin.x += d;
        break;
    case CCInterfaceOrientation::LandscapeRight:
        frame.origin.x -= d;
        break;
    case CCInterfaceOrientation::Unknown:
        // Without a known orientation there is no direction to move in, so the frame stays where
        // it is.
        frame = current;
        break;
    }
    return frame;
}

void CCSDLTextInput::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance) {
    (void)duration; // the frame moves at once
    float contentScale = m_view ? m_view->getContentScaleFactor() : 1.0f;
    // Measured from the original rectangle and not the current one, so repeated calls do not add
    // up and a distance of 0 puts the view back.
    m_frame = liftedFrame(m_originalRect, m_frame, distance, CCEGLView::sharedOpenGLView()->getScaleY(),
                          contentScale, CCInterfaceOrientation::Portrait);
}

void CCSDLTextInput::doAnimationWhenAnotherEditBeClicked() {
    if (m_hasShowNotification) {
        // A copy, because onKeyboardNotification assigns its argument to m_showNotification, which
        // would otherwise be the same object.
        CCKeyboardNotification again = m_showNotification;
        onKeyboardNotification(again);
    }
}

void CCSDLTextInput::addNativeTextField(CCNativeTextField* field) {
    // Null and fields already in the list are ignored, so one field is not listed twice.
    if (field && std::find(m_nativeFields.begin(), m_nativeFields.end(), field) == m_nativeFields.end()) {
        m_nativeFields.push_back(field);
    }
}

void CCSDLTextInput::removeNativeTextField(CCNativeTextField* field) {
    m_nativeFields.erase(std::remove(m_nativeFields.begin(), m_nativeFields.end(), field),
                         m_nativeFields.end());
    // Otherwise m_activeField would go on pointing to a field that has left. For null the
    // comparison may hold, but closeNativeTextField then returns at once.
    if (m_activeField == field) {
        closeNativeTextField(field);
    }
}

void CCSDLTextInput::openNativeTextField(CCNativeTextField* field, const CCRect& rectInView) {
    if (!field) {
        return;
    }
    // The view itself gives up the keyboard, as it does when a native field becomes first responder.
    if (m_firstResponder) {
        resignFirstResponder();
    }
    // When the keyboard passes from one field to another it stays up: only the input rectangle
    // moves, and no notifications are sent.
    const bool wasShown = m_activeField != nullptr;
    m_activeField = field;
    if (wasShown) {
        SDL_Rect area = {static_cast<int>(rectInView.origin.x), static_cast<int>(rectInView.origin.y),
                         static_cast<int>(rectInView.size.width), static_cast<int>(rectInView.size.height)};
        SDL_SetTextInputRect(&area);
        return;
    }
    showKeyboard(rectInView);
}

void CCSDLTextInput::closeNativeTextField(CCNativeTextField* field) {
    if (!field || m_activeField != field) {
        return;
    }
    // Cleared first, so the field gets no more events and a second close from a listener returns
    // at the check above.
    m_activeField = nullptr;
    hideKeyboard();
}

// True means the event was used up here. Text and composition events count as used even if nobody
// has the keyboard; keys that are not handled return false so that the caller can go on with them.
bool CCSDLTextInput::handleEvent(const SDL_Event& event) {
    if (m_activeField) {
        return handleNativeFieldEvent(event);
    }
    switch (event.type) {
    case SDL_TEXTINPUT:
        if (m_firstResponder) {
            insertText(event.text.text, static_cast<int>(std::strlen(event.text.text)));
        }
        return true;
    case SDL_TEXTEDITING:
        if (m_firstResponder) {
            setMarkedText(event.edit.text);
        }
        return true;
    case SDL_TEXTEDITING_EXT:
        if (m_firstResponder) {
            // setMarkedText copies the text, so the buffer can be freed right after.
            setMarkedText(event.editExt.text);
        }
        // SDL hands the long composition text over to the receiver.
        SDL_free(event.editExt.text);
        return true;
    case SDL_KEYDOWN:
        // While a composition is open the input method owns the editing keys.
        if (!m_firstResponder || m_hasMarkedText) {
            return false;
        }
        switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
            deleteBackward();
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // SDL sends no text event for the return key, so the line break is inserted by hand.
            insertText("\n", 1);
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

bool CCSDLTextInput::handleNativeFieldEvent(const SDL_Event& event) {
    // A native field takes committed text only; compositions stay with the input method's window.
    switch (event.type) {
    case SDL_TEXTINPUT:
        m_activeField->insertText(event.text.text, static_cast<int>(std::strlen(event.text.text)));
        return true;
    case SDL_TEXTEDITING:
        return true;
    case SDL_TEXTEDITING_EXT:
        // The composition is ignored, but its buffer still has to be freed or each such event
        // would leak it.
        SDL_free(event.editExt.text);
        return true;
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
            m_activeField->deleteBackward();
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Return goes to the field as its own call and not as a "\n" text, so the field
            // decides what it means.
            m_activeField->insertReturn();
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

// ---- the neutral keyboard of native text fields

namespace {

// Null until a shared view exists; the callers below test for it.
CCSDLTextInput* sharedTextInput() {
    CCSDLView* view = CCSDLView::sharedView();
    return view ? &view->textInput() : nullptr;
}

} // namespace

void CCNativeTextInput::addField(CCNativeTextField* field) {
    if (CCSDLTextInput* input = sharedTextInput()) {
        input->addNativeTextField(field);
    }
}

void CCNativeTextInput::removeField(CCNativeTextField* field) {
    if (CCSDLTextInput* input = sharedTextInput()) {
        input->removeNativeTextField(field);
    }
}

bool CCNativeTextInput::openKeyboard(CCNativeTextField* field, const CCRect& rect) {
    CCSDLTextInput* input = sharedTextInput();
    CCSDLView* view = CCSDLView::sharedView();
    if (!input || !view) {
        return false;
    }
    // Design points (origin bottom left) to view points (origin top left).
    CCEGLView* glView = CCEGLView::sharedOpenGLView();
    const CCRect& viewport = glView->getViewPortRect();
    const float scale = view->getContentScaleFactor() > 0 ? view->getContentScaleFactor() : 1.0f;
    CCRect inView;
    // The viewport offset applies to positions only; the sizes below are just scaled.
    inView.origin.x = (rect.origin.x * glView->getScaleX() + viewport.origin.x) / scale;
    inView.size.width = rect.size.width * glView->getScaleX() / scale;
    inView.size.height = rect.size.height * glView->getScaleY() / scale;
    // The rectangle's upper edge, still counted from the bottom. With all scales 1, no offset and
    // a view 480 high, a field at y 100 and 30 high has its top at 130 and so begins at 350 from
    // the top.
    const float top = (rect.getMaxY() * glView->getScaleY() + viewport.origin.y) / scale;
    inView.origin.y = static_cast<float>(view->getHeight()) / scale - top;
    input->openNativeTextField(field, inView);
    return true;
}

void CCNativeTextInput::closeKeyboard(CCNativeTextField* field) {
    if (CCSDLTextInput* input = sharedTextInput()) {
        input->closeNativeTextField(field);
    }
}

bool CCNativeTextInput::isKeyboardShown() {
    CCSDLTextInput* input = sharedTextInput();
    return input && input->isKeyboardShown();
}

// Sends the last WillShow once more, with its rectangles converted for the present frame and
// scales; before the first show nothing is sent.
void CCNativeTextInput::repostKeyboardShow() {
    if (CCSDLTextInput* input = sharedTextInput()) {
        input->doAnimationWhenAnotherEditBeClicked();
    }
}

void CCNativeTextInput::moveViewForKeyboard(float duration, float distance) {
    if (CCSDLTextInput* input = sharedTextInput()) {
        input->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
    }
}

} // namespace engine
