#ifndef EXTENSIONS_NODE_GRAPH_CCBANIMATIONACTIONS_H
#define EXTENSIONS_NODE_GRAPH_CCBANIMATIONACTIONS_H

#include <string>

#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"

namespace engine {

class CCSpriteFrame;

namespace extension {

// Shows a sprite frame on a sprite target.
class CCBSetSpriteFrame : public CCActionInstant {
public:
    CCBSetSpriteFrame() = default;
    ~CCBSetSpriteFrame() override;

    static CCBSetSpriteFrame* create(CCSpriteFrame* pSpriteFrame);
    bool initWithSpriteFrame(CCSpriteFrame* pSpriteFrame);

    CCObject* copyWithZone(CCZone* pZone) override;
    // A null frame or a target that is not a sprite changes nothing.
    void update(float time) override;

private:
    CCSpriteFrame* m_pSpriteFrame = nullptr;
};

// Plays a sound once through the audio facade. Pitch, pan and gain are kept but not applied.
class CCBSoundEffect : public CCActionInstant {
public:
    CCBSoundEffect() = default;

    static CCBSoundEffect* create(const char* file, float pitch, float pan, float gain);
    bool initWithSoundFile(const std::string& file, float pitch, float pan, float gain);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

    const std::string& getSoundFile() const { return m_soundFile; }
    float getPitch() const { return m_pitch; }
    float getPan() const { return m_pan; }
    float getGain() const { return m_gain; }

private:
    std::string m_soundFile;
    float m_pitch = 1.0f;
    float m_pan = 0.0f;
    float m_gain = 1.0f;
};

// Turns to an absolute angle by the plain difference, never the shortest way round. Axis 0 is the
// rotation, 1 the X rotation, 2 the Y rotation.
class CCBRotateAxisTo : public CCActionInterval {
public:
    bool initWithDuration(float fDuration, float fAngle);

    void startWithTarget(CCNode* pNode) override;
    void update(float time) override;

protected:
    explicit CCBRotateAxisTo(int axis) : m_axis(axis) {}
    float currentAngle() const;
    void setAngle(float angle);

    int m_axis;
    float m_fStartAngle = 0.0f;
    float m_fDstAngle = 0.0f;
    float m_fDiffAngle = 0.0f;
};

class CCBRotateTo : public CCBRotateAxisTo {
public:
    CCBRotateTo() : CCBRotateAxisTo(0) {}
    static CCBRotateTo* create(float fDuration, float fAngle);
    CCObject* copyWithZone(CCZone* pZone) override;
};

class CCBRotateXTo : public CCBRotateAxisTo {
public:
    CCBRotateXTo() : CCBRotateAxisTo(1) {}
    static CCBRotateXTo* create(float fDuration, float fAngle);
    CCObject* copyWithZone(CCZone* pZone) override;
};

class CCBRotateYTo : public CCBRotateAxisTo {
public:
    CCBRotateYTo() : CCBRotateAxisTo(2) {}
    static CCBRotateYTo* create(float fDuration, float fAngle);
    CCObject* copyWithZone(CCZone* pZone) override;
};

// Puts the inner action at its end from the first step and holds it there for the whole duration.
class CCBEaseInstant : public CCActionEase {
public:
    static CCBEaseInstant* create(CCActionInterval* pAction);
    void update(float dt) override;
};

} // namespace extension
} // namespace engine

#endif
