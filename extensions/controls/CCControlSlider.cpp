/*
 * Turns touches on a horizontal track into a value and shows that value as the thumb's place and
 * the progress sprite's width. A touch is converted to a place on the track, valueForLocation
 * scales it, and setValue clamps the result, lays the sprites out and sends the value-changed
 * event. Calls from code go through the same setValue, so picture and listeners follow in both
 * cases.
 */
#include "extensions/controls/CCControlSlider.h"
#include "extensions/controls/retained.h"

#include <algorithm>

#include "extensions/controls/CCControlUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouch.h"

namespace engine {
namespace extension {

CCControlSlider::~CCControlSlider() {
    CC_SAFE_RELEASE(m_thumbSprite);
    CC_SAFE_RELEASE(m_progressSprite);
    CC_SAFE_RELEASE(m_backgroundSprite);
}

CCControlSlider* CCControlSlider::create(const char* bgFile, const char* progressFile,
                                         const char* thumbFile) {
    return create(CCSprite::create(bgFile), CCSprite::create(progressFile), CCSprite::create(thumbFile));
}

CCControlSlider* CCControlSlider::create(CCSprite* backgroundSprite, CCSprite* progressSprite,
                                         CCSprite* thumbSprite) {
    CCControlSlider* slider = new CCControlSlider();
    slider->initWithSprites(backgroundSprite, progressSprite, thumbSprite);
    slider->autorelease();
    return slider;
}

bool CCControlSlider::initWithSprites(CCSprite* backgroundSprite, CCSprite* progressSprite,
                                      CCSprite* thumbSprite) {
    if (!CCControl::init()) {
        return false;
    }
    // A sprite that could not be made (a missing image) leaves the slider without a track.
    if (!backgroundSprite || !progressSprite || !thumbSprite) {
        return false;
    }
    ignoreAnchorPointForPosition(false);
    setTouchEnabled(true);
    // The fields must be filled before the setValue below, since needsLayout returns early while
    // one of them is null.
    setBackgroundSprite(backgroundSprite);
    setProgressSprite(progressSprite);
    setThumbSprite(thumbSprite);

    // The size covers track and thumb together: a track 10 high and a thumb 30 high with the same
    // centre give a height of 30.
    const CCRect box =
        CCControlUtils::CCRectUnion(backgroundSprite->boundingBox(), thumbSprite->boundingBox());
    setContentSize(box.size);
    const CCSize size = getContentSize();
    backgroundSprite->setAnchorPoint(ccp(0.5f, 0.5f));
    backgroundSprite->setPosition(ccp(size.width / 2, size.height / 2));
    addChild(backgroundSprite);
    // Anchored at its left edge, so the bar grows to the right when needsLayout changes its width.
    progressSprite->setAnchorPoint(ccp(0.0f, 0.5f));
    progressSprite->setPosition(ccp(0.0f, size.height / 2));
    addChild(progressSprite);
    thumbSprite->setPosition(ccp(0.0f, size.height / 2));
    addChild(thumbSprite);

    m_minimumValue = 0;
    m_maximumValue = 1;
    m_minimumAllowedValue = 0;
    m_maximumAllowedValue = 1;
    // Comes after the range, because setValue clamps to it.
    setValue(0);
    return true;
}

void CCControlSlider::setThumbSprite(CCSprite* sprite) {
    assignRetained(m_thumbSprite, sprite);
}
void CCControlSlider::setProgressSprite(CCSprite* sprite) {
    assignRetained(m_progressSprite, sprite);
}
void CCControlSlider::setBackgroundSprite(CCSprite* sprite) {
    assignRetained(m_backgroundSprite, sprite);
}

// Clamps to the minimum and maximum only; the allowed range limits touches, not this call. The
// event goes out even if the value stays the same.
void CCControlSlider::setValue(float value) {
    m_value = std::min(std::max(value, m_minimumValue), m_maximumValue);
    needsLayout();
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlSlider::setMinimumValue(float value) {
    m_minimumValue = value;
    m_minimumAllowedValue = value;
    // The ends must stay apart, as needsLayout divides by their difference. A new minimum of 5
    // over a maximum of 1 moves the maximum to 6, and a value of 0 then becomes 5.
    if (m_minimumValue >= m_maximumValue) {
        m_maximumValue = m_minimumValue + 1.0f;
    }
    setValue(m_value);
}

void CCControlSlider::setMaximumValue(float value) {
    m_maximumValue = value;
    m_maximumAllowedValue = value;
    if (m_maximumValue <= m_minimumValue) {
        m_minimumValue = m_maximumValue - 1.0f;
    }
    setValue(m_value);
}

void CCControlSlider::setEnabled(bool enabled) {
    CCControl::setEnabled(enabled);
    if (m_thumbSprite) {
        m_thumbSprite->setOpacity(enabled ? 255 : 128);
    }
}

float CCControlSlider::valueForLocation(CCPoint location) {
    // Without a track (made without its init, or from a missing image) every location is the start.
    const float width = m_backgroundSprite ? m_backgroundSprite->getContentSize().width : 0;
    // Linear map from track to range: x = 50 on a track 200 wide is a quarter, which in a range of
    // 0 to 8 gives 2. An allowed maximum of 1.5 would then cut it to 1.5.
    const float percent = width > 0 ? location.x / width : 0;
    const float value = m_minimumValue + percent * (m_maximumValue - m_minimumValue);
    return std::max(std::min(value, m_maximumAllowedValue), m_minimumAllowedValue);
}

void CCControlSlider::needsLayout() {
    if (!m_thumbSprite || !m_backgroundSprite || !m_progressSprite) {
        return;
    }
    const float percent = (m_value - m_minimumValue) / (m_maximumValue - m_minimumValue);
    CCPoint pos = m_thumbSprite->getPosition();
    pos.x = percent * m_backgroundSprite->getContentSize().width;
    m_thumbSprite->setPosition(pos);

    // The progress image is cropped, not scaled: a thumb at x = 50 shows its first 50 units.
    CCRect rect = m_progressSprite->getTextureRect();
    rect.size.width = pos.x;
    m_progressSprite->setTextureRect(rect, m_progressSprite->isTextureRectRotated(), rect.size);
}

bool CCControlSlider::isTouchInside(CCTouch* touch) {
    CCPoint location = touch->getLocation();
    // boundingBox is in the parent's space, so the touch is converted to that space too.
    if (getParent()) {
        location = getParent()->convertToNodeSpace(location);
    }
    CCRect box = boundingBox();
    const float thumbWidth = m_thumbSprite ? m_thumbSprite->getContentSize().width : 0;
    // Half a thumb is added at each side, because the thumb's centre reaches the track's ends:
    // with a thumb 40 wide, a box from 100 to 300 accepts 80 to 320.
    box.size.width += thumbWidth;
    box.origin.x -= thumbWidth / 2;
    return box.containsPoint(location);
}

CCPoint CCControlSlider::locationFromTouch(CCTouch* touch) {
    CCPoint location = convertToNodeSpace(touch->getLocation());
    const float width = m_backgroundSprite ? m_backgroundSprite->getContentSize().width : 0;
    location.x = std::min(std::max(location.x, 0.0f), width);
    return location;
}

bool CCControlSlider::ccTouchBegan(CCTouch* touch, CCEvent*) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !m_backgroundSprite) {
        return false;
    }
    sliderBegan(locationFromTouch(touch));
    return true;
}

void CCControlSlider::ccTouchMoved(CCTouch* touch, CCEvent*) {
    sliderMoved(locationFromTouch(touch));
}

void CCControlSlider::ccTouchEnded(CCTouch*, CCEvent*) {
    sliderEnded(CCPointZero);
}

void CCControlSlider::sliderBegan(CCPoint location) {
    setSelected(true);
    if (m_thumbSprite) {
        m_thumbSprite->setColor(ccc3(166, 166, 166));
    }
    setValue(valueForLocation(location));
}

void CCControlSlider::sliderMoved(CCPoint location) {
    setValue(valueForLocation(location));
}

void CCControlSlider::sliderEnded(CCPoint) {
    if (!m_thumbSprite) {
        setSelected(false);
        return;
    }
    // The value comes from where the thumb stands, not from the location passed in, which
    // ccTouchEnded leaves at zero. This sends one last event on release.
    if (isSelected()) {
        setValue(valueForLocation(m_thumbSprite->getPosition()));
    }
    m_thumbSprite->setColor(ccc3(255, 255, 255));
    setSelected(false);
}

} // namespace extension
} // namespace engine
