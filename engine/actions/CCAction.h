#ifndef ENGINE_ACTIONS_CCACTION_H
#define ENGINE_ACTIONS_CCACTION_H

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "cocoa/CCWeakPtr.h"

namespace engine {

class CCNode;
class CCActionInterval;
class CCActionManager;

enum {
    // No tag.
    kCCActionTagInvalid = -1,
};

// A timed behaviour applied to one node; the action manager starts it, steps it once per frame while
// it is not done, then stops it.
class CCAction : public CCObject {
public:
    CCAction();
    ~CCAction() override;

    static CCAction* create();

    CCObject* copyWithZone(CCZone* pZone) override;

    virtual bool isDone();
    // Original target and target become the node; the original target stays after stop.
    virtual void startWithTarget(CCNode* pTarget);
    virtual void stop();
    // One frame's delta time in seconds.
    virtual void step(float dt);
    // Applies the state of progress t (0 start, 1 end).
    void update(float time) override;

    CCNode* getTarget() const { return m_pTarget; }
    void setTarget(CCNode* pTarget);
    CCNode* getOriginalTarget() const { return m_pOriginalTarget; }
    void setOriginalTarget(CCNode* pOriginalTarget);
    int getTag() const { return m_nTag; }
    void setTag(int nTag) { m_nTag = nTag; }

protected:
    // Not retained (a node keeps its actions through the action manager): null once the node goes.
    CCWeakPtr<CCNode> m_pOriginalTarget;
    CCWeakPtr<CCNode> m_pTarget;
    int m_nTag = kCCActionTagInvalid;

private:
    friend class CCActionManager;
    // Whether an action manager lists it: stepped twice per frame it would corrupt its state.
    bool m_bListed = false;
};

// An action with a duration in seconds.
class CCFiniteTimeAction : public CCAction {
public:
    float getDuration() const { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }

    // A new autoreleased action that plays this one backwards, or null where there is none.
    virtual CCFiniteTimeAction* reverse();

protected:
    CCFiniteTimeAction() = default;

    float m_fDuration = 0.0f;
};

// Runs an interval action faster or slower.
class CCSpeed : public CCAction {
public:
    CCSpeed() = default;
    ~CCSpeed() override;

    static CCSpeed* create(CCActionInterval* pAction, float fSpeed);
    bool initWithAction(CCActionInterval* pAction, float fSpeed);

    float getSpeed() const { return m_fSpeed; }
    // Counts from the next step.
    void setSpeed(float fSpeed) { m_fSpeed = fSpeed; }
    CCActionInterval* getInnerAction() const { return m_pInnerAction; }
    void setInnerAction(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() override;
    // Null when the inner action has no reverse.
    virtual CCSpeed* reverse();

protected:
    float m_fSpeed = 0.0f;
    CCActionInterval* m_pInnerAction = nullptr; // retained
};

// Moves its target so that the followed node stays in the middle of the screen, optionally kept
// inside a world rectangle. Done when the followed node stops running.
class CCFollow : public CCAction {
public:
    CCFollow() = default;
    ~CCFollow() override;

    // The zero rectangle means no boundary.
    static CCFollow* create(CCNode* pFollowedNode, const CCRect& rect = CCRectZero);
    bool initWithTarget(CCNode* pFollowedNode, const CCRect& rect = CCRectZero);

    bool isBoundarySet() const { return m_bBoundarySet; }
    // Switches the limiting on or off without recomputing the boundaries.
    void setBoudarySet(bool bValue) { m_bBoundarySet = bValue; }

    CCNode* getFollowedNode() const { return m_pobFollowedNode; }
    bool isBoundaryFullyCovered() const { return m_bBoundaryFullyCovered; }
    float getLeftBoundary() const { return m_fLeftBoundary; }
    float getRightBoundary() const { return m_fRightBoundary; }
    float getTopBoundary() const { return m_fTopBoundary; }
    float getBottomBoundary() const { return m_fBottomBoundary; }

    CCObject* copyWithZone(CCZone* pZone) override;
    void step(float dt) override;
    bool isDone() override;
    void stop() override;

protected:
    CCNode* m_pobFollowedNode = nullptr; // retained
    bool m_bBoundarySet = false;
    bool m_bBoundaryFullyCovered = false;
    CCPoint m_obHalfScreenSize;
    CCPoint m_obFullScreenSize;
    float m_fLeftBoundary = 0.0f;
    float m_fRightBoundary = 0.0f;
    float m_fTopBoundary = 0.0f;
    float m_fBottomBoundary = 0.0f;
};

} // namespace engine

#endif
