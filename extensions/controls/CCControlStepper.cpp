/*
 * Steps a number down or up by touches on two sprites lying side by side. ccTouchBegan picks the
 * pressed side and starts a timer, update steps while the touch is held, and ccTouchEnded stops
 * the timer and makes one more step if the touch is still inside. Value changes after init meet in
 * setValueWithSendingEvent, which applies the limits, colours the labels and notifies. The touched
 * part is what the touch handlers pass to the timer.
 */
#include "extensions/controls/CCControlStepper.h"
#include "extensions/controls/retained.h"

#include "CCScheduler.h"
#include "extensions/controls/CCControlUtils.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

namespace engine {
namespace extension {

namespace {

// A stepper made without its init has no sprites or labels to colour.
void colour(CCNodeRGBA* node, const ccColor3B& colour) {
    if (node) {
        node->setColor(colour);
    }
}

const ccColor3B kUnusable = {147, 147, 147};
const ccColor3B kUsable = {55, 55, 55};
const ccColor3B kPressed = {166, 166, 166};
const ccColor3B kWhite = {255, 255, 255};
constexpr float kAutorepeatDelay = 0.45f;
constexpr float kAutorepeatInterval = 0.15f;
// The first steps come every third tick, then every tick.
constexpr int kAutorepeatIncreaseTicks = 12;

} // namespace

CCControlStepper::~CCControlStepper() {
    // The timer set by startAutorepeat must not outlive the stepper it calls.
    unscheduleAllSelectors();
    CC_SAFE_RELEASE(m_pMinusSprite);
    CC_SAFE_RELEASE(m_pPlusSprite);
    CC_SAFE_RELEASE(m_pMinusLabel);
    CC_SAFE_RELEASE(m_pPlusLabel);
}

CCControlStepper* CCControlStepper::create(CCSprite* minusSprite, CCSprite* plusSprite) {
    CCControlStepper* stepper = new CCControlStepper();
    if (stepper->initWithMinusSpriteAndPlusSprite(minusSprite, plusSprite)) {
        stepper->autorelease();
        return stepper;
    }
    delete stepper;
    return nullptr;
}

bool CCControlStepper::initWithMinusSpriteAndPlusSprite(CCSprite* minusSprite, CCSprite* plusSprite) {
    if (!CCControl::init() || !minusSprite || !plusSprite) {
        return false;
    }
    setTouchEnabled(true);
    m_bAutorepeat = true;
    m_bContinuous = true;
    m_dMinimumValue = 0;
    m_dMaximumValue = 100;
    m_dValue = 0;
    m_dStepValue = 1;
    m_bWraps = false;
    ignoreAnchorPointForPosition(false);

    const CCSize minus = minusSprite->getContentSize();
    const CCSize plus = plusSprite->getContentSize();
    setMinusSprite(minusSprite);
    minusSprite->setPosition(ccp(minus.width / 2, minus.height / 2));
    addChild(minusSprite);
    setMinusLabel(CCLabelTTF::create("-", "CourierNewPSMT", 40));
    // The value starts at the minimum, so minus begins greyed and plus usable.
    m_pMinusLabel->setColor(kUnusable);
    m_pMinusLabel->setPosition(ccp(minus.width / 2, minus.height / 2));
    minusSprite->addChild(m_pMinusLabel);

    setPlusSprite(plusSprite);
    // Plus starts where minus ends: widths 60 and 80 put its centre at 60 + 40 = 100.
    plusSprite->setPosition(ccp(minus.width + plus.width / 2, minus.height / 2));
    addChild(plusSprite);
    setPlusLabel(CCLabelTTF::create("+", "CourierNewPSMT", 40));
    m_pPlusLabel->setColor(kUsable);
    m_pPlusLabel->setPosition(ccp(plus.width / 2, plus.height / 2));
    plusSprite->addChild(m_pPlusLabel);

    const CCRect box = CCControlUtils::CCRectUnion(minusSprite->boundingBox(), plusSprite->boundingBox());
    setContentSize(CCSize(minus.width + plus.width, box.size.height));
    return true;
}

void CCControlStepper::setMinusSprite(CCSprite* sprite) {
    assignRetained(m_pMinusSprite, sprite);
}
void CCControlStepper::setPlusSprite(CCSprite* sprite) {
    assignRetained(m_pPlusSprite, sprite);
}
void CCControlStepper::setMinusLabel(CCLabelTTF* label) {
    assignRetained(m_pMinusLabel, label);
}
void CCControlStepper::setPlusLabel(CCLabelTTF* label) {
    assignRetained(m_pPlusLabel, label);
}

void CCControlStepper::setWraps(bool wraps) {
    m_bWraps = wraps;
    // With wrapping both buttons have somewhere to go. setValueWithSendingEvent leaves the labels
    // alone while wrapping, hence the colouring here; with wrapping off, the setValue below
    // colours them by the limits again.
    if (m_bWraps) {
        colour(m_pMinusLabel, kUsable);
        colour(m_pPlusLabel, kUsable);
    }
    setValue(m_dValue);
}

void CCControlStepper::setMinimumValue(double minimumValue) {
    m_dMinimumValue = minimumValue;
    setValue(m_dValue);
}

void CCControlStepper::setMaximumValue(double maximumValue) {
    m_dMaximumValue = maximumValue;
    setValue(m_dValue);
}

void CCControlStepper::setValue(double value) {
    setValueWithSendingEvent(value, true);
}

void CCControlStepper::setValueWithSendingEvent(double value, bool send) {
    // A value past an end goes to the other end when wrapping and to the same end otherwise. In a
    // range of 0 to 100, 101 becomes 0 or 100; the overshoot is not carried over, so 105 gives the
    // same.
    if (value < m_dMinimumValue) {
        value = m_bWraps ? m_dMaximumValue : m_dMinimumValue;
    } else if (value > m_dMaximumValue) {
        value = m_bWraps ? m_dMinimumValue : m_dMaximumValue;
    }
    m_dValue = value;
    if (!m_bWraps) {
        colour(m_pMinusLabel, value == m_dMinimumValue ? kUnusable : kUsable);
        colour(m_pPlusLabel, value == m_dMaximumValue ? kUnusable : kUsable);
    }
    if (send) {
        sendActionsForControlEvents(CCControlEventValueChanged);
    }
}

void CCControlStepper::startAutorepeat() {
    // Starts at -1 so that the first tick counts as 0, which is divisible by 3 and therefore
    // steps.
    m_nAutorepeatCount = -1;
    schedule(schedule_selector(CCControlStepper::update), kAutorepeatInterval, kCCRepeatForever,
             kAutorepeatDelay);
}

void CCControlStepper::stopAutorepeat() {
    unschedule(schedule_selector(CCControlStepper::update));
}

void CCControlStepper::update(float) {
    ++m_nAutorepeatCount;
    // Ticks 0, 3, 6 and 9 step, then each tick from 12 on. At 0.15 s per tick that is a step every
    // 0.45 s at first and every 0.15 s later.
    if (m_nAutorepeatCount < kAutorepeatIncreaseTicks && m_nAutorepeatCount % 3 != 0) {
        return;
    }
    // The part was chosen by the last touch event, so a button held without moving keeps stepping
    // at a limit, where the value stays or wraps. When not continuous, these steps send no event.
    if (m_eTouchedPart == kCCControlStepperPartMinus) {
        setValueWithSendingEvent(m_dValue - m_dStepValue, m_bContinuous);
    } else if (m_eTouchedPart == kCCControlStepperPartPlus) {
        setValueWithSendingEvent(m_dValue + m_dStepValue, m_bContinuous);
    }
}

void CCControlStepper::updateLayoutUsingTouchLocation(CCPoint location) {
    const float minusWidth = minusSpriteWidth();
    // A side already at its limit is not selected, even under the finger, so pressing there does
    // not repeat. With a minus sprite 60 wide, x = 59 is minus and x = 60 is plus.
    if (location.x < minusWidth && m_dValue > m_dMinimumValue) {
        m_eTouchedPart = kCCControlStepperPartMinus;
        colour(m_pMinusSprite, kPressed);
        colour(m_pPlusSprite, kWhite);
    } else if (location.x >= minusWidth && m_dValue < m_dMaximumValue) {
        m_eTouchedPart = kCCControlStepperPartPlus;
        colour(m_pMinusSprite, kWhite);
        colour(m_pPlusSprite, kPressed);
    } else {
        m_eTouchedPart = kCCControlStepperPartNone;
        colour(m_pMinusSprite, kWhite);
        colour(m_pPlusSprite, kWhite);
    }
}

bool CCControlStepper::ccTouchBegan(CCTouch* touch, CCEvent*) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible()) {
        return false;
    }
    updateLayoutUsingTouchLocation(getTouchLocation(touch));
    m_bTouchInsideFlag = true;
    if (m_bAutorepeat) {
        startAutorepeat();
    }
    return true;
}

void CCControlStepper::ccTouchMoved(CCTouch* touch, CCEvent*) {
    if (isTouchInside(touch)) {
        updateLayoutUsingTouchLocation(getTouchLocation(touch));
        // Coming back inside restarts the timer with its delay and slow phase; moves that stay
        // inside must not reset it.
        if (!m_bTouchInsideFlag) {
            m_bTouchInsideFlag = true;
            if (m_bAutorepeat) {
                startAutorepeat();
            }
        }
    } else {
        m_bTouchInsideFlag = false;
        m_eTouchedPart = kCCControlStepperPartNone;
        colour(m_pMinusSprite, kWhite);
        colour(m_pPlusSprite, kWhite);
        if (m_bAutorepeat) {
            stopAutorepeat();
        }
    }
}

void CCControlStepper::ccTouchEnded(CCTouch* touch, CCEvent*) {
    colour(m_pMinusSprite, kWhite);
    colour(m_pPlusSprite, kWhite);
    if (m_bAutorepeat) {
        stopAutorepeat();
    }
    // This step is what a quick tap gets, since the first timed one waits 0.45 s. It goes by the
    // touch position and not the touched part, so a wrapping stepper can still wrap from a limit.
    if (isTouchInside(touch)) {
        const CCPoint location = getTouchLocation(touch);
        setValue(m_dValue + (location.x < minusSpriteWidth() ? -m_dStepValue : m_dStepValue));
    }
}

float CCControlStepper::minusSpriteWidth() const {
    return m_pMinusSprite ? m_pMinusSprite->getContentSize().width : 0;
}

} // namespace extension
} // namespace engine
