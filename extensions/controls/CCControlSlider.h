/*
 * Declares a control that keeps a value inside a range and lets a thumb on a track change it. The
 * touch handlers hand a track position to sliderBegan, sliderMoved and sliderEnded, which set the
 * value through valueForLocation. Two ranges are at work: the full one scales the track, and the
 * allowed one limits what a touch can reach.
 */
#ifndef EXTENSIONS_CONTROLS_CCCONTROLSLIDER_H
#define EXTENSIONS_CONTROLS_CCCONTROLSLIDER_H

#include "extensions/controls/CCControl.h"

namespace engine {

class CCSprite;

namespace extension {

// A horizontal slider: a track, a progress sprite as wide as the value and a thumb to drag.
class CCControlSlider : public CCControl {
public:
    CCControlSlider() = default;
    ~CCControlSlider() override;

    static CCControlSlider* create(const char* bgFile, const char* progressFile, const char* thumbFile);
    static CCControlSlider* create(CCSprite* backgroundSprite, CCSprite* progressSprite,
                                   CCSprite* thumbSprite);

    virtual float getValue() const { return m_value; }
    virtual void setValue(float value);
    virtual float getMinimumValue() const { return m_minimumValue; }
    // Also resets the allowed minimum, so a narrower allowed range has to be set after this call.
    virtual void setMinimumValue(float value);
    virtual float getMaximumValue() const { return m_maximumValue; }
    virtual void setMaximumValue(float value);
    virtual float getMinimumAllowedValue() const { return m_minimumAllowedValue; }
    // Takes effect at the next touch; the current value is not clamped again.
    virtual void setMinimumAllowedValue(float value) { m_minimumAllowedValue = value; }
    virtual float getMaximumAllowedValue() const { return m_maximumAllowedValue; }
    virtual void setMaximumAllowedValue(float value) { m_maximumAllowedValue = value; }
    virtual CCSprite* getThumbSprite() const { return m_thumbSprite; }
    // Changes only the held reference; adding the sprite as a child is done in initWithSprites.
    virtual void setThumbSprite(CCSprite* sprite);
    virtual CCSprite* getProgressSprite() const { return m_progressSprite; }
    virtual void setProgressSprite(CCSprite* sprite);
    virtual CCSprite* getBackgroundSprite() const { return m_backgroundSprite; }
    virtual void setBackgroundSprite(CCSprite* sprite);
    virtual bool initWithSprites(CCSprite* backgroundSprite, CCSprite* progressSprite, CCSprite* thumbSprite);

    void setEnabled(bool enabled) override;
    bool isTouchInside(CCTouch* touch) override;
    // Moves the thumb and crops the progress sprite to match m_value; does nothing until all three
    // sprites are set.
    void needsLayout() override;
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;

    // The touch in the slider's space, x kept on the track.
    CCPoint locationFromTouch(CCTouch* touch);

protected:
    float valueForLocation(CCPoint location);
    void sliderBegan(CCPoint location);
    void sliderMoved(CCPoint location);
    void sliderEnded(CCPoint location);

private:
    float m_value = 0;
    float m_minimumValue = 0;
    // The range init gives, so that a slider made without it has one too.
    float m_maximumValue = 1;
    float m_minimumAllowedValue = 0;
    float m_maximumAllowedValue = 1;
    CCSprite* m_thumbSprite = nullptr;
    CCSprite* m_progressSprite = nullptr;
    CCSprite* m_backgroundSprite = nullptr;
};

} // namespace extension
} // namespace engine

#endif
