#ifndef ENGINE_ACTIONS_CCACTIONEASE_H
#define ENGINE_ACTIONS_CCACTIONEASE_H

#include "actions/CCActionInterval.h"

namespace engine {

// Drives an inner interval action with a reshaped progress: each frame the inner action's update gets
// curve(t) in place of the ease's own linear t. The inner action's own step and elapsed time are unused.
class CCActionEase : public CCActionInterval {
public:
    CCActionEase() = default;
    ~CCActionEase() override;

    // Null for a null inner action.
    static CCActionEase* create(CCActionInterval* pAction);
    // Takes the inner action's duration and retains it; false for a null action.
    bool initWithAction(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    CCActionInterval* reverse() override;

    virtual CCActionInterval* getInnerAction() { return m_pInner; }

protected:
    CCActionInterval* m_pInner = nullptr; // retained
};

// An ease with a rate; the base passes progress through unchanged.
class CCEaseRateAction : public CCActionEase {
public:
    CCEaseRateAction() = default;
    ~CCEaseRateAction() override = default;

    static CCEaseRateAction* create(CCActionInterval* pAction, float fRate);
    bool initWithAction(CCActionInterval* pAction, float fRate);
    using CCActionEase::initWithAction;

    float getRate() const { return m_fRate; }
    void setRate(float fRate) { m_fRate = fRate; }

    CCObject* copyWithZone(CCZone* pZone) override;
    // The inverse rate.
    CCActionInterval* reverse() override;

protected:
    float m_fRate = 0.0f;
};

// t^rate.
class CCEaseIn : public CCEaseRateAction {
public:
    CCEaseIn() = default;
    ~CCEaseIn() override = default;

    static CCEaseIn* create(CCActionInterval* pAction, float fRate);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // An ease-in with the inverse rate (not an ease-out).
    CCActionInterval* reverse() override;
};

// t^(1/rate).
class CCEaseOut : public CCEaseRateAction {
public:
    CCEaseOut() = default;
    ~CCEaseOut() override = default;

    static CCEaseOut* create(CCActionInterval* pAction, float fRate);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // An ease-out with the inverse rate.
    CCActionInterval* reverse() override;
};

// Power curve in both halves, meeting at (0.5, 0.5).
class CCEaseInOut : public CCEaseRateAction {
public:
    CCEaseInOut() = default;
    ~CCEaseInOut() override = default;

    static CCEaseInOut* create(CCActionInterval* pAction, float fRate);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // The same rate.
    CCActionInterval* reverse() override;
};

// An ease with a period; the base passes progress through unchanged and has no reverse.
class CCEaseElastic : public CCActionEase {
public:
    CCEaseElastic() = default;
    ~CCEaseElastic() override = default;

    static CCEaseElastic* create(CCActionInterval* pAction, float fPeriod);
    static CCEaseElastic* create(CCActionInterval* pAction) { return create(pAction, 0.3f); }
    bool initWithAction(CCActionInterval* pAction, float fPeriod);
    using CCActionEase::initWithAction;

    float getPeriod() const { return m_fPeriod; }
    void setPeriod(float fPeriod) { m_fPeriod = fPeriod; }

    CCObject* copyWithZone(CCZone* pZone) override;
    // Null.
    CCActionInterval* reverse() override;

protected:
    float m_fPeriod = 0.3f;
};

class CCEaseElasticIn : public CCEaseElastic {
public:
    CCEaseElasticIn() = default;
    ~CCEaseElasticIn() override = default;

    static CCEaseElasticIn* create(CCActionInterval* pAction, float fPeriod);
    static CCEaseElasticIn* create(CCActionInterval* pAction) { return create(pAction, 0.3f); }

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseElasticOut : public CCEaseElastic {
public:
    CCEaseElasticOut() = default;
    ~CCEaseElasticOut() override = default;

    static CCEaseElasticOut* create(CCActionInterval* pAction, float fPeriod);
    static CCEaseElasticOut* create(CCActionInterval* pAction) { return create(pAction, 0.3f); }

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// A zero period is replaced, and kept, by 0.45 at the first update inside (0, 1).
class CCEaseElasticInOut : public CCEaseElastic {
public:
    CCEaseElasticInOut() = default;
    ~CCEaseElasticInOut() override = default;

    static CCEaseElasticInOut* create(CCActionInterval* pAction, float fPeriod);
    static CCEaseElasticInOut* create(CCActionInterval* pAction) { return create(pAction, 0.3f); }

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseExponentialIn : public CCActionEase {
public:
    CCEaseExponentialIn() = default;
    ~CCEaseExponentialIn() override = default;

    // Null for a null inner action.
    static CCEaseExponentialIn* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseExponentialOut : public CCActionEase {
public:
    CCEaseExponentialOut() = default;
    ~CCEaseExponentialOut() override = default;

    // Null for a null inner action.
    static CCEaseExponentialOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseExponentialInOut : public CCActionEase {
public:
    CCEaseExponentialInOut() = default;
    ~CCEaseExponentialInOut() override = default;

    // Null for a null inner action.
    static CCEaseExponentialInOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseSineIn : public CCActionEase {
public:
    CCEaseSineIn() = default;
    ~CCEaseSineIn() override = default;

    // Null for a null inner action.
    static CCEaseSineIn* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseSineOut : public CCActionEase {
public:
    CCEaseSineOut() = default;
    ~CCEaseSineOut() override = default;

    // Null for a null inner action.
    static CCEaseSineOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseSineInOut : public CCActionEase {
public:
    CCEaseSineInOut() = default;
    ~CCEaseSineInOut() override = default;

    // Null for a null inner action.
    static CCEaseSineInOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Carries the bounce curve; the base passes progress through unchanged.
class CCEaseBounce : public CCActionEase {
public:
    CCEaseBounce() = default;
    ~CCEaseBounce() override = default;

    // Null for a null inner action.
    static CCEaseBounce* create(CCActionInterval* pAction);

    // Piecewise parabolas: 0 at 0 and 1 at 1, touching 1 three times on the way.
    static float bounceTime(float time);

    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;
};
class CCEaseBounceIn : public CCEaseBounce {
public:
    CCEaseBounceIn() = default;
    ~CCEaseBounceIn() override = default;

    // Null for a null inner action.
    static CCEaseBounceIn* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseBounceOut : public CCEaseBounce {
public:
    CCEaseBounceOut() = default;
    ~CCEaseBounceOut() override = default;

    // Null for a null inner action.
    static CCEaseBounceOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseBounceInOut : public CCEaseBounce {
public:
    CCEaseBounceInOut() = default;
    ~CCEaseBounceInOut() override = default;

    // Null for a null inner action.
    static CCEaseBounceInOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseBackIn : public CCActionEase {
public:
    CCEaseBackIn() = default;
    ~CCEaseBackIn() override = default;

    // Null for a null inner action.
    static CCEaseBackIn* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseBackOut : public CCActionEase {
public:
    CCEaseBackOut() = default;
    ~CCEaseBackOut() override = default;

    // Null for a null inner action.
    static CCEaseBackOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseBackInOut : public CCActionEase {
public:
    CCEaseBackInOut() = default;
    ~CCEaseBackInOut() override = default;

    // Null for a null inner action.
    static CCEaseBackInOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

} // namespace engine

#endif
