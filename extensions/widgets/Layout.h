#ifndef EXTENSIONS_WIDGETS_LAYOUT_H
#define EXTENSIONS_WIDGETS_LAYOUT_H

#include <string>

#include "widgets/Widget.h"

namespace engine {

class CCDrawNode;
class CCLayerColor;
class CCLayerGradient;

namespace ui {

enum LayoutBackGroundColorType {
    LAYOUT_COLOR_NONE = 0,
    LAYOUT_COLOR_SOLID = 1,
    LAYOUT_COLOR_GRADIENT = 2,
};

enum LayoutType {
    LAYOUT_ABSOLUTE = 0,
    LAYOUT_LINEAR_VERTICAL = 1,
    LAYOUT_LINEAR_HORIZONTAL = 2,
    LAYOUT_RELATIVE = 3,
};

enum LayoutClippingType {
    LAYOUT_CLIPPING_STENCIL = 0,
    LAYOUT_CLIPPING_SCISSOR = 1,
};

// The container widget ("Panel" in older editor files): a background image and colour, clipping of
// its children, and placement of its widget children by the layout type. Placement is lazy: changes
// that need it mark the layout dirty, and the children are placed in the next visit.
//
// The node content size follows the widget size, so the node origin is the bottom-left corner.
class Layout : public Widget {
public:
    Layout();
    ~Layout() override;

    static Layout* create();
    // The factory's creation function.
    static CCObject* createInstance();
    bool init() override;

    // ---- background image: a sprite, or a nine-patch sprite with scale9 on; an empty name is ignored

    void setBackGroundImage(const char* fileName, int texType = UI_TEX_TYPE_LOCAL);
    void setBackGroundImageCapInsets(const CCRect& capInsets);
    const CCRect& getBackGroundImageCapInsets() const { return m_backGroundImageCapInsets; }
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return m_bBackGroundScale9Enabled; }
    void setBackGroundImageColor(const ccColor3B& color);
    const ccColor3B& getBackGroundImageColor() const { return m_backGroundImageColor; }
    void setBackGroundImageOpacity(int opacity);
    int getBackGroundImageOpacity() const { return m_nBackGroundImageOpacity; }
    void removeBackGroundImage();
    const CCSize& getBackGroundImageTextureSize() const { return m_backGroundImageTextureSize; }

    // ---- background colour: none, a solid layer or a gradient layer

    void setBackGroundColorType(int type);
    int getBackGroundColorType() const { return m_colorType; }
    void setBackGroundColor(const ccColor3B& color);
    const ccColor3B& getBackGroundColor() const { return m_cColor; }
    void setBackGroundColor(const ccColor3B& startColor, const ccColor3B& endColor);
    const ccColor3B& getBackGroundStartColor() const { return m_gStartColor; }
    const ccColor3B& getBackGroundEndColor() const { return m_gEndColor; }
    void setBackGroundColorOpacity(GLubyte opacity);
    int getBackGroundColorOpacity() const { return m_nCOpacity; }
    void setBackGroundColorVector(const CCPoint& vector);
    const CCPoint& getBackGroundColorVector() const { return m_AlongVector; }

    // ---- clipping

    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() const { return m_bClippingEnabled; }
    void setClippingType(int type);
    int getClippingType() const { return m_eClippingType; }

    // ---- placement

    virtual void setLayoutType(int type);
    virtual int getLayoutType() const { return m_eLayoutType; }
    // Places the children again in the next visit (for child size or parameter changes).
    void requestDoLayout() { m_bDoLayoutDirty = true; }

    // ---- widget and node slots

    using Widget::addChild;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeChild(CCNode* child) override;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void sortAllChildren() override;
    void onEnter() override;
    void onExit() override;
    void visit() override;
    // The box from the node origin (the bottom-left corner) to the size, edges included.
    bool hitTest(const CCPoint& pt) override;
    std::string getDescription() const override { return "Layout"; }

    // The scissor box in world points, cached until the next enter or size change.
    const CCRect& computeClippingRect();

protected:
    // Places the children by the layout type when the layout is dirty.
    virtual void applyLayout();
    // Gives a child the layout parameter the layout type needs, when it has none of that kind.
    void ensureChildLayoutParameter(Widget* child);

    void handleSizeChanged() override;
    Widget* newCloneInstance() override;
    void copyClassProperties(Widget* model) override;

    bool m_bClippingEnabled = false;
    bool m_bBackGroundScale9Enabled = false;
    CCNode* m_pBackGroundImage = nullptr;
    std::string m_strBackGroundImageFileName;
    CCRect m_backGroundImageCapInsets;
    int m_colorType = LAYOUT_COLOR_NONE;
    int m_eBGImageTexType = UI_TEX_TYPE_LOCAL;
    CCLayerColor* m_pColorRender = nullptr;
    CCLayerGradient* m_pGradientRender = nullptr;
    ccColor3B m_cColor = ccWHITE;
    ccColor3B m_gStartColor = ccWHITE;
    ccColor3B m_gEndColor = ccWHITE;
    CCPoint m_AlongVector = CCPoint(0.0f, -1.0f);
    GLubyte m_nCOpacity = 255;
    CCSize m_backGroundImageTextureSize;
    int m_eLayoutType = LAYOUT_ABSOLUTE;
    int m_eClippingType = LAYOUT_CLIPPING_STENCIL;
    CCDrawNode* m_pClippingStencil = nullptr;
    bool m_bHandleScissor = false;
    CCRect m_clippingRect;
    Layout* m_pClippingParent = nullptr;
    bool m_bDoLayoutDirty = true;
    bool m_bClippingRectDirty = true;
    ccColor3B m_backGroundImageColor = ccWHITE;
    GLubyte m_nBackGroundImageOpacity = 255;

private:
    void stencilClippingVisit();
    void scissorClippingVisit();
    void updateStencilShape();
    // Makes the empty image node of the current kind and adds it behind the children.
    void addBackGroundImage();
    void refreshBackGroundImageRGBA();
    void removeColorLayers();
};

} // namespace ui
} // namespace engine

#endif
