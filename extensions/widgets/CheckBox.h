/*
 * Holds the state of a toggle: the selected flag, one listener pair and, for each image, a sprite,
 * a file name and a texture type in parallel arrays indexed by Part. A tap ends in onTouchEnded,
 * which flips the flag and calls the listener, whereas setSelectedState lets code change the flag
 * without that call. The protected hooks let the widget base switch looks and pass on size, colour
 * and flips.
 */
#ifndef EXTENSIONS_WIDGETS_CHECKBOX_H
#define EXTENSIONS_WIDGETS_CHECKBOX_H

#include "cocoa/CCRetainPtr.h"
#include <string>

#include "widgets/Widget.h"

namespace engine {

class CCSprite;

namespace ui {

enum CheckBoxEventType {
    CHECKBOX_STATE_EVENT_SELECTED = 0,
    CHECKBOX_STATE_EVENT_UNSELECTED = 1,
};

// The macro's C-style cast turns a handler of a derived class into this CCObject member type. The
// cast also accepts a handler with other parameters, so the handler must be declared to return
// void and take exactly (CCObject*, CheckBoxEventType).
typedef void (CCObject::*SEL_SelectedStateEvent)(CCObject*, CheckBoxEventType);
#define checkboxselectedeventselector(_SELECTOR) (::engine::ui::SEL_SelectedStateEvent)(&_SELECTOR)

// A two-state toggle: a box, its pressed and disabled looks, and a cross shown while selected. A
// completed tap flips the state and tells the listener.
class CheckBox : public Widget {
public:
    CheckBox();
    ~CheckBox() override;

    static CheckBox* create();
    // The factory's creation function.
    static CCObject* createInstance();
    bool init() override;

    void loadTextures(const char* backGround, const char* backGroundSelected, const char* cross,
                      const char* backGroundDisabled, const char* frontCrossDisabled,
                      int texType = UI_TEX_TYPE_LOCAL);
    void loadTextureBackGround(const char* backGround, int texType = UI_TEX_TYPE_LOCAL);
    void loadTextureBackGroundSelected(const char* backGroundSelected, int texType = UI_TEX_TYPE_LOCAL);
    void loadTextureFrontCross(const char* cross, int texType = UI_TEX_TYPE_LOCAL);
    void loadTextureBackGroundDisabled(const char* backGroundDisabled, int texType = UI_TEX_TYPE_LOCAL);
    void loadTextureFrontCrossDisabled(const char* frontCrossDisabled, int texType = UI_TEX_TYPE_LOCAL);

    // Silent: no event.
    void setSelectedState(bool selected);
    bool getSelectedState() const { return m_bIsSelected; }
    // Not retained; replaces the previous pair.
    void addEventListenerCheckBox(CCObject* target, SEL_SelectedStateEvent selector);

    void onTouchEnded(CCTouch* touch, CCEvent* event) override;
    void setAnchorPoint(const CCPoint& anchor) override;
    // The box image's size.
    const CCSize& getContentSize() const override;
    CCNode* getVirtualRenderer() override;
    std::string getDescription() const override { return "CheckBox"; }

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
    // In drawing order.
    enum Part { kBox, kBoxSelected, kCross, kBoxDisabled, kCrossDisabled, kParts };

    void loadPart(Part part, const char* name, int texType);
    void fitPart(Part part);
    void show(Part part, bool visible);

    CCRetainPtr<CCSprite> m_renderers[kParts];
    std::string m_files[kParts];
    int m_texTypes[kParts] = {};
    // Must start true: init sets the state to false, and only a change of the flag updates the
    // cross.
    bool m_bIsSelected = true;
    // A plain pointer, so an object that dies before the box has to be replaced through
    // addEventListenerCheckBox first. Events are sent only while both it and the selector are set,
    // so passing null stops them.
    CCObject* m_pSelectedStateEventListener = nullptr;
    SEL_SelectedStateEvent m_pfnSelectedStateEventSelector = nullptr;
};

} // namespace ui
} // namespace engine

#endif
