/*
 * A label that edits typed text and shows a placeholder while it is empty. Once the field is
 * attached, the dispatcher passes it typed bytes and deletions, and the field's delegate may take
 * each change before it is applied. Edits that leave text behind go through setString, which
 * updates the stored text, the displayed text and the character count together. The label
 * therefore may show bullets or the placeholder, while the input string keeps what was really
 * typed.
 */
#include "text_input_node/CCTextFieldTTF.h"

#include <cstring>

#include "CCDirector.h"
#include "platform/CCEGLViewProtocol.h"

namespace engine {

namespace {

// UTF-8 bytes of the form 10xxxxxx continue a character; any other byte starts one.
bool isContinuationByte(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Counts the bytes that start a character, so "a" followed by the two bytes C3 A9 gives 2, not 3.
int utf8CharacterCount(const std::string& text) {
    int count = 0;
    for (unsigned char c : text) {
        if (!isContinuationByte(c)) {
            ++count;
        }
    }
    return count;
}

const char kBullet[] = "\xe2\x80\xa2";

} // namespace

// Both strings exist from construction to destruction, so the other methods use them without a
// null check.
CCTextFieldTTF::CCTextFieldTTF() : m_pInputText(new std::string()), m_pPlaceHolder(new std::string()) {}

CCTextFieldTTF::~CCTextFieldTTF() {
    CC_SAFE_DELETE(m_pInputText);
    CC_SAFE_DELETE(m_pPlaceHolder);
}

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                                         CCTextAlignment alignment, const char* fontName,
                                                         float fontSize) {
    CCTextFieldTTF* field = new CCTextFieldTTF();
    // Set up with an empty string first; setPlaceHolder then shows the placeholder, since no text
    // has been typed yet.
    if (!field->initPlaceHolderField("", dimensions, alignment, fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    if (placeholder) {
        field->setPlaceHolder(placeholder);
    }
    return field;
}

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const char* fontName,
                                                         float fontSize) {
    CCTextFieldTTF* field = new CCTextFieldTTF();
    if (!field->initWithPlaceHolder(placeholder, fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

bool CCTextFieldTTF::initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize) {
    if (!CCLabelTTF::initWithString("", fontName, fontSize)) {
        return false;
    }
    if (placeholder) {
        setPlaceHolder(placeholder);
    }
    return true;
}

bool CCTextFieldTTF::initPlaceHolderField(const char* placeholder, const CCSize& dimensions,
                                          CCTextAlignment alignment, const char* fontName, float fontSize) {
    if (placeholder) {
        *m_pPlaceHolder = placeholder;
    }
    return CCLabelTTF::initWithString(m_pPlaceHolder->c_str(), fontName, fontSize, dimensions, alignment,
                                      kCCVerticalTextAlignmentTop);
}

// ---- keyboard

bool CCTextFieldTTF::attachWithIME() {
    // The dispatcher decides first, and the view's keyboard opens only on success. When another
    // field was attached, the dispatcher calls its didDetachWithIME and not its detachWithIME, so
    // the keyboard is not closed in between.
    const bool attached = CCIMEDelegate::attachWithIME();
    if (attached) {
        if (CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView()) {
            view->setIMEKeyboardState(true);
        }
    }
    return attached;
}

bool CCTextFieldTTF::detachWithIME() {
    const bool detached = CCIMEDelegate::detachWithIME();
    if (detached) {
        if (CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView()) {
            view->setIMEKeyboardState(false);
        }
    }
    return detached;
}

bool CCTextFieldTTF::canAttachWithIME() {
    // The delegate's answer is inverted: returning true from onTextFieldAttach blocks the
    // attachment. Without a delegate it is allowed.
    return m_pDelegate ? !m_pDelegate->onTextFieldAttach(this) : true;
}

bool CCTextFieldTTF::canDetachWithIME() {
    // Inverted in the same way, so a delegate returning true keeps the field attached, even when
    // return is typed.
    return m_pDelegate ? !m_pDelegate->onTextFieldDetach(this) : true;
}

void CCTextFieldTTF::insertText(const char* text, int len) {
    if (!text || len < 0) {
        return;
    }
    std::string inserted(text, static_cast<size_t>(len));
    // Only the part before the first line feed is inserted. For "ab\ncd" the field gets "ab", the
    // line feed is handled below, and "cd" is dropped.
    const size_t lineFeed = inserted.find('\n');
    if (lineFeed != std::string::npos) {
        inserted.resize(lineFeed);
    }

    if (!inserted.empty()) {
        if (m_pDelegate &&
            m_pDelegate->onTextFieldInsert(this, inserted.c_str(), static_cast<int>(inserted.size()))) {
            // The delegate took the text, line feed included.
            return;
        }
        m_nCharCount += utf8CharacterCount(inserted);
        const std::string text = *m_pInputText + inserted;
        setString(text.c_str());
    }

    if (lineFeed == std::string::npos) {
        return;
    }
    // The line feed is offered to the delegate by itself; if taken, the field stays attached.
    if (m_pDelegate && m_pDelegate->onTextFieldInsert(this, "\n", 1)) {
        return;
    }
    // Return ends the input.
    detachWithIME();
}

void CCTextFieldTTF::deleteBackward() {
    const size_t length = m_pInputText->size();
    if (length == 0) {
        return;
    }
    // The whole last UTF-8 character.
    size_t n = 1;
    // Steps back over continuation bytes to the byte that starts the character. For the bytes 61
    // C3 A9, n becomes 2 and only 61 remains.
    while (n < length && isContinuationByte(static_cast<unsigned char>((*m_pInputText)[length - n]))) {
        ++n;
    }
    // The delegate sees the bytes about to go while they are still in the string; returning true
    // keeps them.
    if (m_pDelegate &&
        m_pDelegate->onTextFieldDelete(this, m_pInputText->c_str() + length - n, static_cast<int>(n))) {
        return;
    }
    // Nothing would be left, so the placeholder is shown directly.
    if (length <= n) {
        m_pInputText->clear();
        m_nCharCount = 0;
        CCLabelTTF::setString(m_pPlaceHolder->c_str());
        return;
    }
    const std::string text = m_pInputText->substr(0, length - n);
    setString(text.c_str());
}

// ---- text

void CCTextFieldTTF::setString(const char* text) {
    *m_pInputText = text ? text : "";

    std::string display;
    if (m_bSecureTextEntry) {
        // Each bullet takes three bytes in UTF-8.
        display.reserve(m_pInputText->size() * 3);
        for (size_t i = 0; i < m_pInputText->size(); ++i) {
            display += kBullet;
        }
    } else {
        display = *m_pInputText;
    }

    // The placeholder goes to the label only and never into the input text, so an empty field
    // still counts 0 characters.
    if (!m_pInputText->empty()) {
        CCLabelTTF::setString(display.c_str());
    } else {
        CCLabelTTF::setString(m_pPlaceHolder->c_str());
    }
    m_nCharCount = utf8CharacterCount(*m_pInputText);
}

void CCTextFieldTTF::setPlaceHolder(const char* text) {
    *m_pPlaceHolder = text ? text : "";
    // With text present the new placeholder is only stored; it appears once the field becomes
    // empty.
    if (m_pInputText->empty()) {
        CCLabelTTF::setString(m_pPlaceHolder->c_str());
    }
}

void CCTextFieldTTF::setSecureTextEntry(bool value) {
    if (m_bSecureTextEntry != value) {
        m_bSecureTextEntry = value;
        // A copy, because setString overwrites the string that the pointer would otherwise point
        // into. Calling it with the same text rebuilds the display in the new mode.
        const std::string text = *m_pInputText;
        setString(text.c_str());
    }
}

void CCTextFieldTTF::draw() {
    // A delegate returning true replaces the field's own drawing altogether.
    if (m_pDelegate && m_pDelegate->onTextFieldDraw(this)) {
        return;
    }
    if (!m_pInputText->empty()) {
        CCLabelTTF::draw();
        return;
    }
    // The placeholder in its own colour.
    const ccColor3B color = getColor();
    setColor(m_ColorSpaceHolder);
    CCLabelTTF::draw();
    // Puts the text colour back, so that text typed later is not drawn in the placeholder's
    // colour.
    setColor(color);
}

} // namespace engine
