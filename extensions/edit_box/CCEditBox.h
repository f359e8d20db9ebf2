/*
 * Declares the text input that game code uses and the option values it accepts. An object is
 * usable once initWithSizeAndBackgroundSprite has succeeded, which create() takes care of. From
 * then on it owns one platform box, to which settings, node changes and keyboard notifications are
 * forwarded. The getters for settings answer from the fields here, while getText() asks the
 * platform box.
 */
#ifndef EXTENSIONS_EDIT_BOX_CCEDITBOX_H
#define EXTENSIONS_EDIT_BOX_CCEDITBOX_H

#include <string>

#include "extensions/controls/CCControlButton.h"
#include "text_input_node/CCIMEDelegate.h"

namespace engine {
namespace extension {

class CCEditBoxImpl;

// These values reach the platform box as plain ints, so their numbers are part of the contract
// between the two.
enum KeyboardReturnType {
    kKeyboardReturnTypeDefault = 0,
    kKeyboardReturnTypeDone,
    kKeyboardReturnTypeSend,
    kKeyboardReturnTypeSearch,
    kKeyboardReturnTypeGo
};

enum EditBoxInputMode {
    kEditBoxInputModeAny = 0,
    kEditBoxInputModeEmailAddr,
    kEditBoxInputModeNumeric,
    kEditBoxInputModePhoneNumber,
    kEditBoxInputModeUrl,
    kEditBoxInputModeDecimal,
    kEditBoxInputModeSingleLine
};

// Alternatives rather than bits to combine: password is 0, so a zero here does not mean "no flag".
enum EditBoxInputFlag {
    kEditBoxInputFlagPassword = 0,
    kEditBoxInputFlagSensitive,
    kEditBoxInputFlagInitialCapsWord,
    kEditBoxInputFlagInitialCapsSentence,
    kEditBoxInputFlagInitialCapsAllCharacters
};

// A single-line text input: a button with a nine-patch background that opens the platform's text field
// when tapped and otherwise shows its text or placeholder. Settings are kept here and passed on to the
// platform box; the keyboard's show and hide notifications move the view so that the box stays above it.
class CCEditBox : public CCControlButton, public CCIMEDelegate {
public:
    // Kept between the box and the keyboard, in points.
    static constexpr float kKeyboardMargin = 4.0f;

    CCEditBox() = default;
    ~CCEditBox() override;

    static CCEditBox* create(const CCSize& size, CCScale9Sprite* normal9SpriteBg,
                             CCScale9Sprite* pressed9SpriteBg = nullptr,
                             CCScale9Sprite* disabled9SpriteBg = nullptr);
    // On false the object is only fit to be deleted, as create() does.
    bool initWithSizeAndBackgroundSprite(const CCSize& size, CCScale9Sprite* normal9SpriteBg);

    // The box takes over the handler and releases it on replacement, on unregistering or on
    // destruction.
    void registerScriptEditBoxHandler(int handler);
    void unregisterScriptEditBoxHandler();
    int getScriptEditBoxHandler() const { return m_nScriptEditBoxHandler; }

    void setText(const char* text);
    // Never null.
    const char* getText();
    void setFont(const char* fontName, int fontSize);
    void setFontName(const char* fontName);
    void setFontSize(int fontSize);
    void setFontColor(const ccColor3B& color);
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setPlaceholderFontName(const char* fontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const ccColor3B& color);
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const { return m_strPlaceHolder.c_str(); }
    void setInputMode(EditBoxInputMode inputMode);
    void setMaxLength(int maxLength);
    int getMaxLength() const { return m_nMaxLength; }
    void setInputFlag(EditBoxInputFlag inputFlag);
    void setReturnType(KeyboardReturnType returnType);

    using CCControlButton::setPosition;
    void setPosition(const CCPoint& pos) override;
    void setVisible(bool visible) override;
    void setContentSize(const CCSize& size) override;
    void setAnchorPoint(const CCPoint& anchorPoint) override;
    void visit() override;
    void onEnter() override;
    void onExit() override;

    void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) override;

    void touchDownAction(CCObject* sender, CCControlEvent controlEvent);

    // Still owned by the box; null before initialisation and while the box is being destroyed.
    CCEditBoxImpl* getImpl() { return m_pEditBoxImpl; }
    float getAdjustHeight() const { return m_fAdjustHeight; }
    EditBoxInputMode getInputMode() const { return m_eEditBoxInputMode; }
    EditBoxInputFlag getInputFlag() const { return m_eEditBoxInputFlag; }
    const std::string& getFontName() const { return m_strFontName; }
    int getFontSize() const { return m_nFontSize; }

protected:
    CCEditBoxImpl* m_pEditBoxImpl = nullptr;
    EditBoxInputMode m_eEditBoxInputMode = kEditBoxInputModeSingleLine;
    EditBoxInputFlag m_eEditBoxInputFlag = kEditBoxInputFlagInitialCapsAllCharacters;
    // The last text given to setText; what the user types is not copied back here.
    std::string m_strText;
    std::string m_strPlaceHolder;
    std::string m_strFontName;
    std::string m_strPlaceholderFontName;
    // -1 means not set yet, which holds back setFontName's call to the platform box.
    int m_nFontSize = -1;
    int m_nPlaceholderFontSize = -1;
    // Neither colour is sent at start; the Linux box gives its labels the same two values itself.
    ccColor3B m_colText = {255, 255, 255};
    ccColor3B m_colPlaceHolder = {166, 166, 166};
    // Not forwarded until setMaxLength is called, so this 0 is no limit in force; the Linux box
    // starts at -1, unlimited.
    int m_nMaxLength = 0;
    // Written when the keyboard covers the box and kept afterwards, because the hide notification
    // needs it.
    float m_fAdjustHeight = 0.0f;
    int m_nScriptEditBoxHandler = 0;
};

} // namespace extension
} // namespace engine

#endif
