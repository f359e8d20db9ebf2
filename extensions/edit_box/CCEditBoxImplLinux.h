#ifndef EXTENSIONS_EDIT_BOX_CCEDITBOXIMPLLINUX_H
#define EXTENSIONS_EDIT_BOX_CCEDITBOXIMPLLINUX_H

#include <string>

#include "extensions/edit_box/CCEditBoxImpl.h"
#include "platform/CCNativeTextInput.h"

namespace engine {

class CCLabelTTF;
class CCLayerColor;

namespace extension {

// The edit box's platform box on Linux. While not editing, two engine labels (children of the edit box)
// show the text, a password mask or the placeholder. While editing, an engine-drawn field takes their
// place: the text with a caret after it, fed by the platform's text input (SDL text events), whose
// keyboard show and hide notifications move the view out of the keyboard's way.
class CCEditBoxImplLinux : public CCEditBoxImpl, public CCNativeTextField {
public:
    // Between the box's edge and its text, in design points.
    static constexpr float kPadding = 5.0f;
    static constexpr int kFieldZOrder = 9999;
    static const char* const kDefaultFontName;
    static const char* const kPasswordMark;

    explicit CCEditBoxImplLinux(CCEditBox* editBox);
    ~CCEditBoxImplLinux() override;

    bool initWithSize(const CCSize& size) override;
    void setFont(const char* fontName, int fontSize) override;
    void setFontColor(const ccColor3B& color) override;
    void setPlaceholderFont(const char* fontName, int fontSize) override;
    void setPlaceholderFontColor(const ccColor3B& color) override;
    void setInputMode(int inputMode) override { m_inputMode = inputMode; }
    void setInputFlag(int inputFlag) override;
    void setMaxLength(int maxLength) override { m_maxLength = maxLength; }
    int getMaxLength() override { return m_maxLength; }
    void setReturnType(int returnType) override { m_returnType = returnType; }
    bool isEditing() override { return m_editing; }
    void setText(const char* text) override;
    const char* getText() override { return m_text.c_str(); }
    void setPlaceHolder(const char* text) override;
    void doAnimationWhenKeyboardMove(float duration, float distance) override;
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const CCPoint& pos) override { m_position = pos; }
    void setVisible(bool) override {}
    void setContentSize(const CCSize& size) override;
    void setAnchorPoint(const CCPoint& anchorPoint) override;
    void visit() override {}
    void onEnter() override;
    void onEndEditing() override;

    // The platform's text field.
    bool isFirstResponder() const override { return m_editing; }
    void resignFirstResponder() override;
    void insertText(const char* text, int length) override;
    void deleteBackward() override;
    void insertReturn() override;

    bool isSecure() const { return m_secure; }
    int getInputMode() const { return m_inputMode; }
    int getReturnType() const { return m_returnType; }
    CCLabelTTF* getTextLabel() { return m_label; }
    CCLabelTTF* getPlaceholderLabel() { return m_labelPlaceHolder; }
    CCLabelTTF* getFieldLabel() { return m_fieldLabel; }
    CCLayerColor* getCaret() { return m_caret; }

    // Length of UTF-8 text in UTF-16 code units, as the phone's text field counts it.
    static size_t utf16Length(const std::string& utf8);

private:
    void setInactiveText(const char* text);
    void placeInactiveLabels();
    void updateField();
    // The label shows as much of its text as fits the box; keepEnd keeps the end (the caret's side).
    void fitLabel(CCLabelTTF* label, bool keepEnd);
    void sendEvent(const char* name);

    CCLabelTTF* m_label = nullptr;
    CCLabelTTF* m_labelPlaceHolder = nullptr;
    CCLabelTTF* m_fieldLabel = nullptr;
    CCLayerColor* m_caret = nullptr;
    CCSize m_contentSize;
    CCPoint m_position;
    CCPoint m_anchorPoint{0.5f, 0.5f};
    std::string m_text;
    std::string m_placeholder;
    int m_maxLength = -1;
    int m_inputMode = 0;
    int m_returnType = 0;
    bool m_secure = false;
    bool m_editing = false;
    bool m_fieldShown = false;
};

} // namespace extension
} // namespace engine

#endif
