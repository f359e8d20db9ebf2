#ifndef EXTENSIONS_READERS_CCACTIONEASEEX_H
#define EXTENSIONS_READERS_CCACTIONEASEEX_H

#include "actions/CCActionCopy.h"
#include "actions/CCActionEase.h"

namespace engine {
namespace extension {

// The eases of the editor's timelines that the engine has no class for. Each one differs from the
// others only in its curve, so the create, copy, update and reverse steps live here once.
// A reverse is the same curve around the reversed inner action, not the opposite curve.
template <class Self> class CCEaseCurveAction : public CCActionEase {
public:
    // Null for a null inner action.
    static Self* create(CCActionInterval* pAction) {
        Self* ease = new Self();
        if (!ease->initWithAction(pAction)) {
            delete ease;
            return nullptr;
        }
        ease->autorelease();
        return ease;
    }

    CCObject* copyWithZone(CCZone* pZone) override {
        return ccActionCopyWith<Self, CCActionInterval>(static_cast<Self*>(this), pZone, [this](Self* copy) {
            copy->initWithAction(ccAutoreleasedCopy(m_pInner));
        });
    }
    void update(float time) override { m_pInner->update(Self::curve(time)); }
    CCActionInterval* reverse() override { return create(m_pInner->reverse()); }
};

#define WM_EASE_CURVE_CLASS(Name)                                                                            \
    class Name : public CCEaseCurveAction<Name> {                                                            \
    public:                                                                                                  \
        static float curve(float t);                                                                         \
    }

WM_EASE_CURVE_CLASS(CCEaseQuadraticActionIn);
WM_EASE_CURVE_CLASS(CCEaseQuadraticActionOut);
WM_EASE_CURVE_CLASS(CCEaseQuadraticActionInOut);
WM_EASE_CURVE_CLASS(CCEaseCubicActionIn);
WM_EASE_CURVE_CLASS(CCEaseCubicActionOut);
// The in-curve on the first half of the time, the mirrored out-curve on the second.
WM_EASE_CURVE_CLASS(CCEaseCubicActionInOut);
WM_EASE_CURVE_CLASS(CCEaseQuarticActionIn);
WM_EASE_CURVE_CLASS(CCEaseQuarticActionOut);
WM_EASE_CURVE_CLASS(CCEaseQuarticActionInOut);
WM_EASE_CURVE_CLASS(CCEaseQuinticActionIn);
WM_EASE_CURVE_CLASS(CCEaseQuinticActionOut);
WM_EASE_CURVE_CLASS(CCEaseQuinticActionInOut);
WM_EASE_CURVE_CLASS(CCEaseCircleActionIn);
WM_EASE_CURVE_CLASS(CCEaseCircleActionOut);
WM_EASE_CURVE_CLASS(CCEaseCircleActionInOut);

#undef WM_EASE_CURVE_CLASS

// A cubic Bezier curve of progress through p0..p3; (0, 1/3, 2/3, 1) is a straight line.
class CCEaseBezierAction : public CCActionEase {
public:
    static CCEaseBezierAction* create(CCActionInterval* pAction);

    virtual void setBezierParameters(float p0, float p1, float p2, float p3);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // The curve mirrored in time as well as in value, (1-p3, 1-p2, 1-p1, 1-p0), so the reversed action
    // starts where the inner reversed action starts and traces the same path backwards.
    CCActionInterval* reverse() override;

    float getP0() const { return m_p0; }
    float getP1() const { return m_p1; }
    float getP2() const { return m_p2; }
    float getP3() const { return m_p3; }

private:
    float m_p0 = 0.0f;
    float m_p1 = 0.0f;
    float m_p2 = 0.0f;
    float m_p3 = 0.0f;
};

} // namespace extension
} // namespace engine

#endif
