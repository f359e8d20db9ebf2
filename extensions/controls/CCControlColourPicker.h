#ifndef EXTENSIONS_CONTROLS_CCCONTROLCOLOURPICKER_H
#define EXTENSIONS_CONTROLS_CCCONTROLCOLOURPICKER_H

#include "extensions/controls/CCControl.h"
#include "extensions/controls/CCControlUtils.h"

namespace engine {

class CCSprite;

namespace extension {

class CCControlHuePicker;
class CCControlSaturationBrightnessPicker;

// A colour chooser: a hue ring around a saturation/brightness disc on a panel, all drawn from one
// sprite sheet by one batch node. The chosen colour is the layer colour; each change sends
// value-changed.
class CCControlColourPicker : public CCControl {
public:
    CCControlColourPicker() = default;
    ~CCControlColourPicker() override;

    static CCControlColourPicker* create();

    virtual CCControlSaturationBrightnessPicker* getcolourPicker() const { return m_colourPicker; }
    virtual void setcolourPicker(CCControlSaturationBrightnessPicker* picker);
    virtual CCControlHuePicker* getHuePicker() const { return m_huePicker; }
    virtual void setHuePicker(CCControlHuePicker* picker);
    virtual CCSprite* getBackground() const { return m_background; }
    virtual void setBackground(CCSprite* sprite);

    bool init() override;
    void setColor(const ccColor3B& colour) override;
    void setEnabled(bool enabled) override;
    // The parts claim the touches, never the picker itself.
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;

    void hueSliderValueChanged(CCObject* sender, CCControlEvent controlEvent);
    void colourSliderValueChanged(CCObject* sender, CCControlEvent controlEvent);

    // The chosen colour as hue, saturation and value.
    HSV getHSV() const { return m_hsv; }

protected:
    void updateControlPicker();
    void updateHueAndControlPicker();

private:
    void showColour();

    HSV m_hsv;
    CCControlSaturationBrightnessPicker* m_colourPicker = nullptr;
    CCControlHuePicker* m_huePicker = nullptr;
    CCSprite* m_background = nullptr;
};

} // namespace extension
} // namespace engine

#endif
