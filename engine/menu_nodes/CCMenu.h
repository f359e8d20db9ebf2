#ifndef ENGINE_MENU_NODES_CCMENU_H
#define ENGINE_MENU_NODES_CCMENU_H

#include "layers_scenes/CCLayerRGBA.h"
#include "menu_nodes/CCMenuItem.h"

namespace engine {

class CCArray;

enum {
    kCCMenuStateWaiting = 0,
    kCCMenuStateTrackingTouch = 1,
};

enum {
    kCCMenuHandlerPriority = -128,
};

// A full-screen layer of menu items: one swallowing targeted touch handler that highlights the item
// under the finger and activates the one under it when the touch ends. Items are placed relative to
// the window's centre.
class CCMenu : public CCLayerRGBA {
public:
    CCMenu() = default;
    ~CCMenu() override = default;

    static CCMenu* create();
    // The items up to a terminating null.
    static CCMenu* create(CCMenuItem* item, ...);
    static CCMenu* createWithItem(CCMenuItem* item);
    static CCMenu* createWithArray(CCArray* arrayOfItems);

    bool init() override;
    bool initWithArray(CCArray* arrayOfItems);

    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    // Counts are CCInteger objects: items per row, top row first.
    void alignItemsInColumnsWithArray(CCArray* rows);
    // Counts are CCInteger objects: items per column, left column first.
    void alignItemsInRowsWithArray(CCArray* columns);

    // Moves the registered touch handler; the layer's stored priority is kept.
    void setHandlerPriority(int newPriority);

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

    void onExit() override;

    void setOpacityModifyRGB(bool bValue) override { CC_UNUSED_PARAM(bValue); }
    bool isOpacityModifyRGB() override { return false; }

    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool value) { m_bEnabled = value; }

    int getState() const { return m_eState; }
    CCMenuItem* getSelectedItem() const { return m_pSelectedItem; }

protected:
    // The first visible, enabled item under the touch, in children order; null when none.
    CCMenuItem* itemForTouch(CCTouch* touch);

    bool m_bEnabled = false;
    int m_eState = kCCMenuStateWaiting;
    CCMenuItem* m_pSelectedItem = nullptr;
};

} // namespace engine

#endif
