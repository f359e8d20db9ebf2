#ifndef EXTENSIONS_WIDGETS_LOADINGBAR_H
#define EXTENSIONS_WIDGETS_LOADINGBAR_H

#include "cocoa/CCRetainPtr.h"
#include <string>

#include "widgets/Scale9Widget.h"

namespace engine {
namespace ui {

enum LoadingBarType {
    LoadingBarTypeLeft = 0,
    LoadingBarTypeRight = 1,
};

// A progress bar: the first percent of an image, growing from the left or the right edge.
class LoadingBar : public Scale9Widget {
public:
    LoadingBar();
    ~LoadingBar() override;

    static LoadingBar* create();
    // The factory's creation function.
    static CCObject* createInstance();

    void setDirection(int dir);
    int getDirection() const { return m_nBarType; }
    void loadTexture(const char* texture, int texType = UI_TEX_TYPE_LOCAL);
    // Values outside 0..100 are ignored, and so is every value while the bar has no length.
    void setPercent(int percent);
    int getPercent() const { return m_nPercent; }
    void setScale9Enabled(bool enabled);
    void setCapInsets(const CCRect& capInsets);
    const CCRect& getCapInsets() const { return m_capInsets; }

    // The image's size.
    const CCSize& getContentSize() const override { return m_barRendererTextureSize; }
    CCNode* getVirtualRenderer() override { return m_pBarRenderer; }
    std::string getDescription() const override { return "LoadingBar"; }

protected:
    void handleSizeChanged() override;
    void applyColorToRenderers() override;
    void applyOpacityToRenderers() override;
    void applyRGBAToRenderers() override;
    Widget* newCloneInstance() override;
    void copyClassProperties(Widget* model) override;

private:
    void addRenderers();
    void fitRenderer();
    // Anchors the renderer at the edge the bar grows from; false for an unknown direction.
    bool anchorAtDirection();

    int m_nBarType = LoadingBarTypeLeft;
    int m_nPercent = 100;
    float m_fTotalLength = 0.0f;
    CCRetainPtr<CCNode> m_pBarRenderer;
    int m_eRenderBarTexType = UI_TEX_TYPE_LOCAL;
    CCSize m_barRendererTextureSize;
    CCRect m_capInsets;
    std::string m_strTextureFile;
};

} // namespace ui
} // namespace engine

#endif
