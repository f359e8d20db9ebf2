#ifndef ENGINE_SPRITE_NODES_CCANIMATION_H
#define ENGINE_SPRITE_NODES_CCANIMATION_H

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

namespace engine {

class CCArray;
class CCDictionary;
class CCSpriteFrame;
class CCTexture2D;

// One step of an animation: a sprite frame shown for a number of delay units, with optional data posted
// when it is shown.
class CCAnimationFrame : public CCObject {
public:
    CCAnimationFrame() = default;
    ~CCAnimationFrame() override;

    // Always true.
    bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo);

    // A new frame (not autoreleased) on a copy of the sprite frame and of the user info.
    CCObject* copyWithZone(CCZone* pZone) override;

    virtual CCSpriteFrame* getSpriteFrame() { return m_pSpriteFrame; }
    virtual void setSpriteFrame(CCSpriteFrame* spriteFrame);
    virtual float getDelayUnits() { return m_fDelayUnits; }
    virtual void setDelayUnits(float delayUnits) { m_fDelayUnits = delayUnits; }
    virtual CCDictionary* getUserInfo() { return m_pUserInfo; }
    virtual void setUserInfo(CCDictionary* userInfo);

protected:
    CCSpriteFrame* m_pSpriteFrame = nullptr;
    float m_fDelayUnits = 0.0f;
    CCDictionary* m_pUserInfo = nullptr;
};

// Animation frames in play order, a delay per unit in seconds, a loop count and whether the sprite gets its
// original frame back when the animation ends.
class CCAnimation : public CCObject {
public:
    CCAnimation() = default;
    ~CCAnimation() override;

    // No frames, delay 0, plays once.
    static CCAnimation* create();
    // One frame of one unit per sprite frame (a null array gives no frames); plays once.
    static CCAnimation* createWithSpriteFrames(CCArray* arrayOfSpriteFrameNames, float delay = 0.0f);
    // The given CCAnimationFrame objects, shared, in a new array.
    static CCAnimation* create(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops);

    bool init();
    bool initWithSpriteFrames(CCArray* pFrames, float delay = 0.0f);
    bool initWithAnimationFrames(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops);

    // Each adds a frame of one unit.
    void addSpriteFrame(CCSpriteFrame* pFrame);
    // The whole image; nothing when it does not load.
    void addSpriteFrameWithFileName(const char* pszFileName);
    // Rect in points.
    void addSpriteFrameWithTexture(CCTexture2D* pobTexture, const CCRect& rect);

    // A new animation (not autoreleased) sharing the animation frames.
    CCObject* copyWithZone(CCZone* pZone) override;

    virtual float getTotalDelayUnits() { return m_fTotalDelayUnits; }
    virtual float getDelayPerUnit() { return m_fDelayPerUnit; }
    virtual void setDelayPerUnit(float delayPerUnit) { m_fDelayPerUnit = delayPerUnit; }
    // Seconds of one loop.
    virtual float getDuration() { return m_fTotalDelayUnits * m_fDelayPerUnit; }
    virtual CCArray* getFrames() { return m_pFrames; }
    virtual void setFrames(CCArray* frames);
    virtual bool getRestoreOriginalFrame() { return m_bRestoreOriginalFrame; }
    virtual void setRestoreOriginalFrame(bool restore) { m_bRestoreOriginalFrame = restore; }
    virtual unsigned int getLoops() { return m_uLoops; }
    virtual void setLoops(unsigned int loops) { m_uLoops = loops; }

protected:
    float m_fTotalDelayUnits = 0.0f;
    float m_fDelayPerUnit = 0.0f;
    CCArray* m_pFrames = nullptr;
    bool m_bRestoreOriginalFrame = false;
    unsigned int m_uLoops = 0;
};

} // namespace engine

#endif
