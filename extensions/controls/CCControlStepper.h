/*
 * Declares a value bounded by a minimum and a maximum that two buttons step, with the state its
 * touch handlers and repeat timer share. Touches set the touched part, the timer's update reads
 * it, and both change the value through the same method. Changing a limit or the wrapping runs the
 * current value through that method again.
 */
#ifndef EXTENSIONS_CONTROLS_CCCONTROLSTEPPER_H
#define EXTENSIONS_CONTROLS_CCCONTROLSTEPPER_H

#include "extensions/controls/CCControl.h"

namespace engine {

class CCLabelTTF;
class CCSprite;

namespace extension {

// None stands for a touch that is outside, or on a button whose limit is reached.
enum CCControlStepperPart {
    kCCControlStepperPartMinus = 0,
    kCCControlStepperPartPlus = 1,
    kCCControlStepperPartNone = 2,
};

// "-" and "+" buttons stepping a value, repeating while held, optionally wrapping at the ends.
class CCControlStepper : public CCControl {
public:
    CCControlStepper() = default;
    ~CCControlStepper() override;

    static CCControlStepper* create(CCSprite* minusSprite, CCSprite* plusSprite);
    bool initWithMinusSpriteAndPlusSprite(CCSprite* minusSprite, CCSprite* plusSprite);

    virtual void setWraps(bool wraps);
    virtual void setMinimumValue(double minimumValue);
    virtual void setMaximumValue(double maximumValue);
    virtual void setValue(double value);
    virtual double getValue() const { return m_dValue; }
    // Used from the next step on; the current value stays as it is.
    virtual void setStepValue(double stepValue) { m_dStepValue = stepValue; }
    // Limits and label colours are applied whatever send is; it decides only about the event.
    virtual void setValueWithSendingEvent(double value, bool send);
    virtual bool isContinuous() const { return m_bContinuous; }
    virtual CCSprite* getMinusSprite() const { return m_pMinusSprite; }
    virtual void setMinusSprite(CCSprite* sprite);
    virtual CCSprite* getPlusSprite() const { return m_pPlusSprite; }
    virtual void setPlusSprite(CCSprite* sprite);
    virtual CCLabelTTF* getMinusLabel() const { return m_pMinusLabel; }
    virtual void setMinusLabel(CCLabelTTF* label);
    virtual CCLabelTTF* getPlusLabel() const { return m_pPlusLabel; }
    virtual void setPlusLabel(CCLabelTTF* label);

    void update(float dt) override;
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;

    void updateLayoutUsingTouchLocation(CCPoint location);
    void startAutorepeat();
    void stopAutorepeat();

    CCControlStepperPart getTouchedPart() const { return m_eTouchedPart; }

protected:
    // 0 while there is no minus sprite.
    float minusSpriteWidth() const;

    CCSprite* m_pMinusSprite = nullptr;
    CCSprite* m_pPlusSprite = nullptr;
    CCLabelTTF* m_pMinusLabel = nullptr;
    CCLabelTTF* m_pPlusLabel = nullptr;
    // What init gives, so that a stepper made without it steps too.
    double m_dValue = 0;
    // False silences the timed steps while a button is held; setValue still notifies.
    bool m_bContinuous = true;
    bool m_bAutorepeat = true;
    bool m_bWraps = false;
    double m_dMinimumValue = 0;
    double m_dMaximumValue = 100;
    double m_dStepValue = 1;
    // Lets ccTouchMoved tell a return to the stepper from a move within it.
    bool m_bTouchInsideFlag = false;
    CCControlStepperPart m_eTouchedPart = kCCControlStepperPartNone;
    // Timer ticks since startAutorepeat, by which update chooses between slow and fast steps.
    int m_nAutorepeatCount = 0;
};

} // namespace extension
} // namespace engine

#endif
