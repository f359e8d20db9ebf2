#ifndef EXTENSIONS_CONTROLS_CCCONTROLPICKERPART_H
#define EXTENSIONS_CONTROLS_CCCONTROLPICKERPART_H

#include "extensions/controls/CCControl.h"

namespace engine {

class CCSprite;

namespace extension {

// What the colour picker's two parts share: a dragger sprite that dims while disabled, and touches that
// are taken only where the part's own shape says so.
class CCControlPickerPart : public CCControl {
public:
    virtual CCSprite* getBackground() const = 0;
    virtual CCSprite* getSlider() const = 0;
    // The lower-left corner of the part's images on their target.
    virtual CCPoint getStartPos() const { return m_startPos; }

    void setEnabled(bool enabled) override;
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;

protected:
    // Takes the location (in node space) and reports whether it lay on the part.
    virtual bool checkSliderPosition(CCPoint location) = 0;
    // The middle of the background image; the start position while there is none.
    CCPoint backgroundCentre() const;

    CCPoint m_startPos;
};

} // namespace extension
} // namespace engine

#endif
