#ifndef ENGINE_ACTIONS_CCACTIONFLIP_H
#define ENGINE_ACTIONS_CCACTIONFLIP_H

#include "actions/CCActionInstant.h"

namespace engine {

// Sets the horizontal flip of a sprite target; other targets are left as they are.
class CCFlipX : public CCActionInstant {
public:
    CCFlipX() = default;

    static CCFlipX* create(bool x);
    bool initWithFlipX(bool x);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // The opposite flip.
    CCFiniteTimeAction* reverse() override;

protected:
    bool m_bFlipX = false;
};

// Sets the vertical flip of a sprite target; other targets are left as they are.
class CCFlipY : public CCActionInstant {
public:
    CCFlipY() = default;

    static CCFlipY* create(bool y);
    bool initWithFlipY(bool y);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // The opposite flip.
    CCFiniteTimeAction* reverse() override;

protected:
    bool m_bFlipY = false;
};

} // namespace engine

#endif
