#ifndef EXTENSIONS_CONTROLS_CCCONTROLPOTENTIOMETER_H
#define EXTENSIONS_CONTROLS_CCCONTROLPOTENTIOMETER_H

#include "extensions/controls/CCControl.h"

namespace engine {

class CCProgressTimer;
class CCSprite;

namespace extension {

// A rotary knob: the value turns with the angle the finger sweeps around the centre.
class CCControlPotentiometer : public CCControl {
public:
    CCControlPotentiometer() = default;
    ~CCControlPotentiometer() override;

    static CCControlPotentiometer* create(const char* backgroundFile, const char* progressFile,
                                          const char* thumbFile);
    bool initWithTrackSprite_ProgressTimer_ThumbSprite(CCSprite* trackSprite, CCProgressTimer* progressTimer,
                                                       CCSprite* thumbSprite);

    virtual CCSprite* getThumbSprite() const { return m_pThumbSprite; }
    virtual void setThumbSprite(CCSprite* sprite);
    virtual CCProgressTimer* getProgressTimer() const { return m_pProgressTimer; }
    virtual void setProgressTimer(CCProgressTimer* timer);
    virtual CCPoint getPreviousLocation() const { return m_tPreviousLocation; }
    virtual void setPreviousLocation(CCPoint location) { m_tPreviousLocation = location; }

    void setValue(float value);
    float getValue() const { return m_fValue; }
    void setMinimumValue(float minimumValue);
    float getMinimumValue() const { return m_fMinimumValue; }
    void setMaximumValue(float maximumValue);
    float getMaximumValue() const { return m_fMaximumValue; }

    void setEnabled(bool enabled) override;
    bool isTouchInside(CCTouch* touch) override;
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;

    float distanceBetweenPointAndPoint(CCPoint point1, CCPoint point2);
    // Angle from the second line to the first, both measured from the +y axis.
    float angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(CCPoint beginLineA,
                                                                             CCPoint endLineA,
                                                                             CCPoint beginLineB,
                                                                             CCPoint endLineB);

    void potentiometerBegan(CCPoint location);
    void potentiometerMoved(CCPoint location);
    void potentiometerEnded(CCPoint location);

private:
    // Where the knob turns around: the progress timer's position.
    CCPoint centre() const;

    CCSprite* m_pThumbSprite = nullptr;
    CCProgressTimer* m_pProgressTimer = nullptr;
    CCPoint m_tPreviousLocation;
    float m_fValue = 0;
    float m_fMinimumValue = 0;
    // The range init gives, so that a knob made without it has one too.
    float m_fMaximumValue = 1;
};

} // namespace extension
} // namespace engine

#endif
