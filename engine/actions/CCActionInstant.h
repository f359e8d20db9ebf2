#ifndef ENGINE_ACTIONS_CCACTIONINSTANT_H
#define ENGINE_ACTIONS_CCACTIONINSTANT_H

#include "actions/CCAction.h"

namespace engine {

// An action that applies its end state in its first step and is done at once.
class CCActionInstant : public CCFiniteTimeAction {
public:
    CCActionInstant() = default;

    CCObject* copyWithZone(CCZone* pZone) override;
    bool isDone() override;
    void step(float dt) override;
    void update(float time) override;
    // An autoreleased copy of itself.
    CCFiniteTimeAction* reverse() override;
};

// Makes the target visible.
class CCShow : public CCActionInstant {
public:
    CCShow() = default;

    static CCShow* create();

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;
};

// Makes the target invisible.
class CCHide : public CCActionInstant {
public:
    CCHide() = default;

    static CCHide* create();

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;
};

// Inverts the target's visibility.
class CCToggleVisibility : public CCActionInstant {
public:
    CCToggleVisibility() = default;

    static CCToggleVisibility* create();

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
};

// Puts the target at a position.
class CCPlace : public CCActionInstant {
public:
    CCPlace() = default;

    static CCPlace* create(const CCPoint& pos);
    bool initWithPosition(const CCPoint& pos);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    CCPoint m_tPosition;
};

} // namespace engine

#endif
