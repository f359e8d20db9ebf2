#ifndef EXTENSIONS_WIDGETS_UICCTEXTFIELD_H
#define EXTENSIONS_WIDGETS_UICCTEXTFIELD_H

#include <string>

#include "text_input_node/CCTextFieldTTF.h"

namespace engine {
namespace ui {

// The text field widget's renderer, and its own delegate once it has entered the scene. It keeps the
// typed text within a number of characters, can show one mask character per byte instead of the text,
// and raises a flag for each keyboard step (attach, detach, insert, delete) for the widget to turn
// into events once a frame.
class UICCTextField : public CCTextFieldTTF, public CCTextFieldDelegate {
public:
    UICCTextField();

    // Autoreleased, or null.
    static UICCTextField* create(const char* placeholder, const char* fontName, float fontSize);

    void onEnter() override;

    // Typed text, cut to the characters still allowed by the limit.
    void insertText(const char* text, int len) override;
    void deleteBackward() override;

    bool onTextFieldAttach(CCTextFieldTTF* sender) override;
    bool onTextFieldDetach(CCTextFieldTTF* sender) override;
    bool onTextFieldInsert(CCTextFieldTTF* sender, const char* text, int nLen) override;
    bool onTextFieldDelete(CCTextFieldTTF* sender, const char* delText, int nLen) override;

    void setMaxLengthEnabled(bool enabled) { m_bMaxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return m_bMaxLengthEnabled; }
    void setMaxLength(int length) { m_nMaxLength = length; }
    int getMaxLength() const { return m_nMaxLength; }

    void setPasswordEnabled(bool enabled) { m_bPasswordEnabled = enabled; }
    bool isPasswordEnabled() const { return m_bPasswordEnabled; }
    // Only one printable ASCII character is taken; anything else keeps the current mask.
    void setPasswordStyleText(const char* styleText);
    const char* getPasswordStyleText() const { return m_strPasswordStyleText.c_str(); }
    // Shows the mask once per byte of the text; the input text stays as it is.
    void setPasswordText(const char* text);

    void setAttachWithIME(bool attach) { m_bAttachWithIME = attach; }
    bool getAttachWithIME() const { return m_bAttachWithIME; }
    void setDetachWithIME(bool detach) { m_bDetachWithIME = detach; }
    bool getDetachWithIME() const { return m_bDetachWithIME; }
    void setInsertText(bool insert) { m_bInsertText = insert; }
    bool getInsertText() const { return m_bInsertText; }
    void setDeleteBackward(bool deleteBackward) { m_bDeleteBackward = deleteBackward; }
    bool getDeleteBackward() const { return m_bDeleteBackward; }

private:
    bool m_bMaxLengthEnabled = false;
    int m_nMaxLength = 0;
    bool m_bPasswordEnabled = false;
    std::string m_strPasswordStyleText = "*";
    bool m_bAttachWithIME = false;
    bool m_bDetachWithIME = false;
    bool m_bInsertText = false;
    bool m_bDeleteBackward = false;
};

} // namespace ui
} // namespace engine

#endif
