#ifndef ENGINE_MENU_NODES_CCMENUITEM_H
#define ENGINE_MENU_NODES_CCMENUITEM_H

#include <string>

#include "base_nodes/CCNodeRGBA.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

namespace engine {

class CCArray;
class CCSpriteFrame;

// Tag of a text item's zoom action and of the sub-item a toggle shows.
constexpr int kCCMenuItemZoomActionTag = static_cast<int>(0xC0C05002u);
constexpr int kCCMenuItemToggleCurrentTag = static_cast<int>(0xC0C05001u);

// A touchable entry of a menu. The menu selects, unselects and activates it; activation calls the
// target's handler and then the script tap handler (through the script engine).
class CCMenuItem : public CCNodeRGBA {
public:
    CCMenuItem() = default;
    ~CCMenuItem() override;

    static CCMenuItem* create();
    static CCMenuItem* create(CCObject* rec, SEL_MenuHandler selector);
    bool initWithTarget(CCObject* rec, SEL_MenuHandler selector);

    // The item's box in its parent's space.
    CCRect rect();

    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void registerScriptTapHandler(int nHandler);
    virtual void unregisterScriptTapHandler();
    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool value) { m_bEnabled = value; }
    virtual bool isSelected() { return m_bSelected; }

    int getScriptTapHandler() const { return m_nScriptTapHandler; }
    // The target is not retained.
    void setTarget(CCObject* rec, SEL_MenuHandler selector);

protected:
    bool m_bSelected = false;
    bool m_bEnabled = false;
    CCObject* m_pListener = nullptr;
    SEL_MenuHandler m_pfnSelector = nullptr;
    int m_nScriptTapHandler = 0;
};

// An item showing a label node; zooms while pressed and greys out when disabled.
class CCMenuItemLabel : public CCMenuItem {
public:
    CCMenuItemLabel() = default;
    ~CCMenuItemLabel() override = default;

    static CCMenuItemLabel* create(CCNode* label);
    static CCMenuItemLabel* create(CCNode* label, CCObject* target, SEL_MenuHandler selector);
    bool initLabelItem(CCNode* label, CCObject* target, SEL_MenuHandler selector);

    // Sets the label's text when it is a text label; the item takes the label's size either way.
    void setString(const char* label);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    virtual const ccColor3B& getDisabledColor() { return m_tDisabledColor; }
    virtual void setDisabledColor(const ccColor3B& color) { m_tDisabledColor = color; }
    virtual CCNode* getLabel() { return m_pLabel; }
    virtual void setLabel(CCNode* label);

protected:
    ccColor3B m_tDisabledColor = {126, 126, 126};
    CCNode* m_pLabel = nullptr;
    ccColor3B m_tColorBackup = {255, 255, 255};
    float m_fOriginalScale = 1.0f;
};

// A text item drawn from a character map image.
class CCMenuItemAtlasFont : public CCMenuItemLabel {
public:
    CCMenuItemAtlasFont() = default;
    ~CCMenuItemAtlasFont() override = default;

    static CCMenuItemAtlasFont* create(const char* value, const char* charMapFile, int itemWidth,
                                       int itemHeight, char startCharMap);
    static CCMenuItemAtlasFont* create(const char* value, const char* charMapFile, int itemWidth,
                                       int itemHeight, char startCharMap, CCObject* target,
                                       SEL_MenuHandler selector);
    // False when the map image does not load.
    bool initAtlasFontItem(const char* value, const char* charMapFile, int itemWidth, int itemHeight,
                           char startCharMap, CCObject* target, SEL_MenuHandler selector);
};

// A text item rendered with a system font; new items take the class-wide default name and size.
class CCMenuItemFont : public CCMenuItemLabel {
public:
    CCMenuItemFont() = default;
    ~CCMenuItemFont() override = default;

    static void setFontSize(unsigned int s);
    static unsigned int fontSize();
    static void setFontName(const char* name);
    static const char* fontName();

    static CCMenuItemFont* create(const char* value);
    static CCMenuItemFont* create(const char* value, CCObject* target, SEL_MenuHandler selector);
    bool initFontItem(const char* value, CCObject* target, SEL_MenuHandler selector);

    void setFontSizeObj(unsigned int s);
    unsigned int fontSizeObj() const { return m_uFontSize; }
    void setFontNameObj(const char* name);
    const char* fontNameObj() const { return m_strFontName.c_str(); }

protected:
    void rebuildLabel();

    unsigned int m_uFontSize = 0;
    std::string m_strFontName;
};

// An item with normal, selected and disabled image nodes (children tagged 1, 2, 3).
class CCMenuItemSprite : public CCMenuItem {
public:
    CCMenuItemSprite() = default;
    ~CCMenuItemSprite() override = default;

    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite,
                                    CCNode* disabledSprite = nullptr);
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite, CCObject* target,
                                    SEL_MenuHandler selector);
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                                    CCObject* target, SEL_MenuHandler selector);
    bool initSpriteItem(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                        CCObject* target, SEL_MenuHandler selector);

    void selected() override;
    void unselected() override;
    void setEnabled(bool bEnabled) override;

    virtual CCNode* getNormalImage() { return m_pNormalImage; }
    virtual void setNormalImage(CCNode* image);
    virtual CCNode* getSelectedImage() { return m_pSelectedImage; }
    virtual void setSelectedImage(CCNode* image);
    virtual CCNode* getDisabledImage() { return m_pDisabledImage; }
    virtual void setDisabledImage(CCNode* image);
    virtual void refreshImageVisibility();

protected:
    CCNode* m_pNormalImage = nullptr;
    CCNode* m_pSelectedImage = nullptr;
    CCNode* m_pDisabledImage = nullptr;
};

// A sprite item whose images are loaded from files or made from sprite frames.
class CCMenuItemImage : public CCMenuItemSprite {
public:
    CCMenuItemImage() = default;
    ~CCMenuItemImage() override = default;

    static CCMenuItemImage* create();
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage);
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage,
                                   const char* disabledImage);
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage, CCObject* target,
                                   SEL_MenuHandler selector);
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage,
                                   const char* disabledImage, CCObject* target, SEL_MenuHandler selector);

    bool init() override;
    bool initImageItem(const char* normalImage, const char* selectedImage, const char* disabledImage,
                       CCObject* target, SEL_MenuHandler selector);

    void setNormalSpriteFrame(CCSpriteFrame* frame);
    void setSelectedSpriteFrame(CCSpriteFrame* frame);
    void setDisabledSpriteFrame(CCSpriteFrame* frame);
};

// Cycles through its sub-items on activation; the current one is its child.
class CCMenuItemToggle : public CCMenuItem {
public:
    CCMenuItemToggle() = default;
    ~CCMenuItemToggle() override;

    // Null item: a toggle without sub-items.
    static CCMenuItemToggle* create(CCMenuItem* item);
    bool initToggleItem(CCMenuItem* item);

    void addSubItem(CCMenuItem* item);
    // The sub-item at the selected index, or null.
    CCMenuItem* selectedItem();

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool var) override;

    virtual unsigned int getSelectedIndex() { return m_uSelectedIndex; }
    virtual void setSelectedIndex(unsigned int index);
    virtual CCArray* getSubItems() { return m_pSubItems; }
    virtual void setSubItems(CCArray* items);

protected:
    unsigned int m_uSelectedIndex = 0xFFFFFFFFu;
    CCArray* m_pSubItems = nullptr;
};

} // namespace engine

#endif
