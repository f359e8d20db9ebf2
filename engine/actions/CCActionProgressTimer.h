#ifndef ENGINE_ACTIONS_CCACTIONPROGRESSTIMER_H
#define ENGINE_ACTIONS_CCACTIONPROGRESSTIMER_H

// Interval actions that drive a progress timer's percentage. Targets that are not progress timers
// are left untouched.

#include "actions/CCActionInterval.h"

namespace engine {

// From the target's percentage at the start (100 counts as 0, so a repeated run fills again) to a
// given one. Has no reverse.
class CCProgressTo : public CCActionInterval {
public:
    CCProgressTo() = default;

    static CCProgressTo* create(float duration, float fPercent);
    bool initWithDuration(float duration, float fPercent);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fTo = 0.0f;
    float m_fFrom = 0.0f;
};

// Between two fixed percentages.
class CCProgressFromTo : public CCActionInterval {
public:
    CCProgressFromTo() = default;

    static CCProgressFromTo* create(float duration, float fFromPercentage, float fToPercentage);
    bool initWithDuration(float duration, float fFromPercentage, float fToPercentage);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    float m_fTo = 0.0f;
    float m_fFrom = 0.0f;
};

} // namespace engine

#endif
