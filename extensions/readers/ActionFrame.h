#ifndef EXTENSIONS_READERS_ACTIONFRAME_H
#define EXTENSIONS_READERS_ACTIONFRAME_H

#include <algorithm>
#include <vector>

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "ccTypes.h"

namespace engine {

class CCActionInterval;

namespace extension {

enum FrameType {
    kKeyframeMove = 0,
    kKeyframeScale,
    kKeyframeRotate,
    kKeyframeTint,
    kKeyframeFade,
    kKeyframeMax
};

// One key frame of a timeline property. The easing belongs to the segment that ends at this frame.
class ActionFrame : public CCObject {
public:
    ActionFrame() = default;

    void setFrameIndex(int index) { m_frameIndex = index; }
    int getFrameIndex() const { return m_frameIndex; }
    void setFrameType(int type) { m_frameType = type; }
    int getFrameType() const { return m_frameType; }
    void setEasingType(int type) { m_easingType = type; }
    int getEasingType() const { return m_easingType; }

    // The action that brings a node to this frame's value in the duration; null in the base.
    virtual CCActionInterval* getAction(float duration);
    // The same, starting from a source frame of the same property.
    virtual CCActionInterval* getAction(float duration, ActionFrame* srcFrame);
    virtual void setEasingParameters(const std::vector<float>& parameters);
    const std::vector<float>& getEasingParameters() const { return m_easingParameters; }
    // The action inside the ease of this frame's easing type; null stays null.
    virtual CCActionInterval* wrapWithEasing(CCActionInterval* action);

protected:
    int m_frameType = 0;
    int m_frameIndex = 0;
    int m_easingType = 0;
    std::vector<float> m_easingParameters;
};

class ActionMoveFrame : public ActionFrame {
public:
    ActionMoveFrame() { m_frameType = kKeyframeMove; }
    void setPosition(const CCPoint& position) { m_position = position; }
    const CCPoint& getPosition() const { return m_position; }
    using ActionFrame::getAction;
    CCActionInterval* getAction(float duration) override;

private:
    CCPoint m_position;
};

class ActionScaleFrame : public ActionFrame {
public:
    ActionScaleFrame() { m_frameType = kKeyframeScale; }
    void setScaleX(float scale) { m_scaleX = scale; }
    float getScaleX() const { return m_scaleX; }
    void setScaleY(float scale) { m_scaleY = scale; }
    float getScaleY() const { return m_scaleY; }
    using ActionFrame::getAction;
    CCActionInterval* getAction(float duration) override;

private:
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};

class ActionRotationFrame : public ActionFrame {
public:
    ActionRotationFrame() { m_frameType = kKeyframeRotate; }
    void setRotation(float degrees) { m_rotation = degrees; }
    float getRotation() const { return m_rotation; }
    CCActionInterval* getAction(float duration) override;
    // A rotate-by of the difference, so that 30 then 390 turns a whole circle.
    CCActionInterval* getAction(float duration, ActionFrame* srcFrame) override;

private:
    float m_rotation = 0.0f;
};

class ActionFadeFrame : public ActionFrame {
public:
    ActionFadeFrame() { m_frameType = kKeyframeFade; }
    // Held to 0-255, the range a fade reaches.
    void setOpacity(int opacity) { m_opacity = std::min(255, std::max(0, opacity)); }
    int getOpacity() const { return m_opacity; }
    using ActionFrame::getAction;
    CCActionInterval* getAction(float duration) override;

private:
    int m_opacity = 255;
};

class ActionTintFrame : public ActionFrame {
public:
    ActionTintFrame() { m_frameType = kKeyframeTint; }
    void setColor(const ccColor3B& color) { m_color = color; }
    const ccColor3B& getColor() const { return m_color; }
    using ActionFrame::getAction;
    CCActionInterval* getAction(float duration) override;

private:
    ccColor3B m_color = ccWHITE;
};

} // namespace extension
} // namespace engine

#endif
