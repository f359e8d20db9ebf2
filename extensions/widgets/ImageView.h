/*
 * Pairs one image renderer with what is needed to fill it again: file name, texture type and cap
 * insets. These stay stored while the renderer is exchanged, which is how setScale9Enabled can
 * load the same picture into another kind of node. The hooks pass the base's size, colour and flip
 * changes on to that renderer.
 */
#ifndef EXTENSIONS_WIDGETS_IMAGEVIEW_H
#define EXTENSIONS_WIDGETS_IMAGEVIEW_H

#include "cocoa/CCRetainPtr.h"
#include <string>

#include "widgets/Scale9Widget.h"

namespace engine {
namespace ui {

// One image, plain or nine-slice, stretched to the widget's size unless the widget adapts to it.
class ImageView : public Scale9Widget {
public:
    ImageView();
    ~ImageView() override;

    static ImageView* create();
    // The factory's creation function.
    static CCObject* createInstance();

    void loadTexture(const char* fileName, int texType = UI_TEX_TYPE_LOCAL);
    // Plain images only.
    void setTextureRect(const CCRect& rect);
    void setScale9Enabled(bool able);
    void setCapInsets(const CCRect& capInsets);
    const CCRect& getCapInsets() const { return m_capInsets; }

    void setAnchorPoint(const CCPoint& anchor) override;
    // The image's size.
    const CCSize& getContentSize() const override { return m_imageTextureSize; }
    CCNode* getVirtualRenderer() override { return m_pImageRenderer; }
    std::string getDescription() const override { return "ImageView"; }

protected:
    void handleSizeChanged() override;
    void applyColorToRenderers() override;
    void applyOpacityToRenderers() override;
    void applyRGBAToRenderers() override;
    void applyFlipX() override;
    void applyFlipY() override;
    Widget* newCloneInstance() override;
    void copyClassProperties(Widget* model) override;

private:
    void addRenderers();
    void fitRenderer();

    CCRect m_capInsets;
    // Replaced when nine-slice is switched, so a pointer got from getVirtualRenderer must not be
    // kept across that call.
    CCRetainPtr<CCNode> m_pImageRenderer;
    std::string m_strTextureFile;
    int m_eImageTexType = UI_TEX_TYPE_LOCAL;
    // Size of the image as loaded, before it is fitted to the widget.
    CCSize m_imageTextureSize;
};

} // namespace ui
} // namespace engine

#endif
