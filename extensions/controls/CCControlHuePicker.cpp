/*
 * Turns a position on the ring into a hue and a hue back into a dragger position. A touch passes
 * through checkSliderPosition to updateSliderPosition, which works out the angle, stores it
 * through setHue and then sends value-changed. Calls to setHue or setHuePercentage from outside
 * share the same placing code but send nothing.
 */
#include "extensions/controls/CCControlHuePicker.h"
#include "extensions/controls/retained.h"

#include <cmath>

#include "extensions/controls/CCControlUtils.h"
#include "sprite_nodes/CCSprite.h"

namespace engine {
namespace extension {

CCControlHuePicker::~CCControlHuePicker() {
    CC_SAFE_RELEASE(m_background);
    CC_SAFE_RELEASE(m_slider);
}

bool CCControlHuePicker::initWithTargetAndPos(CCNode* target, CCPoint pos) {
    if (!CCControl::init() || !target) {
        return false;
    }
    setTouchEnabled(true);
    setBackground(
        CCControlUtils::addSpriteToTargetWithPosAndAnchor("huePickerBackground.png", target, pos, ccp(0, 0)));
    setSlider(
        CCControlUtils::addSpriteToTargetWithPosAndAnchor("colourPicker.png", target, pos, ccp(0.5f, 0.5f)));
    if (!m_background || !m_slider) {
        return false;
    }
    m_slider->setPosition(ccp(pos.x, pos.y + m_background->boundingBox().size.height * 0.5f));
    m_startPos = pos;
    m_hue = 0;
    m_huePercentage = 0;
    return true;
}

void CCControlHuePicker::setBackground(CCSprite* sprite) {
    assignRetained(m_background, sprite);
}

void CCControlHuePicker::setSlider(CCSprite* sprite) {
    assignRetained(m_slider, sprite);
}

void CCControlHuePicker::setHue(float hueValue) {
    m_hue = hueValue;
    setHuePercentage(m_hue / 360.0f);
}

// Despite its name the argument is a fraction of a turn. Hue 0 lies at the left and the hue grows
// anticlockwise: 0.25 gives hue 90 and an angle of -90 degrees, straight below the centre.
void CCControlHuePicker::setHuePercentage(float hueValueInPercent) {
    m_huePercentage = hueValueInPercent;
    m_hue = m_huePercentage * 360.0f;
    if (!m_background || !m_slider) {
        return;
    }
    // A grey has no hue; its colour converts as hue 0, so the dragger shows it there instead of
    // vanishing at a position that is not a number.
    const float percent = std::isnan(hueValueInPercent) ? 0.0f : hueValueInPercent;
    const CCPoint centre = backgroundCentre();
    const float radius = m_background->boundingBox().size.width * 0.5f - 15.0f;
    const float angle = (percent * 360.0f - 180.0f) * 0.017453292f;
    m_slider->setPosition(ccp(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)));
}

// Both bounds are exclusive. Outside them the hue stays as it was and no event goes out.
bool CCControlHuePicker::checkSliderPosition(CCPoint location) {
    const double distance = std::sqrt(std::pow(location.x + 10, 2) + std::pow(location.y, 2));
    if (distance > 59 && distance < 80) {
        updateSliderPosition(location);
        return true;
    }
    return false;
}

void CCControlHuePicker::updateSliderPosition(CCPoint location) {
    const CCPoint centre = backgroundCentre();
    // The inverse of the placing above: a point straight below the centre gives -90 + 180 = 90.
    // The finger's distance is ignored, since setHue puts the dragger back on its own radius.
    const float angle = std::atan2(location.y - centre.y, location.x - centre.x) * 57.29578f + 180.0f;
    setHue(angle);
    sendActionsForControlEvents(CCControlEventValueChanged);
}

} // namespace extension
} // namespace engine
