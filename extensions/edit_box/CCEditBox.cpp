/*
 * Builds a tappable button that hands text entry to a platform box and keeps the two in step.
 * Initialisation sets up the button, creates the platform box for this object and hooks up the tap
 * that opens the keyboard. Setters store a value where there is a field for it and then forward
 * it, while node overrides run the button's version first and the platform box's after. Keyboard
 * notifications are turned into a distance for the view to move. The platform box pointer is null
 * before initialisation and again during destruction, so methods check it before use.
 */
#include "extensions/edit_box/CCEditBox.h"

#include "cocoa/CCAffineTransform.h"
#include "extensions/controls/CCScale9Sprite.h"
#include "extensions/edit_box/CCEditBoxImpl.h"
#include "script_support/CCScriptSupport.h"

namespace engine {
namespace extension {

CCEditBox::~CCEditBox() {
    // Cleared first: closing the platform box's keyboard notifies every box, this one included.
    CCEditBoxImpl* impl = m_pEditBoxImpl;
    m_pEditBoxImpl = nullptr;
    delete impl;
    unregisterScriptEditBoxHandler();
}

CCEditBox* CCEditBox::create(const CCSize& size, CCScale9Sprite* normal9SpriteBg,
                             CCScale9Sprite* pressed9SpriteBg, CCScale9Sprite* disabled9SpriteBg) {
    CCEditBox* box = new CCEditBox();
    // A failure can leave a platform box that was made but not initialised; the destructor frees
    // that too.
    if (!box->initWithSizeAndBackgroundSprite(size, normal9SpriteBg)) {
        delete box;
        return nullptr;
    }
    if (pressed9SpriteBg) {
        box->setBackgroundSpriteForState(pressed9SpriteBg, CCControlStateHighlighted);
    }
    if (disabled9SpriteBg) {
        box->setBackgroundSpriteForState(disabled9SpriteBg, CCControlStateDisabled);
    }
    // The caller gets no reference of its own: it must retain the box or add it to a parent to
    // keep it.
    box->autorelease();
    return box;
}

bool CCEditBox::initWithSizeAndBackgroundSprite(const CCSize& size, CCScale9Sprite* normal9SpriteBg) {
    if (!CCControlButton::initWithBackgroundSprite(normal9SpriteBg)) {
        return false;
    }
    delete m_pEditBoxImpl;
    // From here on the overrides below reach the platform box as well; any call to them during the
    // button's own initialisation stopped at the button.
    m_pEditBoxImpl = createPlatformEditBox(this);
    if (!m_pEditBoxImpl || !m_pEditBoxImpl->initWithSize(size)) {
        return false;
    }
    setZoomOnTouchDown(false);
    setPreferredSize(size);
    setPosition(CCPoint(0, 0));
    // Despite its name the action runs on touch-up-inside, so the keyboard opens when the finger
    // lifts within the box, not when it lands.
    addTargetWithActionForControlEvents(this, cccontrol_selector(CCEditBox::touchDownAction),
                                        CCControlEventTouchUpInside);
    return true;
}

void CCEditBox::touchDownAction(CCObject*, CCControlEvent) {
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->openKeyboard();
    }
}

// ---- script handler

void CCEditBox::registerScriptEditBoxHandler(int handler) {
    // One box holds at most one handler, so the previous one is given back first.
    unregisterScriptEditBoxHandler();
    m_nScriptEditBoxHandler = handler;
}

// A handler of 0 means none, so the destructor's call after an explicit one releases nothing
// twice.
void CCEditBox::unregisterScriptEditBoxHandler() {
    if (m_nScriptEditBoxHandler == 0) {
        return;
    }
    if (CCScriptEngineProtocol* engine = CCScriptEngineRegistry::sharedRegistry()->getScriptEngine()) {
        engine->releaseScriptHandler(m_nScriptEditBoxHandler);
    }
    m_nScriptEditBoxHandler = 0;
}

// ---- settings

void CCEditBox::setText(const char* text) {
    // Null leaves the text as it is; an empty string clears it.
    if (!text) {
        return;
    }
    m_strText = text;
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->setText(text);
    }
}

// Asks the platform box, because typing changes the text there and not m_strText. On Linux the
// pointer leads into that box's own string, so copy the text before the next edit.
const char* CCEditBox::getText() {
    if (m_pEditBoxImpl) {
        if (const char* text = m_pEditBoxImpl->getText()) {
            return text;
        }
    }
    return "";
}

void CCEditBox::setFont(const char* fontName, int fontSize) {
    if (!fontName) {
        return;
    }
    m_strFontName = fontName;
    m_nFontSize = fontSize;
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->setFont(fontName, fontSize);
    }
}

// The platform box takes name and size together, so a name alone is only stored while the size is
// still -1. For example, setFontName("Arial") followed by setFontSize(20) makes one platform call,
// setFont("Arial", 20), from the second setter.
void CCEditBox::setFontName(const char* fontName) {
    if (!fontName) {
        return;
    }
    m_strFontName = fontName;
    if (m_pEditBoxImpl && m_nFontSize != -1) {
        m_pEditBoxImpl->setFont(fontName, m_nFontSize);
    }
}

void CCEditBox::setFontSize(int fontSize) {
    m_nFontSize = fontSize;
    // The mirror of setFontName: without a name the size waits in m_nFontSize.
    if (m_pEditBoxImpl && !m_strFontName.empty()) {
        m_pEditBoxImpl->setFont(m_strFontName.c_str(), fontSize);
    }
}

void CCEditBox::setFontColor(const ccColor3B& color) {
    m_colText = color;
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->setFontColor(color);
    }
}

void CCEditBox::setPlaceholderFont(const char* fontName, int fontSize) {
    if (!fontName) {
        return;
    }
    m_strPlaceholderFontName = fontName;
    m_nPlaceholderFontSize = fontSize;
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->setPlaceholderFont(fontName, fontSize);
    }
}

void CCEditBox::setPlaceholderFontName(const char* fontName) {
    if (!fontName) {
        return;
    }
    m_strPlaceholderFontName = fontName;
    // Same pairing rule as for the text font, with the placeholder's own name and size.
    if (m_pEditBoxImpl && m_nPlaceholderFontSize != -1) {
        m_pEditBoxImpl->setPlaceholderFont(fontName, m_nPlaceholderFontSize);
    }
}

void CCEditBox::setPlaceholderFontSize(int fontSize) {
    m_nPlaceholderFontSize = fontSize;
    if (m_pEditBoxImpl && !m_strPlaceholderFontName.empty()) {
        m_pEditBoxImpl->setPlaceholderFont(m_strPlaceholderFontName.c_str(), fontSize);
    }
}

void CCEditBox::setPlaceholderFontColor(const ccColor3B& color) {
    m_colPlaceHolder = color;
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->setPlaceholderFontColor(color);
    }
}

void CCEditBox::setPlaceHolder(const char* text) {
    if (!text) {
        return;
    }
    m_strPlaceHolder = text;
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->setPlaceHolder(text);
    }
}

void CCEditBox::setInputMode(EditBoxInputMode inputMode) {
    m_eEditBoxInputMode = inputMode;
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->setInputMode(inputMode);
    }
}

// The Linux box counts the limit in UTF-16 code units, takes a negative value as no limit and
// applies it to typed text only.
void CCEditBox::setMaxLength(int maxLength) {
    m_nMaxLength = maxLength;
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->setMaxLength(maxLength);
    }
}

void CCEditBox::setInputFlag(EditBoxInputFlag inputFlag) {
    m_eEditBoxInputFlag = inputFlag;
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->setInputFlag(inputFlag);
    }
}

// Unlike the other settings this one has no field here, so a call before the platform box exists
// is lost.
void CCEditBox::setReturnType(KeyboardReturnType returnType) {
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->setReturnType(returnType);
    }
}

// ---- node overrides

void CCEditBox::setPosition(const CCPoint& pos) {
    CCControlButton::setPosition(pos);
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->setPosition(pos);
    }
}

void CCEditBox::setVisible(bool visible) {
    CCControlButton::setVisible(visible);
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->setVisible(visible);
    }
}

void CCEditBox::setContentSize(const CCSize& size) {
    CCControlButton::setContentSize(size);
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->setContentSize(size);
    }
}

void CCEditBox::setAnchorPoint(const CCPoint& anchorPoint) {
    CCControlButton::setAnchorPoint(anchorPoint);
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->setAnchorPoint(anchorPoint);
    }
}

void CCEditBox::visit() {
    CCControlButton::visit();
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->visit();
    }
}

void CCEditBox::onEnter() {
    CCControlButton::onEnter();
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->onEnter();
    }
}

void CCEditBox::onExit() {
    // Leaving the scene ends editing; on Linux a box that was being edited then sends its closing
    // script events.
    CCControlButton::onExit();
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->closeKeyboard();
    }
}

// ---- keyboard

void CCEditBox::keyboardWillShow(CCIMEKeyboardNotificationInfo& info) {
    const CCSize& size = getContentSize();
    CCRect rect = CCRectApplyAffineTransform(CCRect(0, 0, size.width, size.height), nodeToWorldTransform());
    // Lowering the bottom edge makes a box that sits just above the keyboard, within the margin,
    // count as covered.
    rect.origin.y -= kKeyboardMargin;
    if (!rect.intersectsRect(info.end)) {
        return;
    }
    // Keyboard top minus lowered box bottom. With the keyboard's top at 300 and the box's bottom
    // at 302, the lowered edge is 298 and the distance 2, which would put the box at 304, four
    // points clear.
    m_fAdjustHeight = info.end.getMaxY() - rect.getMinY();
    if (m_pEditBoxImpl) {
        m_pEditBoxImpl->doAnimationWhenKeyboardMove(info.duration, m_fAdjustHeight);
    }
}

void CCEditBox::keyboardWillHide(CCIMEKeyboardNotificationInfo& info) {
    if (m_pEditBoxImpl) {
        // Asks for the opposite of the last distance computed on show, for example -2 after 2.
        m_pEditBoxImpl->doAnimationWhenKeyboardMove(info.duration, -m_fAdjustHeight);
    }
}

} // namespace extension
} // namespace engine
