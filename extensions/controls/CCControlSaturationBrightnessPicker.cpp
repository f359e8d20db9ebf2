/*
 * Maps a point on the disc to saturation and brightness, and back. The values come from a square
 * picking box inside the disc: saturation falls from left to right and brightness rises from
 * bottom to top. Touches and outside updates both go through updateSliderPosition, which moves the
 * dragger and stores the values silently; checkSliderPosition alone sends value-changed.
 */
#include "extensions/controls/CCControlSaturationBrightnessPicker.h"

#include <algorithm>
#include <cmath>

#include "sprite_nodes/CCSprite.h"

namespace engine {
namespace extension {

CCControlSaturationBrightnessPicker::~CCControlSaturationBrightnessPicker() {
    removeAllChildrenWithCleanup(true);
    // Gives back the references taken at the end of a successful init.
    for (CCSprite** sprite : {&m_background, &m_overlay, &m_shadow, &m_slider}) {
        CC_SAFE_RELEASE_NULL(*sprite);
    }
}

bool CCControlSaturationBrightnessPicker::initWithTargetAndPos(CCNode* target, CCPoint pos) {
    if (!CCControl::init() || !target) {
        return false;
    }
    setTouchEnabled(true);
    m_background = CCControlUtils::addSpriteToTargetWithPosAndAnchor("colourPickerBackground.png", target,
                                                                     pos, ccp(0, 0));
    m_overlay =
        CCControlUtils::addSpriteToTargetWithPosAndAnchor("colourPickerOverlay.png", target, pos, ccp(0, 0));
    m_shadow =
        CCControlUtils::addSpriteToTargetWithPosAndAnchor("colourPickerShadow.png", target, pos, ccp(0, 0));
    m_slider =
        CCControlUtils::addSpriteToTargetWithPosAndAnchor("colourPicker.png", target, pos, ccp(0.5f, 0.5f));
    if (!m_background || !m_overlay || !m_shadow || !m_slider) {
        // Nothing has been retained at this point. Left set, the pointers would make the
        // destructor release references this object does not hold.
        m_background = m_overlay = m_shadow = m_slider = nullptr;
        return false;
    }
    // Held as well as the batch node holds them: a script can hand this part to another picker and
    // let the one whose batch node draws them go.
    for (CCSprite* sprite : {m_background, m_overlay, m_shadow, m_slider}) {
        sprite->retain();
    }
    m_startPos = pos;
    m_boxPos = 35;
    // The box side is half the background's width, cut to a whole number: a width of 141 gives 70.
    m_boxSize = static_cast<int>(m_background->getContentSize().width / 2);
    return true;
}

void CCControlSaturationBrightnessPicker::updateWithHSV(HSV hsv) {
    if (!m_background) {
        return;
    }
    HSV pure = hsv;
    // Full saturation and value leave the bare hue as the tint. The dragger and the stored values
    // are not touched.
    pure.s = 1;
    pure.v = 1;
    m_background->setColor(CCControlUtils::colourFromRGBA(CCControlUtils::RGBfromHSV(pure)));
}

void CCControlSaturationBrightnessPicker::updateDraggerWithHSV(HSV hsv) {
    // With a start of 0, a box offset of 35 and a side of 70, saturation 0.25 and value 0.5 give
    // the point (87.5, 70). Reading that point back yields the same two values.
    const CCPoint position(static_cast<float>(m_startPos.x + m_boxPos + m_boxSize * (1 - hsv.s)),
                           static_cast<float>(m_startPos.y + m_boxPos + m_boxSize * hsv.v));
    updateSliderPosition(position);
}

void CCControlSaturationBrightnessPicker::updateSliderPosition(CCPoint location) {
    // A side of zero would make the divisions below meaningless.
    if (!m_background || !m_slider || m_boxSize <= 0) {
        return;
    }
    const CCPoint centre = backgroundCentre();
    const float dx = location.x - centre.x;
    const float dy = location.y - centre.y;
    const float limit = m_background->boundingBox().size.width * 0.5f;
    // The dragger stays on the disc; the values saturate at the picking box's edges.
    if (std::sqrt(dx * dx + dy * dy) > limit) {
        const float angle = std::atan2(dy, dx);
        location = ccp(centre.x + limit * std::cos(angle), centre.y + limit * std::sin(angle));
    }
    m_slider->setPosition(location);

    const float left = m_startPos.x + m_boxPos;
    const float bottom = m_startPos.y + m_boxPos;
    // The right limit is one unit short of the edge, so with a side of 70 the saturation goes no
    // lower than 1/70, while brightness spans the full 0 to 1.
    const float x = std::min(std::max(location.x, left), left + m_boxSize - 1);
    const float y = std::min(std::max(location.y, bottom), bottom + m_boxSize);
    m_saturation = 1.0f - std::fabs((left - x) / m_boxSize);
    m_brightness = std::fabs((bottom - y) / m_boxSize);
}

bool CCControlSaturationBrightnessPicker::checkSliderPosition(CCPoint location) {
    if (!m_background) {
        return false;
    }
    const CCPoint centre = backgroundCentre();
    const float dx = location.x - centre.x;
    const float dy = location.y - centre.y;
    if (std::sqrt(dx * dx + dy * dy) <= m_background->boundingBox().size.width * 0.5f) {
        updateSliderPosition(location);
        // Sent after the update because the listener reads the saturation and brightness back from
        // this part.
        sendActionsForControlEvents(CCControlEventValueChanged);
        return true;
    }
    return false;
}

} // namespace extension
} // namespace engine
