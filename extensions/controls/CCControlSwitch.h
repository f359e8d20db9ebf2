/*
 * Declares the control that holds an on/off state and turns touches into it, while a separate
 * sprite draws the sliding strip. A touch runs from began through any moves to touchReleased, with
 * the drag offset and the moved flag carried between them. After init, callers and touches both
 * change the state through setOn.
 */
#ifndef EXTENSIONS_CONTROLS_CCCONTROLSWITCH_H
#define EXTENSIONS_CONTROLS_CCCONTROLSWITCH_H

#include "extensions/controls/CCControl.h"

namespace engine {

class CCLabelTTF;
class CCSprite;

namespace extension {

class CCControlSwitchSprite;

// An on/off switch: a tap toggles it, a drag slides the strip and the release snaps it to a side.
class CCControlSwitch : public CCControl {
public:
    CCControlSwitch() = default;
    ~CCControlSwitch() override;

    static CCControlSwitch* create(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                   CCSprite* thumbSprite);
    static CCControlSwitch* create(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                   CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel);

    bool initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                            CCSprite* thumbSprite);
    bool initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                            CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel);

    void setOn(bool isOn);
    // Without animated the strip jumps to its side; either way the event is sent during the call.
    void setOn(bool isOn, bool animated);
    bool isOn() const { return m_bOn; }
    // True once the current or last touch has moved, which makes it a drag and not a tap.
    bool hasMoved() const { return m_bMoved; }
    void setEnabled(bool enabled) override;
    // The touch in the switch's space.
    CCPoint locationFromTouch(CCTouch* touch);

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

    CCControlSwitchSprite* getSwitchSprite() const { return m_pSwitchSprite; }

private:
    void touchReleased(CCTouch* touch);

    CCControlSwitchSprite* m_pSwitchSprite = nullptr;
    float m_fInitialTouchXPosition = 0;
    bool m_bMoved = false;
    // Init turns this to true, so a switch made by create starts on.
    bool m_bOn = false;
};

} // namespace extension
} // namespace engine

#endif
