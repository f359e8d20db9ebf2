/*
 * Handles enabling and touches for a picker part, leaving the hit test and the value change to the
 * subclass's checkSliderPosition. Touch points are compared directly with m_startPos, so the
 * part's node space has to coincide with that of the target holding its sprites.
 */
#include "extensions/controls/CCControlPickerPart.h"

#include "sprite_nodes/CCSprite.h"

namespace engine {
namespace extension {

void CCControlPickerPart::setEnabled(bool enabled) {
    CCControl::setEnabled(enabled);
    // Called by CCControl::init before the dragger exists.
    if (CCSprite* slider = getSlider()) {
        slider->setOpacity(enabled ? 255 : 128);
    }
}

bool CCControlPickerPart::ccTouchBegan(CCTouch* touch, CCEvent*) {
    if (!isEnabled() || !isVisible()) {
        return false;
    }
    return checkSliderPosition(getTouchLocation(touch));
}

void CCControlPickerPart::ccTouchMoved(CCTouch* touch, CCEvent*) {
    // The result is dropped: a drag that strays off the shape changes nothing until it returns.
    checkSliderPosition(getTouchLocation(touch));
}

CCPoint CCControlPickerPart::backgroundCentre() const {
    CCSprite* background = getBackground();
    const CCSize box = background ? background->boundingBox().size : CCSize();
    return ccp(m_startPos.x + box.width * 0.5f, m_startPos.y + box.height * 0.5f);
}

} // namespace extension
} // namespace engine
