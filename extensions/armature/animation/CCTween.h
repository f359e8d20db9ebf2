#ifndef EXTENSIONS_ARMATURE_ANIMATION_CCTWEEN_H
#define EXTENSIONS_ARMATURE_ANIMATION_CCTWEEN_H

#include "armature/animation/CCProcessBase.h"
#include "armature/datas/CCDatas.h"
#include "cocoa/CCWeakPtr.h"

namespace engine {
namespace extension {

class CCBone;
class CCArmatureAnimation;

// Plays one bone's frames of a movement: finds the key frames around the current time, raises the frame
// events it passes, applies key frames' side effects and writes interpolated values into the bone's
// tween values.
class CCTween : public CCProcessBase {
public:
    static CCTween* create(CCBone* bone);
    CCTween();
    ~CCTween() override;

    virtual bool init(CCBone* bone);
    using CCProcessBase::play;
    virtual void play(CCMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                      int tweenEasing);
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    // A tween whose bone is gone plays nothing.
    void update(float dt) override;

    virtual CCMovementBoneData* getMovementBoneData() { return m_pMovementBoneData; }
    // Held: the animation data it belongs to may be replaced or released while the tween plays it.
    virtual void setMovementBoneData(CCMovementBoneData* data);
    CCArmatureAnimation* getAnimation() const { return m_pAnimation; }
    void setAnimation(CCArmatureAnimation* animation) { m_pAnimation = animation; }

protected:
    void updateHandler() override;
    // The eased position inside the current segment, searching the segment again when needed.
    virtual float advanceFrames(float percent);
    virtual void setSegment(CCFrameData* from, CCFrameData* to, bool limit);
    virtual CCFrameData* applyPercent(float percent, CCFrameData* target = nullptr);
    virtual void applyColorPercent(float percent, CCFrameData* target);
    virtual void enterKeyFrame(CCFrameData* frame);
    void resetSegment();
    void completeAt(float& percent);

    CCMovementBoneData* m_pMovementBoneData = nullptr;
    CCFrameData* m_pTweenData = nullptr;
    CCFrameData* m_pFrom = nullptr;
    CCFrameData* m_pBetween = nullptr;
    CCWeakPtr<CCBone> m_pBone;
    int m_eFrameTweenEasing = 0;
    int m_iBetweenDuration = 0;
    int m_iTotalDuration = 0;
    int m_iFromIndex = 0;
    int m_iToIndex = 0;
    CCWeakPtr<CCArmatureAnimation> m_pAnimation;
    bool m_bPassLastFrame = false;
};

} // namespace extension
} // namespace engine

#endif
