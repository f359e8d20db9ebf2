#ifndef EXTENSIONS_EDIT_BOX_CCEDITBOXIMPL_H
#define EXTENSIONS_EDIT_BOX_CCEDITBOXIMPL_H

#include "cocoa/CCGeometry.h"
#include "ccTypes.h"

namespace engine {
namespace extension {

class CCEditBox;

// The platform side of an edit box: the field that edits the text and the labels that show it otherwise.
class CCEditBoxImpl {
public:
    explicit CCEditBoxImpl(CCEditBox* editBox) : m_pEditBox(editBox) {}
    virtual ~CCEditBoxImpl() = default;

    virtual bool initWithSize(const CCSize& size) = 0;
    virtual void setFont(const char* fontName, int fontSize) = 0;
    virtual void setFontColor(const ccColor3B& color) = 0;
    virtual void setPlaceholderFont(const char* fontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const ccColor3B& color) = 0;
    virtual void setInputMode(int inputMode) = 0;
    virtual void setInputFlag(int inputFlag) = 0;
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(int returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* text) = 0;
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* text) = 0;
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const CCPoint& pos) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const CCSize& size) = 0;
    virtual void setAnchorPoint(const CCPoint& anchorPoint) = 0;
    virtual void visit() = 0;
    virtual void onEnter() = 0;
    virtual void onEndEditing() = 0;

    CCEditBox* getCCEditBox() { return m_pEditBox; }

protected:
    CCEditBox* m_pEditBox;
};

// The platform's box for an edit box; defined with the platform's implementation.
CCEditBoxImpl* createPlatformEditBox(CCEditBox* editBox);

} // namespace extension
} // namespace engine

#endif
