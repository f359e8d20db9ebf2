/*
 * Runs an on/off state by taps and drags and leaves the picture to a switch sprite. A touch
 * records its offset from the strip, moves shift the strip, and the release picks a side and calls
 * setOn, which stores the state, moves the strip and sends the value-changed event. How far the
 * strip may go is decided by the sprite, so dragging needs no limits here.
 */
#include "extensions/controls/CCControlSwitch.h"

#include "actions/CCActionTween.h"
#include "extensions/controls/CCControlSwitchSprite.h"
#include "touch_dispatcher/CCTouch.h"

namespace engine {
namespace extension {

CCControlSwitch::~CCControlSwitch() {
    CC_SAFE_RELEASE(m_pSwitchSprite);
}

CCControlSwitch* CCControlSwitch::create(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite) {
    return create(maskSprite, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

CCControlSwitch* CCControlSwitch::create(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel) {
    CCControlSwitch* control = new CCControlSwitch();
    if (control->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel)) {
        control->autorelease();
        return control;
    }
    delete control;
    return nullptr;
}

bool CCControlSwitch::initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite) {
    return initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

bool CCControlSwitch::initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel) {
    if (!CCControl::init()) {
        return false;
    }
    setTouchEnabled(true);
    // Matches the sprite, whose init puts the strip at the on position. No event is sent for this
    // first state.
    m_bOn = true;
    // A repeated init takes the earlier sprite out of the tree and then drops the control's own
    // reference.
    if (m_pSwitchSprite) {
        m_pSwitchSprite->removeFromParentAndCleanup(true);
        CC_SAFE_RELEASE_NULL(m_pSwitchSprite);
    }
    CCControlSwitchSprite* sprite = new CCControlSwitchSprite();
    if (!sprite->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel)) {
        // Without all its pictures the switch keeps no half-made sprite.
        sprite->release();
        return false;
    }
    // Keeps the reference from new, which the destructor gives back; the one addChild takes is
    // separate.
    m_pSwitchSprite = sprite;
    const CCSize size = m_pSwitchSprite->getContentSize();
    m_pSwitchSprite->setPosition(ccp(size.width / 2, size.height / 2));
    addChild(m_pSwitchSprite);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(ccp(0.5f, 0.5f));
    setContentSize(size);
    return true;
}

void CCControlSwitch::setOn(bool isOn) {
    setOn(isOn, false);
}

void CCControlSwitch::setOn(bool isOn, bool animated) {
    m_bOn = isOn;
    // A switch made without its init (or from missing pictures) has no sprite to move.
    if (!m_pSwitchSprite) {
        sendActionsForControlEvents(CCControlEventValueChanged);
        return;
    }
    const float target = m_bOn ? m_pSwitchSprite->getOnPosition() : m_pSwitchSprite->getOffPosition();
    if (animated) {
        // The tween calls the sprite's updateTweenAction, which sets the slider position step by
        // step over 0.2 s.
        m_pSwitchSprite->runAction(
            CCActionTween::create(0.2f, "sliderXPosition", m_pSwitchSprite->getSliderXPosition(), target));
    } else {
        m_pSwitchSprite->setSliderXPosition(target);
    }
    // Sent at once, before an animated move has ended, and also when the state was already the
    // same. Listeners that read isOn get the new state.
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlSwitch::setEnabled(bool enabled) {
    // Only the flag: a disabled switch keeps its state.
    m_bEnabled = enabled;
    if (m_pSwitchSprite) {
        m_pSwitchSprite->setOpacity(enabled ? 255 : 128);
    }
}

CCPoint CCControlSwitch::locationFromTouch(CCTouch* touch) {
    return convertToNodeSpace(touch->getLocation());
}

bool CCControlSwitch::ccTouchBegan(CCTouch* touch, CCEvent*) {
    if (!m_pSwitchSprite || !isTouchInside(touch) || !isEnabled() || !isVisible()) {
        return false;
    }
    m_bMoved = false;
    const CCPoint location = locationFromTouch(touch);
    // Distance between finger and strip, kept so that the strip does not jump: touched at 50 with
    // the strip at 0 it is 50, and a move to 30 then asks for -20.
    m_fInitialTouchXPosition = location.x - m_pSwitchSprite->getSliderXPosition();
    m_pSwitchSprite->getThumbSprite()->setColor(ccc3(166, 166, 166));
    m_pSwitchSprite->needsLayout();
    return true;
}

void CCControlSwitch::ccTouchMoved(CCTouch* touch, CCEvent*) {
    if (!m_pSwitchSprite) {
        return;
    }
    const CCPoint location = locationFromTouch(touch);
    m_bMoved = true;
    m_pSwitchSprite->setSliderXPosition(location.x - m_fInitialTouchXPosition);
}

void CCControlSwitch::ccTouchEnded(CCTouch* touch, CCEvent*) {
    touchReleased(touch);
}

// Handled like a release, so the thumb gets its colour back and the strip settles on a side.
void CCControlSwitch::ccTouchCancelled(CCTouch* touch, CCEvent*) {
    touchReleased(touch);
}

void CCControlSwitch::touchReleased(CCTouch* touch) {
    if (!m_pSwitchSprite) {
        return;
    }
    const CCPoint location = locationFromTouch(touch);
    m_pSwitchSprite->getThumbSprite()->setColor(ccc3(255, 255, 255));
    // After a drag, the half of the switch under the finger decides: at width 100, 49 is off and
    // 50 is on. Without a move the state is flipped.
    if (hasMoved()) {
        setOn(!(location.x < m_pSwitchSprite->getContentSize().width / 2), true);
    } else {
        setOn(!m_bOn, true);
    }
}

} // namespace extension
} // namespace engine
