#ifndef EXTENSIONS_CONTROLS_CCCONTROLSATURATIONBRIGHTNESSPICKER_H
#define EXTENSIONS_CONTROLS_CCCONTROLSATURATIONBRIGHTNESSPICKER_H

#include "extensions/controls/CCControlPickerPart.h"
#include "extensions/controls/CCControlUtils.h"

namespace engine {

class CCSprite;

namespace extension {

// The colour picker's inner disc: a dragger whose place in the picking box gives saturation (left to
// right, full to none) and brightness (bottom to top). Its sprites are drawn by the target node.
class CCControlSaturationBrightnessPicker : public CCControlPickerPart {
public:
    CCControlSaturationBrightnessPicker() = default;
    ~CCControlSaturationBrightnessPicker() override;

    virtual float getSaturation() const { return m_saturation; }
    virtual float getBrightness() const { return m_brightness; }
    CCSprite* getBackground() const override { return m_background; }
    virtual CCSprite* getOverlay() const { return m_overlay; }
    virtual CCSprite* getShadow() const { return m_shadow; }
    CCSprite* getSlider() const override { return m_slider; }
    // Places the disc with its lower-left corner at pos on target.
    virtual bool initWithTargetAndPos(CCNode* target, CCPoint pos);
    // Tints the disc with the fully saturated, full-value colour of the hue.
    virtual void updateWithHSV(HSV hsv);
    virtual void updateDraggerWithHSV(HSV hsv);

protected:
    void updateSliderPosition(CCPoint location);
    // Takes the location when it lies on the disc.
    bool checkSliderPosition(CCPoint location) override;

private:
    float m_saturation = 0;
    float m_brightness = 0;
    CCSprite* m_background = nullptr;
    CCSprite* m_overlay = nullptr;
    CCSprite* m_shadow = nullptr;
    CCSprite* m_slider = nullptr;
    int m_boxPos = 0;
    int m_boxSize = 0;
};

} // namespace extension
} // namespace engine

#endif
