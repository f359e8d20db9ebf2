#ifndef EXTENSIONS_CONTROLS_CCCONTROL_H
#define EXTENSIONS_CONTROLS_CCCONTROL_H

#include <map>

#include "extensions/controls/CCInvocation.h"
#include "layers_scenes/CCLayerRGBA.h"

namespace engine {

class CCArray;
class CCDictionary;
class CCTouch;

namespace extension {

enum {
    CCControlEventTouchDown = 1 << 0,
    CCControlEventTouchDragInside = 1 << 1,
    CCControlEventTouchDragOutside = 1 << 2,
    CCControlEventTouchDragEnter = 1 << 3,
    CCControlEventTouchDragExit = 1 << 4,
    CCControlEventTouchUpInside = 1 << 5,
    CCControlEventTouchUpOutside = 1 << 6,
    CCControlEventTouchCancel = 1 << 7,
    CCControlEventValueChanged = 1 << 8,
};

// How many event bits there are; higher bits are ignored.
constexpr int kControlEventTotalNumber = 9;

typedef unsigned int CCControlState;
enum {
    CCControlStateNormal = 1 << 0,
    CCControlStateHighlighted = 1 << 1,
    CCControlStateDisabled = 1 << 2,
    CCControlStateSelected = 1 << 3,
};

// Base of the interactive controls: a state, the enabled/selected/highlighted flags, a touch
// registration that claims and swallows touches, and event reporting to target-action pairs and to
// script handlers.
class CCControl : public CCLayerRGBA {
public:
    CCControl() = default;
    ~CCControl() override;

    static CCControl* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;

    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }

    virtual CCControlState getState() const { return m_eState; }
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return m_bEnabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return m_bSelected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return m_bHighlighted; }
    virtual void needsLayout() {}

    virtual void sendActionsForControlEvents(CCControlEvent controlEvents);
    virtual void addTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                     CCControlEvent controlEvents);
    virtual void removeTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                        CCControlEvent controlEvents);
    // The touch in this control's node space.
    virtual CCPoint getTouchLocation(CCTouch* touch);
    // Hit test of the touch against the bounding box, in the parent's space.
    virtual bool isTouchInside(CCTouch* touch);

    bool hasVisibleParents();

    // A script handler for one event bit; replaces (and releases) an earlier one of the same key.
    void addHandleOfControlEvent(int handler, CCControlEvent controlEvent);
    void removeHandleOfControlEvent(CCControlEvent controlEvent);

protected:
    // The handler registered under this key, or -1.
    int getHandleOfControlEvent(CCControlEvent controlEvent);
    CCArray* dispatchListForControlEvent(CCControlEvent controlEvent);
    void addTargetWithActionForControlEvent(CCObject* target, SEL_CCControlHandler action,
                                            CCControlEvent controlEvent);
    void removeTargetWithActionForControlEvent(CCObject* target, SEL_CCControlHandler action,
                                               CCControlEvent controlEvent);

    bool m_bIsOpacityModifyRGB = false;
    CCControlState m_eState = CCControlStateNormal;
    bool m_bEnabled = false;
    bool m_bSelected = false;
    bool m_bHighlighted = false;

private:
    void releaseScriptHandler(int handler);

    CCDictionary* m_pDispatchTable = nullptr;
    std::map<int, int> m_mapHandleOfControlEvent;
};

} // namespace extension
} // namespace engine

#endif
