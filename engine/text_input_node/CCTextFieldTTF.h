#ifndef ENGINE_TEXT_INPUT_NODE_CCTEXTFIELDTTF_H
#define ENGINE_TEXT_INPUT_NODE_CCTEXTFIELDTTF_H

#include <string>

#include "label_nodes/CCLabelTTF.h"
#include "text_input_node/CCIMEDelegate.h"

namespace engine {

class CCTextFieldTTF;

// Observes a text field and may veto each step: answering true refuses (or takes over) it.
class CCTextFieldDelegate {
public:
    virtual ~CCTextFieldDelegate() = default;

    virtual bool onTextFieldAttach(CCTextFieldTTF* sender) {
        (void)sender;
        return false;
    }
    virtual bool onTextFieldDetach(CCTextFieldTTF* sender) {
        (void)sender;
        return false;
    }
    // text: UTF-8 bytes (not zero-terminated beyond nLen).
    virtual bool onTextFieldInsert(CCTextFieldTTF* sender, const char* text, int nLen) {
        (void)sender;
        (void)text;
        (void)nLen;
        return false;
    }
    // delText points at the bytes that would go, inside the field's text.
    virtual bool onTextFieldDelete(CCTextFieldTTF* sender, const char* delText, int nLen) {
        (void)sender;
        (void)delText;
        (void)nLen;
        return false;
    }
    virtual bool onTextFieldDraw(CCTextFieldTTF* sender) {
        (void)sender;
        return false;
    }
};

// An editable system-font label: while attached to the text-input dispatcher it takes typed text and
// backspaces, shows a placeholder in its own colour while empty, and can show bullets instead of the
// text. A line feed typed ends the input (detaches). Main thread only.
class CCTextFieldTTF : public CCLabelTTF, public CCIMEDelegate {
public:
    CCTextFieldTTF();
    ~CCTextFieldTTF() override;

    // Autoreleased, or null.
    static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                                    CCTextAlignment alignment, const char* fontName,
                                                    float fontSize);
    static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const char* fontName,
                                                    float fontSize);

    // Empty input, the placeholder (when given) shown.
    bool initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);
    // A given placeholder also becomes the input text (it passes through setString).
    bool initPlaceHolderField(const char* placeholder, const CCSize& dimensions, CCTextAlignment alignment,
                              const char* fontName, float fontSize);

    // Attach opens the keyboard, detach closes it, each only when the dispatcher agreed.
    bool attachWithIME() override;
    bool detachWithIME() override;

    // Virtual so that fields built on this one (the editor's text field) can stand in for them.
    virtual CCTextFieldDelegate* getDelegate() { return m_pDelegate; }
    // Not retained.
    virtual void setDelegate(CCTextFieldDelegate* delegate) { m_pDelegate = delegate; }
    virtual int getCharCount() { return m_nCharCount; }

    const ccColor3B& getColorSpaceHolder() { return m_ColorSpaceHolder; }
    void setColorSpaceHolder(const ccColor3B& color) { m_ColorSpaceHolder = color; }
    // Null gives ""; shown at once while the input text is empty.
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() { return m_pPlaceHolder->c_str(); }
    void setSecureTextEntry(bool value);
    bool isSecureTextEntry() { return m_bSecureTextEntry; }

    // The input text (null gives ""); the label shows it, bullets in secure mode, or the placeholder.
    void setString(const char* text) override;
    const char* getString() override { return m_pInputText->c_str(); }

    void draw() override;

    // ---- text-input delegate

    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    const char* getContentText() override { return m_pInputText->c_str(); }

protected:
    CCTextFieldDelegate* m_pDelegate = nullptr;
    int m_nCharCount = 0;
    std::string* m_pInputText;
    std::string* m_pPlaceHolder;
    ccColor3B m_ColorSpaceHolder = {127, 127, 127};
    bool m_bSecureTextEntry = false;
};

} // namespace engine

#endif
