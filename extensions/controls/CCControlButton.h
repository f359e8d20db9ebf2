/*
 * Declares a button that keeps a title, a title colour, a label and a background as its current
 * look, beside four dictionaries reached through the dispatch-table accessors. The inline getters
 * read these members directly and do no state lookup, while the ForState methods take the control
 * state as an argument. The touch, highlight, selection and enable overrides are the entry points
 * through which CCControl drives the button. The pointer getters add no reference, so a caller
 * that keeps a result has to retain it.
 */
#ifndef EXTENSIONS_CONTROLS_CCCONTROLBUTTON_H
#define EXTENSIONS_CONTROLS_CCCONTROLBUTTON_H

#include <string>

#include "extensions/controls/CCControl.h"

namespace engine {

// Forward declarations are enough here because the header names these types through pointers
// alone; code that calls into them needs their own headers.
class CCDictionary;
class CCSpriteFrame;
class CCString;

namespace extension {

class CCScale9Sprite;

// The enum is unnamed, so both constants are plain integers in the extension namespace. They are
// the starting values of m_marginH and m_marginV.
enum {
    CCControlButtonMarginLR = 8,
    CCControlButtonMarginTB = 2,
};

// A push button: a title label over a nine-patch background, each settable per control state, with a
// small zoom while pressed.
class CCControlButton : public CCControl {
public:
    // Tag of the zoom action run on highlight changes.
    static constexpr int kZoomActionTag = static_cast<int>(0xCCCB0001);

    // Leaves the label, the background, the title and the four tables null, so their getters
    // return null until something assigns them.
    CCControlButton() = default;
    ~CCControlButton() override;

    static CCControlButton* create();
    static CCControlButton* create(CCNode* label, CCScale9Sprite* backgroundSprite);
    static CCControlButton* create(std::string title, const char* fontName, float fontSize);
    static CCControlButton* create(CCScale9Sprite* sprite);

    bool init() override;
    void needsLayout() override;
    // CCControl::init calls this virtual method, so an override can run while the label and
    // background are still null.
    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    // Answers from the stored opacity and does not ask the label or background, whose own opacity
    // may differ.
    GLubyte getOpacity() override { return m_cRealOpacity; }
    void setOpacity(GLubyte opacity) override;
    const ccColor3B& getColor() override { return m_tRealColor; }
    void setColor(const ccColor3B& color) override;

    virtual CCString* getCurrentTitle() const { return m_currentTitle; }
    // Refers to the member itself: a caller that needs the old colour after a change must copy it.
    // getTitleColorForState returns a copy instead.
    virtual const ccColor3B& getCurrentTitleColor() const { return m_currentTitleColor; }
    virtual CCNode* getTitleLabel() const { return m_titleLabel; }
    virtual void setTitleLabel(CCNode* label);
    virtual CCScale9Sprite* getBackgroundSprite() const { return m_backgroundSprite; }
    virtual void setBackgroundSprite(CCScale9Sprite* sprite);
    virtual CCSize getPreferredSize() const { return m_preferredSize; }
    virtual void setPreferredSize(CCSize size);
    virtual bool getZoomOnTouchDown() const { return m_zoomOnTouchDown; }
    // Records the choice and nothing else; a zoom already running is not touched by the call.
    virtual void setZoomOnTouchDown(bool zoom) { m_zoomOnTouchDown = zoom; }
    virtual CCPoint getLabelAnchorPoint() const { return m_labelAnchorPoint; }
    virtual void setLabelAnchorPoint(CCPoint point);
    // Hands out the live table, so entries edited through this pointer bypass setTitleForState.
    // The other three table getters work the same way.
    virtual CCDictionary* getTitleDispatchTable() const { return m_titleDispatchTable; }
    virtual void setTitleDispatchTable(CCDictionary* table);
    virtual CCDictionary* getTitleColorDispatchTable() const { return m_titleColorDispatchTable; }
    virtual void setTitleColorDispatchTable(CCDictionary* table);
    virtual CCDictionary* getTitleLabelDispatchTable() const { return m_titleLabelDispatchTable; }
    virtual void setTitleLabelDispatchTable(CCDictionary* table);
    virtual CCDictionary* getBackgroundSpriteDispatchTable() const { return m_backgroundSpriteDispatchTable; }
    virtual void setBackgroundSpriteDispatchTable(CCDictionary* table);
    virtual int getVerticalMargin() const { return m_marginV; }
    // Returns the horizontal margin, the same number setMargins takes first, and not a position.
    virtual int getHorizontalOrigin() const { return m_marginH; }
    // Horizontal comes first, although the fields and getters list vertical first. Both are ints,
    // so swapped arguments compile without complaint: the defaults would be passed as (8, 2).
    virtual void setMargins(int marginH, int marginV);

    virtual bool initWithLabelAndBackgroundSprite(CCNode* label, CCScale9Sprite* backgroundSprite);
    virtual bool initWithTitleAndFontNameAndFontSize(std::string title, const char* fontName, float fontSize);
    virtual bool initWithBackgroundSprite(CCScale9Sprite* sprite);

    virtual CCString* getTitleForState(CCControlState state);
    virtual void setTitleForState(CCString* title, CCControlState state);
    virtual const ccColor3B getTitleColorForState(CCControlState state);
    virtual void setTitleColorForState(ccColor3B color, CCControlState state);
    virtual CCNode* getTitleLabelForState(CCControlState state);
    virtual void setTitleLabelForState(CCNode* label, CCControlState state);
    virtual void setTitleTTFForState(const char* fntFile, CCControlState state);
    virtual const char* getTitleTTFForState(CCControlState state);
    virtual void setTitleTTFSizeForState(float size, CCControlState state);
    virtual float getTitleTTFSizeForState(CCControlState state);
    virtual void setTitleBMFontForState(const char* fntFile, CCControlState state);
    virtual const char* getTitleBMFontForState(CCControlState state);
    virtual CCScale9Sprite* getBackgroundSpriteForState(CCControlState state);
    virtual void setBackgroundSpriteForState(CCScale9Sprite* sprite, CCControlState state);
    virtual void setBackgroundSpriteFrameForState(CCSpriteFrame* spriteFrame, CCControlState state);

    bool doesAdjustBackgroundImage() const { return m_doesAdjustBackgroundImage; }
    void setAdjustBackgroundImage(bool adjust);
    // There is no public setter for this flag, so it changes from inside the class alone.
    bool isPushed() const { return m_isPushed; }

private:
    CCString* m_currentTitle = nullptr;
    ccColor3B m_currentTitleColor = {255, 255, 255};
    bool m_doesAdjustBackgroundImage = false;
    CCNode* m_titleLabel = nullptr;
    CCScale9Sprite* m_backgroundSprite = nullptr;
    CCSize m_preferredSize;
    bool m_zoomOnTouchDown = false;
    CCPoint m_labelAnchorPoint;
    bool m_isPushed = false;
    bool m_parentInited = false;
    CCDictionary* m_titleDispatchTable = nullptr;
    CCDictionary* m_titleColorDispatchTable = nullptr;
    CCDictionary* m_titleLabelDispatchTable = nullptr;
    CCDictionary* m_backgroundSpriteDispatchTable = nullptr;
    int m_marginV = CCControlButtonMarginTB;
    int m_marginH = CCControlButtonMarginLR;
};

} // namespace extension
} // namespace engine

#endif
