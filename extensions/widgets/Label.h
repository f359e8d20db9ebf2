#ifndef EXTENSIONS_WIDGETS_LABEL_H
#define EXTENSIONS_WIDGETS_LABEL_H

#include "cocoa/CCRetainPtr.h"
#include <string>

#include "textures/CCFontDefinition.h"
#include "widgets/Widget.h"

namespace engine {

class CCLabelTTF;

namespace ui {

// A text widget drawn with a system font; with touch scale change on it grows while pressed. The
// font name and size it reports are the last ones given, whatever the renderer falls back to.
class Label : public Widget {
public:
    Label();

    static Label* create();
    // The factory's creation function.
    static CCObject* createInstance();
    bool init() override;

    // Null counts as "".
    void setText(const char* text);
    const char* getStringValue();
    // In bytes.
    int getStringLength();
    void setFontSize(int size);
    int getFontSize() const { return m_nFontSize; }
    void setFontName(const char* name);
    const char* getFontName() const { return m_strFontName.c_str(); }
    // Lasts only until the fit that follows: the effective area is the widget's size, or none while
    // the size is ignored.
    void setTextAreaSize(const CCSize& size);
    const CCSize& getTextAreaSize() const;
    void setTextHorizontalAlignment(CCTextAlignment alignment);
    CCTextAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(CCVerticalTextAlignment alignment);
    CCVerticalTextAlignment getTextVerticalAlignment() const;
    void setTouchScaleChangeEnabled(bool enabled) { m_bTouchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return m_bTouchScaleChangeEnabled; }

    void setAnchorPoint(const CCPoint& point) override;
    const CCSize& getContentSize() const override;
    CCNode* getVirtualRenderer() override;
    std::string getDescription() const override { return "Label"; }

protected:
    void handleSizeChanged() override;
    void showNormalState() override;
    void showPressedState() override;
    void applyColorToRenderers() override;
    void applyOpacityToRenderers() override;
    void applyRGBAToRenderers() override;
    void applyFlipX() override;
    void applyFlipY() override;
    Widget* newCloneInstance() override;
    void copyClassProperties(Widget* model) override;

private:
    void fitRenderer();

    bool m_bTouchScaleChangeEnabled = false;
    float m_fNormalScaleValueX = 1.0f;
    float m_fNormalScaleValueY = 1.0f;
    std::string m_strFontName = "Thonburi";
    int m_nFontSize = 10;
    float m_fOnSelectedScaleOffset = 0.5f;
    CCRetainPtr<CCLabelTTF> m_pLabelRenderer;
};

} // namespace ui
} // namespace engine

#endif
