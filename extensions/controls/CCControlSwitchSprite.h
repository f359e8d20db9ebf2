/*
 * Declares the state behind a switch's sliding strip and the hooks that move and draw it. The
 * strip's position lives in one float, which an owner sets directly or a CCActionTween drives
 * through updateTweenAction. The on and off positions are the two ends that float runs between.
 * The mask texture and the two shader locations are plain stored values with accessors, and the
 * images and labels are replaced through setters.
 */
#ifndef EXTENSIONS_CONTROLS_CCCONTROLSWITCHSPRITE_H
#define EXTENSIONS_CONTROLS_CCCONTROLSWITCHSPRITE_H

#include "actions/CCActionTween.h"
#include "sprite_nodes/CCSprite.h"

namespace engine {

class CCLabelTTF;

namespace extension {

// The sliding strip of a switch: the on and off images side by side with the thumb between them,
// rendered into a texture of the mask's size and drawn through the mask's alpha.
class CCControlSwitchSprite : public CCSprite, public CCActionTweenDelegate {
public:
    CCControlSwitchSprite() = default;
    ~CCControlSwitchSprite() override;

    bool initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                            CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel);
    void draw() override;
    void needsLayout();
    // CCActionTween calls this on its target at each step, with the interpolated value and the key
    // the action was created with.
    void updateTweenAction(float value, const char* key) override;

    // Kept between the off and the on position.
    virtual void setSliderXPosition(float sliderXPosition);
    float getSliderXPosition() const { return m_sliderXPosition; }
    virtual float getOnPosition() const { return m_onPosition; }
    // Only stores the end point: the current slider position is neither moved nor limited again
    // here, so set the slider position afterwards if it has to follow.
    virtual void setOnPosition(float value) { m_onPosition = value; }
    virtual float getOffPosition() const { return m_offPosition; }
    virtual void setOffPosition(float value) { m_offPosition = value; }
    virtual CCTexture2D* getMaskTexture() const { return m_maskTexture; }
    virtual void setMaskTexture(CCTexture2D* texture);
    virtual GLint getTextureLocation() const { return m_textureLocation; }
    virtual void setTextureLocation(GLint location) { m_textureLocation = location; }
    virtual GLint getMaskLocation() const { return m_maskLocation; }
    virtual void setMaskLocation(GLint location) { m_maskLocation = location; }
    virtual CCSprite* getOnSprite() const { return m_onSprite; }
    virtual void setOnSprite(CCSprite* sprite);
    virtual CCSprite* getOffSprite() const { return m_offSprite; }
    virtual void setOffSprite(CCSprite* sprite);
    virtual CCSprite* getThumbSprite() const { return m_thumbSprite; }
    virtual void setThumbSprite(CCSprite* sprite);
    virtual CCLabelTTF* getOnLabel() const { return m_onLabel; }
    virtual void setOnLabel(CCLabelTTF* label);
    virtual CCLabelTTF* getOffLabel() const { return m_offLabel; }
    virtual void setOffLabel(CCLabelTTF* label);

private:
    float m_sliderXPosition = 0;
    // Both ends start at 0, so there is no travel between them until they are set.
    float m_onPosition = 0;
    float m_offPosition = 0;
    CCTexture2D* m_maskTexture = nullptr;
    // -1 is what OpenGL returns for a uniform that does not exist, so it marks both locations as
    // not yet looked up.
    GLint m_textureLocation = -1;
    GLint m_maskLocation = -1;
    // The getters hand these pointers out as they are, so callers get null until a sprite or label
    // has been set.
    CCSprite* m_onSprite = nullptr;
    CCSprite* m_offSprite = nullptr;
    CCSprite* m_thumbSprite = nullptr;
    CCLabelTTF* m_onLabel = nullptr;
    CCLabelTTF* m_offLabel = nullptr;
};

} // namespace extension
} // namespace engine

#endif
