#ifndef ENGINE_ACTIONS_CCACTIONTWEEN_H
#define ENGINE_ACTIONS_CCACTIONTWEEN_H

#include <string>

#include "actions/CCActionInterval.h"

namespace engine {

// Implemented by nodes that let a tween drive one of their named floats.
class CCActionTweenDelegate {
public:
    virtual ~CCActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const char* key) = 0;
};

// Hands its target's tween delegate a value running from `from` to `to`, with its key, every step.
// Targets without the delegate interface are left untouched.
class CCActionTween : public CCActionInterval {
public:
    CCActionTween() = default;

    // Autoreleased, or null when initialisation fails.
    static CCActionTween* create(float aDuration, const char* key, float from, float to);
    bool initWithDuration(float aDuration, const char* key, float from, float to);

    // Always of this class, whatever the caller's zone.
    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float dt) override;
    CCActionInterval* reverse() override;

protected:
    std::string m_strKey;
    float m_fFrom = 0.0f;
    float m_fTo = 0.0f;
    float m_fDelta = 0.0f;
};

} // namespace engine

#endif
