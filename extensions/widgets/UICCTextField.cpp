/*
 * Filters keyboard input on its way into the base text field. Inserted text is cut to the
 * remaining room, passed to the base class, and then covered with masks in password mode; deletion
 * follows the same path without the cut. The delegate callbacks mostly raise flags, which stay up
 * until their setters lower them.
 */
#include "widgets/UICCTextField.h"

#include <cstring>

#include "support/ccUTF8.h"

namespace engine {
namespace ui {

UICCTextField::UICCTextField() = default;

UICCTextField* UICCTextField::create(const char* placeholder, const char* fontName, float fontSize) {
    auto* field = new UICCTextField();
    if (!field->initWithPlaceHolder(placeholder, fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

void UICCTextField::onEnter() {
    CCTextFieldTTF::onEnter();
    setDelegate(this);
}

void UICCTextField::insertText(const char* text, int len) {
    if (!text || len < 0) {
        return;
    }
    size_t length = static_cast<size_t>(len);
    // The limit counts characters, while the length passed on is in bytes: with a limit of 5 and 3
    // typed, the prefix holds at most two characters. A lone newline skips the limit and reaches
    // the base class even when the field is full.
    if (m_bMaxLengthEnabled && !(len == 1 && text[0] == '\n')) {
        const int count = getCharCount();
        if (count >= m_nMaxLength) {
            if (m_bPasswordEnabled) {
                setPasswordText(getString());
            }
            return;
        }
        length = ccUTF8PrefixLength(text, length, static_cast<size_t>(m_nMaxLength - count));
    }
    CCTextFieldTTF::insertText(text, static_cast<int>(length));
    // Empty text is not masked, as that would blank the label the base class has just set.
    if (m_bPasswordEnabled && *getString()) {
        setPasswordText(getString());
    }
}

void UICCTextField::deleteBackward() {
    CCTextFieldTTF::deleteBackward();
    if (m_bPasswordEnabled && *getString()) {
        setPasswordText(getString());
    }
}

bool UICCTextField::onTextFieldAttach(CCTextFieldTTF*) {
    m_bAttachWithIME = true;
    return false;
}

bool UICCTextField::onTextFieldDetach(CCTextFieldTTF*) {
    m_bDetachWithIME = true;
    return false;
}

bool UICCTextField::onTextFieldInsert(CCTextFieldTTF*, const char* text, int nLen) {
    if (nLen == 1 && text[0] == '\n') {
        return false;
    }
    m_bInsertText = true;
    return m_bMaxLengthEnabled && getCharCount() >= m_nMaxLength;
}

bool UICCTextField::onTextFieldDelete(CCTextFieldTTF*, const char*, int) {
    m_bDeleteBackward = true;
    return false;
}

void UICCTextField::setPasswordStyleText(const char* styleText) {
    if (!styleText || std::strlen(styleText) != 1) {
        return;
    }
    const unsigned char c = static_cast<unsigned char>(styleText[0]);
    if (c > ' ' && c < 127) {
        m_strPasswordStyleText = styleText;
    }
}

void UICCTextField::setPasswordText(const char* text) {
    std::string masks;
    // Counts bytes, so a two-byte UTF-8 character shows as two masks.
    for (size_t n = text ? std::strlen(text) : 0; n > 0; --n) {
        masks += m_strPasswordStyleText;
    }
    // The label's setter is named explicitly: the text field's own would replace the input text
    // with the masks.
    CCLabelTTF::setString(masks.c_str());
}

} // namespace ui
} // namespace engine
