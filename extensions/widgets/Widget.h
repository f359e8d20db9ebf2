#ifndef EXTENSIONS_WIDGETS_WIDGET_H
#define EXTENSIONS_WIDGETS_WIDGET_H

#include <string>
#include <vector>

#include "base_nodes/CCNode.h"
#include "cocoa/CCWeakPtr.h"
#include "ccTypes.h"

namespace engine {

class CCArray;
class CCDictionary;
class CCEvent;
class CCTouch;

namespace ui {

class LayoutParameter;

enum BrightStyle {
    BRIGHT_NONE = -1,
    BRIGHT_NORMAL = 0,
    BRIGHT_HIGHLIGHT = 1,
};

enum WidgetType {
    WidgetTypeWidget = 0,
    WidgetTypeContainer = 1,
};

enum TextureResType {
    UI_TEX_TYPE_LOCAL = 0,
    UI_TEX_TYPE_PLIST = 1,
};

enum TouchEventType {
    TOUCH_EVENT_BEGAN = 0,
    TOUCH_EVENT_MOVED = 1,
    TOUCH_EVENT_ENDED = 2,
    TOUCH_EVENT_CANCELED = 3,
};

enum SizeType {
    SIZE_ABSOLUTE = 0,
    SIZE_PERCENT = 1,
};

enum PositionType {
    POSITION_ABSOLUTE = 0,
    POSITION_PERCENT = 1,
};

typedef void (CCObject::*SEL_TouchEvent)(CCObject*, TouchEventType);
#define toucheventselector(_SELECTOR) (::engine::ui::SEL_TouchEvent)(&_SELECTOR)

// The base of the layout editor's widgets. Widget children live in a list of their own beside the
// node children, so renderers and plain nodes (addNode) never take part in sizing, touches, lookups or
// cloning. The widget's box is its size field laid around the node origin by the anchor point; the
// node content size is left to the containers.
class Widget : public CCNode {
public:
    Widget();
    ~Widget() override;

    static Widget* create();
    bool init() override;

    // ---- state

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_bEnabled; }
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_bTouchEnabled; }
    void setBright(bool bright);
    bool isBright() const { return m_bBright; }
    void setBrightStyle(int style);
    int getBrightStyle() const { return m_nBrightStyle; }
    void setFocused(bool focused);
    bool isFocused() const { return m_bFocus; }
    virtual void didNotSelectSelf() {}

    void setName(const char* name);
    const char* getName() const { return m_strName.c_str(); }
    int getWidgetType() const { return m_nWidgetType; }
    void setActionTag(int tag) { m_nActionTag = tag; }
    int getActionTag() const { return m_nActionTag; }

    // Not retained; replaces the previous pair.
    void addTouchEventListener(CCObject* target, SEL_TouchEvent selector);
    // Keeps the objects behind script-side listeners alive as long as the widget (retained; the previous
    // holder is released). The widget never reads it: unlike the user object, scripts cannot replace it.
    void setScriptDelegates(CCObject* holder);
    CCObject* getScriptDelegates() { return m_pScriptDelegates; }

    virtual void setColor(const ccColor3B& color);
    const ccColor3B& getColor() const { return m_color; }
    virtual void setOpacity(GLubyte opacity);
    GLubyte getOpacity() const { return m_nOpacity; }
    virtual void setFlipX(bool flipX);
    virtual bool isFlipX() { return m_bFlippedX; }
    virtual void setFlipY(bool flipY);
    virtual bool isFlipY() { return m_bFlippedY; }

    // ---- widget children (node children stay for renderers and addNode)

    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    // A node that is not a widget is added at node level only, so the widget list holds widgets only.
    void addChild(CCNode* child, int zOrder, int tag) override;
    CCNode* getChildByTag(int tag) override;
    CCArray* getChildren() override;
    unsigned int getChildrenCount() const override;
    void removeFromParent() override;
    void removeFromParentAndCleanup(bool cleanup) override;
    void removeChild(CCNode* child) override;
    void removeChild(CCNode* child, bool cleanup) override;
    using CCNode::removeChildByTag;
    void removeChildByTag(int tag, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void sortAllChildren() override;
    virtual Widget* getChildByName(const char* name);

    // ---- plain nodes

    virtual void addNode(CCNode* node);
    virtual void addNode(CCNode* node, int zOrder);
    virtual void addNode(CCNode* node, int zOrder, int tag);
    virtual CCNode* getNodeByTag(int tag);
    virtual CCArray* getNodes();
    virtual void removeNode(CCNode* node);
    virtual void removeNodeByTag(int tag);
    virtual void removeAllNodes();

    // ---- size and position

    using CCNode::setPosition;
    void setPosition(const CCPoint& pos) override;
    void setPositionPercent(const CCPoint& percent);
    const CCPoint& getPositionPercent() const { return m_positionPercent; }
    void setPositionType(int type) { m_nPositionType = type; }
    int getPositionType() const { return m_nPositionType; }

    virtual void setSize(const CCSize& size);
    virtual void setSizePercent(const CCPoint& percent);
    const CCSize& getSize() const { return m_size; }
    const CCSize& getCustomSize() const { return m_customSize; }
    const CCPoint& getSizePercent() const { return m_sizePercent; }
    void setSizeType(int type) { m_nSizeType = type; }
    int getSizeType() const { return m_nSizeType; }
    virtual const CCSize& getLayoutSize() { return m_size; }
    // The renderer's natural size in leaf widgets; the size field here.
    const CCSize& getContentSize() const override { return m_size; }
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return m_bIgnoreSize; }

    // Against the parent widget's layout size, or the parent node's content size.
    void updateSizeAndPosition();
    void updateSizeAndPosition(const CCSize& parentSize);

    float getLeftInParent();
    float getBottomInParent();
    float getRightInParent();
    float getTopInParent();
    CCPoint getWorldPosition();

    // ---- touches (driven by a TouchGroup)

    virtual bool hitTest(const CCPoint& pt);
    // True when every clipping layout above the widget contains the point.
    bool clippingParentAreaContainPoint(const CCPoint& pt);
    virtual bool onTouchBegan(CCTouch* touch, CCEvent* event);
    virtual void onTouchMoved(CCTouch* touch, CCEvent* event);
    virtual void onTouchEnded(CCTouch* touch, CCEvent* event);
    virtual void onTouchCancelled(CCTouch* touch, CCEvent* event);
    // Phase 0 began, 1 moved, 2 ended; climbs to the first ancestor class that watches children.
    virtual void checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint);
    const CCPoint& getTouchStartPos() const { return m_touchStartPos; }
    const CCPoint& getTouchMovePos() const { return m_touchMovePos; }
    const CCPoint& getTouchEndPos() const { return m_touchEndPos; }

    // ---- layout parameters, one per parameter type

    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter(int type);

    virtual CCNode* getVirtualRenderer() { return this; }
    virtual std::string getDescription() const { return "Widget"; }

    // ---- life cycle

    void onEnter() override;
    void onExit() override;
    void visit() override;

    Widget* clone();

protected:
    // The create pattern of every widget class: init, then autorelease; null when init fails.
    template <class T> static T* createInitialised() {
        T* widget = new T();
        if (!widget->init()) {
            delete widget;
            return nullptr;
        }
        widget->autorelease();
        return widget;
    }

    virtual void handleSizeChanged();
    virtual void createRenderers() {}
    virtual void showNormalState() {}
    virtual void showPressedState() {}
    virtual void showDisabledState() {}
    virtual void applyColorToRenderers() {}
    virtual void applyOpacityToRenderers() {}
    virtual void applyRGBAToRenderers() {}
    virtual void applyFlipX() {}
    virtual void applyFlipY() {}
    virtual Widget* newCloneInstance();
    virtual void copyClassProperties(Widget* model);
    virtual void cloneChildWidgets(Widget* model);

    void copyBaseProperties(Widget* model);
    void sendTouchEvent(TouchEventType type);
    Widget* parentWidget();
    void pushColorToRenderer(CCNode* renderer);
    void pushOpacityToRenderer(CCNode* renderer);
    void pushRGBAToRenderer(CCNode* renderer);
    void reapplyAnchorPoint() { setAnchorPoint(getAnchorPoint()); }

    bool m_bEnabled = true;
    bool m_bBright = true;
    bool m_bTouchEnabled = false;
    bool m_bFocus = false;
    int m_nBrightStyle = BRIGHT_NONE;
    CCPoint m_touchStartPos;
    CCPoint m_touchMovePos;
    CCPoint m_touchEndPos;
    CCObject* m_pTouchEventListener = nullptr;
    SEL_TouchEvent m_pfnTouchEventSelector = nullptr;
    CCObject* m_pScriptDelegates = nullptr;
    std::string m_strName = "default";
    int m_nWidgetType = WidgetTypeWidget;
    int m_nActionTag = 0;
    CCSize m_size;
    CCSize m_customSize;
    bool m_bIgnoreSize = false;
    int m_nSizeType = SIZE_ABSOLUTE;
    CCPoint m_sizePercent;
    int m_nPositionType = POSITION_ABSOLUTE;
    CCPoint m_positionPercent;
    bool m_bReorderWidgetChildDirty = true;
    bool m_bHit = false;
    CCArray* m_pWidgetChildren;
    CCDictionary* m_pLayoutParameterDictionary;
    CCArray* m_pNodes;
    ccColor3B m_color = ccWHITE;
    GLubyte m_nOpacity = 255;
    bool m_bFlippedX = false;
    bool m_bFlippedY = false;

private:
    // Reads the hit flag of the last touch began.
    friend class TouchGroup;

    // The size of the parent that percentages measure against while running; false without a parent.
    bool runningParentSize(CCSize* size);
    // Removes every listed node from the node children, then empties the list.
    void detachAll(CCArray* list, bool cleanup);
    void applySizePercent(const CCSize& parentSize);
};

} // namespace ui
} // namespace engine

#endif
