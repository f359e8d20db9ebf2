/*
 * Gives a widget three interchangeable images and a title, with the image data kept per state in
 * one array. The calls named for the normal, pressed and disabled image correspond to the entries
 * of m_faces, and the private helpers take a State so that one body can serve the three. The
 * state, size, colour and flip hooks are protected overrides, meant for the widget base and not
 * for users of the button.
 */
#ifndef EXTENSIONS_WIDGETS_BUTTON_H
#define EXTENSIONS_WIDGETS_BUTTON_H

#include "cocoa/CCRetainPtr.h"
#include <string>

#include "widgets/Scale9Widget.h"

namespace engine {

class CCLabelTTF;

namespace ui {

// A push button: one image per state (normal, pressed, disabled), plain or nine-slice, and a title
// centred on it. The widget base drives the states; the button only supplies their looks.
class Button : public Scale9Widget {
public:
    Button();
    ~Button() override;

    static Button* create();
    // The factory's creation function.
    static CCObject* createInstance();
    bool init() override;

    void loadTextures(const char* normal, const char* selected, const char* disabled,
                      int texType = UI_TEX_TYPE_LOCAL);
    void loadTextureNormal(const char* normal, int texType = UI_TEX_TYPE_LOCAL);
    void loadTexturePressed(const char* selected, int texType = UI_TEX_TYPE_LOCAL);
    void loadTextureDisabled(const char* disabled, int texType = UI_TEX_TYPE_LOCAL);

    void setCapInsets(const CCRect& capInsets);
    void setCapInsetsNormalRenderer(const CCRect& capInsets);
    void setCapInsetsPressedRenderer(const CCRect& capInsets);
    void setCapInsetsDisabledRenderer(const CCRect& capInsets);
    // Returns a reference into m_faces, as do the two getters below. It is valid only while the
    // button lives, so copy the rectangle to keep it longer.
    const CCRect& getCapInsetNormalRenderer() const { return m_faces[kNormal].capInsets; }
    const CCRect& getCapInsetPressedRenderer() const { return m_faces[kPressed].capInsets; }
    const CCRect& getCapInsetDisabledRenderer() const { return m_faces[kDisabled].capInsets; }

    virtual void setScale9Enabled(bool able);
    void setPressedActionEnabled(bool enabled) { m_bPressedActionEnabled = enabled; }

    void setAnchorPoint(const CCPoint& anchor) override;
    // The normal image's size, whatever the widget's size.
    const CCSize& getContentSize() const override { return m_faces[kNormal].textureSize; }
    CCNode* getVirtualRenderer() override;
    std::string getDescription() const override { return "Button"; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const ccColor3B& color);
    // Read from the title label itself.
    const ccColor3B& getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const char* fontName);
    const char* getTitleFontName() const;

protected:
    void handleSizeChanged() override;
    void showNormalState() override;
    void showPressedState() override;
    void showDisabledState() override;
    void applyColorToRenderers() override;
    void applyOpacityToRenderers() override;
    void applyRGBAToRenderers() override;
    void applyFlipX() override;
    void applyFlipY() override;
    Widget* newCloneInstance() override;
    void copyClassProperties(Widget* model) override;

private:
    void addRenderers();
    // The values index m_faces, so kStates must stay last: with three states before it, it equals
    // 3 and sizes the array.
    enum State { kNormal, kPressed, kDisabled, kStates };

    // What one state keeps of its image.
    struct Face {
        // Typed as the base node because the renderer may be a plain sprite or a nine-slice one;
        // the pointer retains it.
        CCRetainPtr<CCNode> renderer;
        std::string file;
        int texType = UI_TEX_TYPE_LOCAL;
        CCRect capInsets;
        CCSize textureSize;
        // Starts at 1 on both axes, which is no scaling.
        CCPoint fitScale{1.0f, 1.0f};
        bool loaded = false;
    };

    void loadFace(State state, const char* name, int texType);
    void fitFace(State state);
    void setFaceCapInsets(State state, const CCRect& capInsets);
    void applyFlip(bool flipX);

    Face m_faces[kStates];
    // A plain pointer, unlike the retained face renderers: it holds no reference of its own to the
    // label.
    CCLabelTTF* m_pTitleRenderer = nullptr;
    bool m_bPressedActionEnabled = false;
    ccColor3B m_titleColor = ccWHITE;
};

} // namespace ui
} // namespace engine

#endif
