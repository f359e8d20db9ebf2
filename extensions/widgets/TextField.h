#ifndef EXTENSIONS_WIDGETS_TEXTFIELD_H
#define EXTENSIONS_WIDGETS_TEXTFIELD_H

#include "cocoa/CCRetainPtr.h"
#include <string>

#include "textures/CCFontDefinition.h"
#include "widgets/Widget.h"

namespace engine {
namespace ui {

class UICCTextField;

enum TextFieldEventType {
    TEXTFIELD_EVENT_ATTACH_WITH_IME = 0,
    TEXTFIELD_EVENT_DETACH_WITH_IME = 1,
    TEXTFIELD_EVENT_INSERT_TEXT = 2,
    TEXTFIELD_EVENT_DELETE_BACKWARD = 3,
};

typedef void (CCObject::*SEL_TextFieldEvent)(CCObject*, TextFieldEventType);
#define textfieldeventselector(_SELECTOR) (::engine::ui::SEL_TextFieldEvent)(&_SELECTOR)

// The one-line text input widget. A touch that begins on it opens the keyboard; what the keyboard
// did since the last frame reaches the listener once per frame, in the order attach, detach, insert,
// delete.
class TextField : public Widget {
public:
    TextField();

    static TextField* create();
    // The factory's creation function.
    static CCObject* createInstance();
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    // Cut to the maximum length in bytes, at a whole character; in password mode it goes through the
    // keyboard's rules. Null counts as "".
    void setText(const char* text);
    const char* getStringValue();
    void setPlaceHolder(const char* value);
    const char* getPlaceHolder();
    void setFontSize(int size);
    int getFontSize();
    void setFontName(const char* name);
    const char* getFontName();
    // Lasts only until the next fit.
    void setTextAreaSize(const CCSize& size);
    void setTextHorizontalAlignment(CCTextAlignment alignment);
    void setTextVerticalAlignment(CCVerticalTextAlignment alignment);

    // Neither setting cuts or redraws the text already there.
    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled();
    void setMaxLength(int length);
    int getMaxLength();
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled();
    // The renderer takes one printable ASCII character only; the text is reported as given anyway.
    void setPasswordStyleText(const char* styleText);
    const char* getPasswordStyleText() const { return m_strPasswordStyleText.c_str(); }

    // A custom hit rectangle of this size, laid around the position by the anchor point.
    void setTouchSize(const CCSize& size);
    CCSize getTouchSize() const { return CCSize(m_fTouchWidth, m_fTouchHeight); }
    void setTouchAreaEnabled(bool enabled) { m_bUseTouchArea = enabled; }

    bool hitTest(const CCPoint& pt) override;
    bool onTouchBegan(CCTouch* touch, CCEvent* event) override;

    void attachWithIME();
    void openIEM() { attachWithIME(); }
    void closeIME();
    void didNotSelectSelf() override { closeIME(); }

    void setAttachWithIME(bool attach);
    bool getAttachWithIME();
    void setDetachWithIME(bool detach);
    bool getDetachWithIME();
    void setInsertText(bool insert);
    bool getInsertText();
    void setDeleteBackward(bool deleteBackward);
    bool getDeleteBackward();

    // Not retained; replaces the previous pair.
    void addEventListenerTextField(CCObject* target, SEL_TextFieldEvent selector);

    void setAnchorPoint(const CCPoint& point) override;
    const CCSize& getContentSize() const override;
    CCNode* getVirtualRenderer() override;
    std::string getDescription() const override { return "TextField"; }

protected:
    void handleSizeChanged() override;
    void applyColorToRenderers() override;
    void applyOpacityToRenderers() override;
    void applyRGBAToRenderers() override;
    Widget* newCloneInstance() override;
    void copyClassProperties(Widget* model) override;

private:
    void fitRenderer();
    void sendEvent(TextFieldEventType type);

    CCRetainPtr<UICCTextField> m_pTextFieldRenderer;
    float m_fTouchWidth = 0.0f;
    float m_fTouchHeight = 0.0f;
    bool m_bUseTouchArea = false;
    CCObject* m_pTextFieldEventListener = nullptr;
    SEL_TextFieldEvent m_pfnTextFieldEventSelector = nullptr;
    std::string m_strPasswordStyleText;
};

} // namespace ui
} // namespace engine

#endif
