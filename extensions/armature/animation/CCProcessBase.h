#ifndef EXTENSIONS_ARMATURE_ANIMATION_CCPROCESSBASE_H
#define EXTENSIONS_ARMATURE_ANIMATION_CCPROCESSBASE_H

#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

// Loop states; the code compares them, so their order matters.
enum CCAnimationLoopType {
    LOOP_TYPE_SINGLE_FRAME = -4,
    LOOP_TYPE_ONCE = -3,
    LOOP_TYPE_TO_LOOP = -2,
    LOOP_TYPE_TO_LOOP_BACK = -1,
    LOOP_TYPE_LOOP = 0,
    LOOP_TYPE_LOOP_BACK = 1,
    LOOP_TYPE_ENDED = 2,
};

// Seconds per frame of the armature clock.
constexpr float kArmatureFrameInterval = 0.016666668f;

// The frame clock of the animation player and of every bone's tween: seconds to fractional frames at 60
// frames a second, scaled by a speed factor; updateHandler runs whenever the position advances.
class CCProcessBase : public CCObject {
public:
    CCProcessBase() = default;
    ~CCProcessBase() override = default;

    void update(float dt) override;
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    virtual int computeFrameIndex();
    virtual void gotoFrame(int frameIndex);
    virtual void updateHandler() {}

    virtual float getProcessScale() { return m_fProcessScale; }
    virtual void setProcessScale(float scale) { m_fProcessScale = scale; }
    virtual bool isPause() { return m_bPause; }
    virtual void setIsPause(bool pause) { m_bPause = pause; }
    virtual bool isComplete() { return m_bComplete; }
    virtual void setIsComplete(bool complete) { m_bComplete = complete; }
    virtual bool isPlaying() { return m_bPlaying; }
    virtual void setIsPlaying(bool playing) { m_bPlaying = playing; }
    virtual float getCurrentPercent() { return m_fCurrentPercent; }
    virtual void setCurrentPercent(float percent) { m_fCurrentPercent = percent; }
    virtual int getRawDuration() { return m_iRawDuration; }
    virtual void setRawDuration(int duration) { m_iRawDuration = duration; }
    virtual int getLoopType() { return m_eLoopType; }
    virtual void setLoopType(int loopType) { m_eLoopType = loopType; }
    virtual int getTweenEasing() { return m_eTweenEasing; }
    virtual void setTweenEasing(int easing) { m_eTweenEasing = easing; }

    int getCurrentFrameIndex() const { return m_iCurFrameIndex; }

protected:
    float m_fProcessScale = 1.0f;
    bool m_bPause = true;
    bool m_bComplete = true;
    bool m_bPlaying = false;
    float m_fCurrentPercent = 0.0f;
    int m_iRawDuration = 0;
    int m_eLoopType = LOOP_TYPE_LOOP_BACK;
    int m_eTweenEasing = 0;
    int m_iDurationTween = 0;
    float m_fCurrentFrame = 0.0f;
    int m_iCurFrameIndex = 0;
    int m_iNextFrameIndex = 0;
    float m_fAnimationInternal = kArmatureFrameInterval;
};

} // namespace extension
} // namespace engine

#endif
