#ifndef ENGINE_ACTIONS_CCACTIONINTERVAL_H
#define ENGINE_ACTIONS_CCACTIONINTERVAL_H

#include <cstdarg>

#include "actions/CCAction.h"

namespace engine {

class CCArray;

// An action that turns elapsed time into progress from 0 to 1 over its duration. The first step after
// a start always yields progress 0 (that frame's delta is dropped).
class CCActionInterval : public CCFiniteTimeAction {
public:
    CCActionInterval() = default;

    // Does nothing for its duration.
    static CCActionInterval* create(float d);
    // A duration of exactly 0 is stored as FLT_EPSILON. Always true.
    bool initWithDuration(float d);

    float getElapsed() const { return m_elapsed; }

    CCObject* copyWithZone(CCZone* pZone) override;
    bool isDone() override;
    void step(float dt) override;
    void startWithTarget(CCNode* pTarget) override;
    // Null here; reversible subclasses override it.
    CCActionInterval* reverse() override;

    // Overridden by the effects that have an amplitude.
    virtual void setAmplitudeRate(float amp);
    virtual float getAmplitudeRate();

protected:
    float m_elapsed = 0.0f;
    bool m_bFirstTick = true;
};

// An empty action of duration 0: the partner of a lone action in a sequence or spawn.
class ExtraAction : public CCFiniteTimeAction {
public:
    ExtraAction() = default;

    static ExtraAction* create();

    CCObject* copyWithZone(CCZone* pZone) override;
    ExtraAction* reverse() override;
    void update(float time) override;
    void step(float dt) override;
};

// Runs two actions one after the other; longer lists are nested pairs folded left to right.
class CCSequence : public CCActionInterval {
public:
    CCSequence() = default;
    ~CCSequence() override;

    // Null when either action is null.
    static CCSequence* createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);
    // Null-terminated list; null when the first action is null.
    static CCSequence* create(CCFiniteTimeAction* pAction1, ...);
    static CCSequence* createWithVariableList(CCFiniteTimeAction* pAction1, va_list args);
    // Null for a null or empty array.
    static CCSequence* create(CCArray* arrayOfActions);
    bool initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float t) override;
    // Null when either part has no reverse.
    CCActionInterval* reverse() override;

protected:
    CCFiniteTimeAction* m_pActions[2] = {nullptr, nullptr}; // retained
    float m_split = 0.0f;
    int m_last = -1;
};

// Runs one action a number of times. An instant action runs one time less than asked for.
class CCRepeat : public CCActionInterval {
public:
    CCRepeat() = default;
    ~CCRepeat() override;

    // Null for a null action.
    static CCRepeat* create(CCFiniteTimeAction* pAction, unsigned int times);
    bool initWithAction(CCFiniteTimeAction* pAction, unsigned int times);

    CCFiniteTimeAction* getInnerAction() const { return m_pInnerAction; }
    void setInnerAction(CCFiniteTimeAction* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float dt) override;
    bool isDone() override;
    // Null when the inner action has no reverse.
    CCActionInterval* reverse() override;

    // The most rounds one update finishes; a longer step ends its rounds over the following ticks.
    static constexpr unsigned int kMaxRoundsPerTick = 10000;

protected:
    unsigned int m_uTimes = 0;
    unsigned int m_uTotal = 0;
    float m_fNextDt = 0.0f;
    bool m_bActionInstant = false;
    CCFiniteTimeAction* m_pInnerAction = nullptr; // retained
    unsigned int m_uRequestedTimes = 0;           // the count given at creation, for copies and reverse
};

// Runs an interval action without end, carrying each round's overshoot into the next.
class CCRepeatForever : public CCActionInterval {
public:
    CCRepeatForever() = default;
    ~CCRepeatForever() override;

    // Null for a null action.
    static CCRepeatForever* create(CCActionInterval* pAction);
    bool initWithAction(CCActionInterval* pAction);

    CCActionInterval* getInnerAction() const { return m_pInnerAction; }
    void setInnerAction(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void step(float dt) override;
    bool isDone() override;
    // Null when the inner action has no reverse.
    CCActionInterval* reverse() override;

protected:
    CCActionInterval* m_pInnerAction = nullptr; // retained
};

// Runs two actions at the same time; the shorter one is padded with a delay.
class CCSpawn : public CCActionInterval {
public:
    CCSpawn() = default;
    ~CCSpawn() override;

    // Null when either action is null.
    static CCSpawn* createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);
    // Null-terminated list; null when the first action is null.
    static CCSpawn* create(CCFiniteTimeAction* pAction1, ...);
    static CCSpawn* createWithVariableList(CCFiniteTimeAction* pAction1, va_list args);
    // Null for a null or empty array.
    static CCSpawn* create(CCArray* arrayOfActions);
    bool initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float t) override;
    // Null when either part has no reverse.
    CCActionInterval* reverse() override;

protected:
    CCFiniteTimeAction* m_pOne = nullptr; // retained
    CCFiniteTimeAction* m_pTwo = nullptr; // retained
};

// Waits for its duration.
class CCDelayTime : public CCActionInterval {
public:
    CCDelayTime() = default;

    static CCDelayTime* create(float d);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Plays another action backwards.
class CCReverseTime : public CCActionInterval {
public:
    CCReverseTime() = default;
    ~CCReverseTime() override;

    // Null for a null action.
    static CCReverseTime* create(CCFiniteTimeAction* pAction);
    bool initWithAction(CCFiniteTimeAction* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    // A copy of the other action.
    CCActionInterval* reverse() override;

protected:
    CCFiniteTimeAction* m_pOther = nullptr; // retained
};

// Runs an action on a forced target while the action manager lists it under the node that runs it.
class CCTargetedAction : public CCActionInterval {
public:
    CCTargetedAction() = default;
    ~CCTargetedAction() override;

    // Null for a null action.
    static CCTargetedAction* create(CCNode* pTarget, CCFiniteTimeAction* pAction);
    bool initWithTarget(CCNode* pTarget, CCFiniteTimeAction* pAction);

    virtual CCNode* getForcedTarget() { return m_pForcedTarget; }
    virtual void setForcedTarget(CCNode* pForcedTarget);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;

protected:
    CCNode* m_pForcedTarget = nullptr;       // retained
    CCFiniteTimeAction* m_pAction = nullptr; // retained
};

} // namespace engine

#endif
