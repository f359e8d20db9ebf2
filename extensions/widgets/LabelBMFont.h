#ifndef EXTENSIONS_WIDGETS_LABELBMFONT_H
#define EXTENSIONS_WIDGETS_LABELBMFONT_H

#include "cocoa/CCRetainPtr.h"
#include <string>

#include "widgets/Widget.h"

namespace engine {

class CCLabelBMFont;

namespace ui {

// A text widget in a bitmap font. Text set before the font is kept and shown once the font is set.
class LabelBMFont : public Widget {
public:
    LabelBMFont();

    static LabelBMFont* create();
    // The factory's creation function.
    static CCObject* createInstance();

    // Replaces the renderer with one in the font; null or "" does nothing. A font that does not load
    // leaves an empty renderer, and still counts as set.
    void setFntFile(const char* fileName);
    // Null does nothing.
    void setText(const char* value);
    const char* getStringValue() const { return m_strStringValue.c_str(); }

    void setAnchorPoint(const CCPoint& point) override;
    const CCSize& getContentSize() const override;
    CCNode* getVirtualRenderer() override;
    std::string getDescription() const override { return "LabelBMFont"; }

protected:
    void handleSizeChanged() override;
    void applyColorToRenderers() override;
    void applyOpacityToRenderers() override;
    void applyRGBAToRenderers() override;
    Widget* newCloneInstance() override;
    void copyClassProperties(Widget* model) override;

private:
    void addRenderer();
    void fitRenderer();

    CCRetainPtr<CCLabelBMFont> m_pLabelBMFontRenderer;
    bool m_bFntFileHasInit = false;
    std::string m_strFntFileName;
    std::string m_strStringValue;
};

} // namespace ui
} // namespace engine

#endif
