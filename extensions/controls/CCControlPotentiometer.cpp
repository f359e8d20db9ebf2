/*
 * Implements a knob whose value follows the finger's turning, not its absolute position. A touch
 * inside the circle stores its location; every move then measures the angle swept since the stored
 * one, adds that share of the range to the value and stores the new location. Every value change
 * ends in setValue, which clamps, turns the sprites and sends value-changed.
 */
#include "extensions/controls/CCControlPotentiometer.h"
#include "extensions/controls/retained.h"

#include <algorithm>
#include <cmath>

#include "misc_nodes/CCProgressTimer.h"
#include "sprite_nodes/CCSprite.h"

namespace engine {
namespace extension {

CCControlPotentiometer::~CCControlPotentiometer() {
    CC_SAFE_RELEASE(m_pThumbSprite);
    CC_SAFE_RELEASE(m_pProgressTimer);
}

CCControlPotentiometer* CCControlPotentiometer::create(const char* backgroundFile, const char* progressFile,
                                                       const char* thumbFile) {
    CCSprite* track = CCSprite::create(backgroundFile);
    CCSprite* progress = CCSprite::create(progressFile);
    CCSprite* thumb = CCSprite::create(thumbFile);
    CCProgressTimer* timer = progress ? CCProgressTimer::create(progress) : nullptr;
    CCControlPotentiometer* knob = new CCControlPotentiometer();
    // The init is reached once the three images have loaded. On failure the knob has not been
    // autoreleased yet, so it is deleted directly.
    if (track && thumb && timer && knob->initWithTrackSprite_ProgressTimer_ThumbSprite(track, timer, thumb)) {
        knob->autorelease();
        return knob;
    }
    delete knob;
    return nullptr;
}

bool CCControlPotentiometer::initWithTrackSprite_ProgressTimer_ThumbSprite(CCSprite* trackSprite,
                                                                           CCProgressTimer* progressTimer,
                                                                           CCSprite* thumbSprite) {
    if (!CCControl::init() || !trackSprite || !progressTimer || !thumbSprite) {
        return false;
    }
    setTouchEnabled(true);
    setProgressTimer(progressTimer);
    setThumbSprite(thumbSprite);
    // The thumb shares the timer's position because centre() takes that position as the pivot for
    // the angles.
    thumbSprite->setPosition(progressTimer->getPosition());
    addChild(thumbSprite, 2);
    addChild(progressTimer, 1);
    addChild(trackSprite);
    setContentSize(trackSprite->getContentSize());
    m_fMinimumValue = 0;
    m_fMaximumValue = 1;
    // Comes after the range is set, since setValue clamps to it and divides by its width.
    setValue(0);
    return true;
}

void CCControlPotentiometer::setThumbSprite(CCSprite* sprite) {
    assignRetained(m_pThumbSprite, sprite);
}

void CCControlPotentiometer::setProgressTimer(CCProgressTimer* timer) {
    assignRetained(m_pProgressTimer, timer);
}

// In a range of 10 to 30, a value of 15 is a quarter of the way: the timer shows 25 percent and
// the thumb turns 90 degrees. The event is sent even when the value stays the same.
void CCControlPotentiometer::setValue(float value) {
    m_fValue = std::min(std::max(value, m_fMinimumValue), m_fMaximumValue);
    const float percent = (m_fValue - m_fMinimumValue) / (m_fMaximumValue - m_fMinimumValue);
    // A knob made without its init has no parts to turn.
    if (m_pProgressTimer) {
        m_pProgressTimer->setPercentage(percent * 100.0f);
    }
    if (m_pThumbSprite) {
        m_pThumbSprite->setRotation(percent * 360.0f);
    }
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlPotentiometer::setMinimumValue(float minimumValue) {
    m_fMinimumValue = minimumValue;
    // Keeps the range from becoming empty or reversed, as setValue divides by its width. A minimum
    // of 5 on the range 0 to 1 moves the maximum to 6.
    if (m_fMinimumValue >= m_fMaximumValue) {
        m_fMaximumValue = m_fMinimumValue + 1.0f;
    }
    setValue(m_fMaximumValue);
}

void CCControlPotentiometer::setMaximumValue(float maximumValue) {
    m_fMaximumValue = maximumValue;
    // The mirror case: a maximum of -2 on the range 0 to 1 moves the minimum to -3.
    if (m_fMaximumValue <= m_fMinimumValue) {
        m_fMinimumValue = m_fMaximumValue - 1.0f;
    }
    setValue(m_fMinimumValue);
}

void CCControlPotentiometer::setEnabled(bool enabled) {
    CCControl::setEnabled(enabled);
    if (m_pThumbSprite) {
        m_pThumbSprite->setOpacity(enabled ? 255 : 128);
    }
}

// Accepts the circle that fits the shorter side, so a 100 by 80 knob takes touches less than 40
// from its centre and ignores its corners.
bool CCControlPotentiometer::isTouchInside(CCTouch* touch) {
    const CCPoint location = getTouchLocation(touch);
    const float distance = distanceBetweenPointAndPoint(centre(), location);
    return distance < std::min(getContentSize().width / 2, getContentSize().height / 2);
}

bool CCControlPotentiometer::ccTouchBegan(CCTouch* touch, CCEvent*) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible()) {
        return false;
    }
    // The first move measures its sweep from here; a location left from an earlier drag would make
    // the value jump.
    m_tPreviousLocation = getTouchLocation(touch);
    potentiometerBegan(m_tPreviousLocation);
    return true;
}

void CCControlPotentiometer::ccTouchMoved(CCTouch* touch, CCEvent*) {
    potentiometerMoved(getTouchLocation(touch));
}

void CCControlPotentiometer::ccTouchEnded(CCTouch* touch, CCEvent*) {
    potentiometerEnded(getTouchLocation(touch));
}

CCPoint CCControlPotentiometer::centre() const {
    return m_pProgressTimer ? m_pProgressTimer->getPosition() : CCPointZero;
}

float CCControlPotentiometer::distanceBetweenPointAndPoint(CCPoint point1, CCPoint point2) {
    const float dx = point1.x - point2.x;
    const float dy = point1.y - point2.y;
    return std::sqrt(dx * dx + dy * dy);
}

float CCControlPotentiometer::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
    CCPoint beginLineA, CCPoint endLineA, CCPoint beginLineB, CCPoint endLineB) {
    // Passing x before y measures the angle clockwise from straight up, the direction in which
    // setRotation turns. A sweep from the top to the right gives 90 - 0 = 90.
    const double a = std::atan2(endLineA.x - beginLineA.x, endLineA.y - beginLineA.y);
    const double b = std::atan2(endLineB.x - beginLineB.x, endLineB.y - beginLineB.y);
    return static_cast<float>((a - b) * 180.0 / M_PI);
}

void CCControlPotentiometer::potentiometerBegan(CCPoint) {
    setSelected(true);
    if (m_pThumbSprite) {
        m_pThumbSprite->setColor(ccc3(166, 166, 166));
    }
}

void CCControlPotentiometer::potentiometerMoved(CCPoint location) {
    // The raw difference breaks where atan2 flips sign, straight below the centre: moving
    // clockwise from 170 to -170 gives -340, which the correction turns into 20. This takes each
    // step to be under half a turn.
    float angle = angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
        centre(), location, centre(), m_tPreviousLocation);
    // Crossing the 12 o'clock line must not jump by a whole turn.
    if (angle > 180) {
        angle -= 360;
    } else if (angle < -180) {
        angle += 360;
    }
    // The sweep is added to the clamped value, so turning past an end stores up nothing and
    // turning back takes effect at once. A quarter turn on the range 0 to 1 adds 0.25.
    setValue(m_fValue + angle / 360.0f * (m_fMaximumValue - m_fMinimumValue));
    m_tPreviousLocation = location;
}

void CCControlPotentiometer::potentiometerEnded(CCPoint) {
    if (m_pThumbSprite) {
        // White removes the grey tint that potentiometerBegan put on the thumb.
        m_pThumbSprite->setColor(ccc3(255, 255, 255));
    }
    setSelected(false);
}

} // namespace extension
} // namespace engine
