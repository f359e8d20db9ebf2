#ifndef ENGINE_ACTIONS_CCACTIONANIMATE_H
#define ENGINE_ACTIONS_CCACTIONANIMATE_H

#include <vector>

#include "actions/CCActionInterval.h"

namespace engine {

class CCAnimation;
class CCSpriteFrame;

// Shows the frames of an animation one after another on a sprite, each at its share of a loop.
// Frames that became due in one update are each shown in turn; none is skipped silently.
class CCAnimate : public CCActionInterval {
public:
    CCAnimate() = default;
    ~CCAnimate() override;

    // Null for a null animation.
    static CCAnimate* create(CCAnimation* pAnimation);
    bool initWithAnimation(CCAnimation* pAnimation);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float t) override;
    CCActionInterval* reverse() override;

    virtual CCAnimation* getAnimation() { return m_pAnimation; }
    virtual void setAnimation(CCAnimation* pAnimation);

protected:
    CCAnimation* m_pAnimation = nullptr; // retained
    // Where each frame starts, as a fraction of one loop.
    std::vector<float> m_splitTimes;
    int m_nNextFrame = 0;
    CCSpriteFrame* m_pOrigFrame = nullptr; // retained while kept
    unsigned int m_uExecutedLoops = 0;
};

} // namespace engine

#endif
