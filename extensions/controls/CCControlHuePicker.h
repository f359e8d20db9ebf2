#ifndef EXTENSIONS_CONTROLS_CCCONTROLHUEPICKER_H
#define EXTENSIONS_CONTROLS_CCCONTROLHUEPICKER_H

#include "extensions/controls/CCControlPickerPart.h"

namespace engine {

class CCSprite;

namespace extension {

// The colour picker's hue ring: a dragger that runs round the ring image and picks the hue from its
// angle. Its sprites live on the target node it is given, not under itself.
class CCControlHuePicker : public CCControlPickerPart {
public:
    CCControlHuePicker() = default;
    ~CCControlHuePicker() override;

    virtual float getHue() const { return m_hue; }
    virtual void setHue(float hueValue);
    virtual float getHuePercentage() const { return m_huePercentage; }
    virtual void setHuePercentage(float hueValueInPercent);
    CCSprite* getBackground() const override { return m_background; }
    virtual void setBackground(CCSprite* sprite);
    CCSprite* getSlider() const override { return m_slider; }
    virtual void setSlider(CCSprite* sprite);
    // Places the ring with its lower-left corner at pos on target.
    virtual bool initWithTargetAndPos(CCNode* target, CCPoint pos);

protected:
    void updateSliderPosition(CCPoint location);
    // Takes the location when it lies on the ring's band.
    bool checkSliderPosition(CCPoint location) override;

private:
    float m_hue = 0;
    float m_huePercentage = 0;
    CCSprite* m_background = nullptr;
    CCSprite* m_slider = nullptr;
};

} // namespace extension
} // namespace engine

#endif
