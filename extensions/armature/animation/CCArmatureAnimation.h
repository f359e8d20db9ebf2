#ifndef EXTENSIONS_ARMATURE_ANIMATION_CCARMATUREANIMATION_H
#define EXTENSIONS_ARMATURE_ANIMATION_CCARMATUREANIMATION_H

#include <deque>
#include <string>
#include <vector>

#include "armature/animation/CCProcessBase.h"
#include "armature/datas/CCDatas.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCWeakPtr.h"

namespace engine {
namespace extension {

class CCArmature;
class CCBone;

enum CCMovementEventKind {
    MOVEMENT_START = 0,
    MOVEMENT_COMPLETE = 1,
    MOVEMENT_LOOP_COMPLETE = 2,
};

typedef void (CCObject::*SEL_MovementEventCallFunc)(CCArmature*, CCMovementEventKind, const char*);
typedef void (CCObject::*SEL_FrameEventCallFunc)(CCBone*, const char*, int, int);
#define movementEvent_selector(_SELECTOR) (::engine::extension::SEL_MovementEventCallFunc)(&_SELECTOR)
#define frameEvent_selector(_SELECTOR) (::engine::extension::SEL_FrameEventCallFunc)(&_SELECTOR)

// The armature's player: starts a movement on all bones at once, knows when it starts, loops and
// completes, plays lists of movements, and reports frame and movement events after each update.
class CCArmatureAnimation : public CCProcessBase {
public:
    static CCArmatureAnimation* create(CCArmature* armature);
    CCArmatureAnimation();
    ~CCArmatureAnimation() override;

    virtual bool init(CCArmature* armature);

    virtual void setPlaybackScale(float scale) { setSpeedScale(scale); }
    virtual float getPlaybackScale() { return getSpeedScale(); }
    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale() const { return m_fSpeedScale; }
    // Kept for callers of the old interface: the clock runs at a fixed rate.
    virtual void setFrameInterval(float) {}

    using CCProcessBase::play;
    // -1 (10000 for the easing) takes the movement's value.
    virtual void play(const char* movementName, int durationTo = -1, int durationTween = -1, int loop = -1,
                      int tweenEasing = 10000);
    virtual void playAtIndex(int index, int durationTo = -1, int durationTween = -1, int loop = -1,
                             int tweenEasing = 10000) {
        playWithIndex(index, durationTo, durationTween, loop, tweenEasing);
    }
    virtual void playWithIndex(int index, int durationTo = -1, int durationTween = -1, int loop = -1,
                               int tweenEasing = 10000);
    virtual void playMovementNames(const std::vector<std::string>& names, int durationTo = -1,
                                   bool loop = true);
    virtual void playMovementIndexes(const std::vector<int>& indexes, int durationTo = -1, bool loop = true);
    virtual void playMovementNameArray(CCArray* names, int durationTo = -1, bool loop = true);
    virtual void playMovementIndexArray(CCArray* indexes, int durationTo = -1, bool loop = true);
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    virtual CCObject* getUserObject() { return m_pUserObject; }
    virtual void setUserObject(CCObject* object);
    // Keeps the objects behind script-side callbacks alive as long as the player (retained; the previous
    // holder is released). The player never reads it: unlike the user object, scripts cannot replace it.
    void setScriptDelegates(CCObject* holder);
    CCObject* getScriptDelegates() { return m_pScriptDelegates; }
    virtual CCAnimationData* getAnimationData() { return m_pAnimationData; }
    virtual void setAnimationData(CCAnimationData* data);

    void update(float dt) override;
    void pause() override;
    void resume() override;
    void stop() override;

    int getMovementCount();
    std::string getCurrentMovementID();
    CCMovementData* getMovementData() { return m_pMovementData; }

    void setMovementEventCallFunc(CCObject* target, SEL_MovementEventCallFunc callFunc);
    void setFrameEventCallFunc(CCObject* target, SEL_FrameEventCallFunc callFunc);

    bool isIgnoreFrameEvent() const { return m_bIgnoreFrameEvent; }
    void queueFrameEvent(CCBone* bone, const char* eventName, int originFrameIndex, int currentFrameIndex);
    void queueMovementEvent(CCArmature* armature, CCMovementEventKind kind, const char* movementID);
    CCWeakSlots& weakSlots() { return m_weakSlots; }

protected:
    void updateHandler() override;
    void playNextInList();

    struct FrameEvent {
        CCBone* bone; // retained while queued
        std::string eventName;
        int originFrameIndex;
        int currentFrameIndex;
    };
    struct MovementEvent {
        CCArmature* armature; // retained while queued
        CCMovementEventKind kind;
        std::string movementID;
    };

    CCAnimationData* m_pAnimationData = nullptr;
    float m_fSpeedScale = 1.0f;
    // Held, like each tween's bone frames, so that replacing the animation data mid-movement is safe.
    CCMovementData* m_pMovementData = nullptr;
    CCWeakPtr<CCArmature> m_pArmature;
    std::string m_strMovementID;
    CCArray* m_pTweenList = nullptr;
    bool m_bIgnoreFrameEvent = false;
    std::deque<FrameEvent> m_frameEventQueue;
    std::deque<MovementEvent> m_movementEventQueue;
    std::vector<std::string> m_movementList;
    bool m_bOnMovementList = false;
    bool m_bMovementListLoop = false;
    unsigned int m_uMovementIndex = 0;
    int m_iMovementListDurationTo = -1;
    CCObject* m_pUserObject = nullptr;
    CCObject* m_pScriptDelegates = nullptr;
    CCObject* m_sMovementEventTarget = nullptr;
    SEL_MovementEventCallFunc m_sMovementEventCallFunc = nullptr;
    CCObject* m_sFrameEventTarget = nullptr;
    SEL_FrameEventCallFunc m_sFrameEventCallFunc = nullptr;
    CCWeakSlots m_weakSlots;
};

} // namespace extension
} // namespace engine

#endif
