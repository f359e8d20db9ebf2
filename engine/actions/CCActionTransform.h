#ifndef ENGINE_ACTIONS_CCACTIONTRANSFORM_H
#define ENGINE_ACTIONS_CCACTIONTRANSFORM_H

// Interval actions that rotate, move, skew, jump and scale a node. The By classes change a property
// by an amount from its value at the start; the To classes go from that value to a given one. The
// movements add, each frame, whatever displacement something else gave the node since their last one.

#include "actions/CCActionInterval.h"

namespace engine {

// Rotates to an angle by the shorter way (one correction of the difference each way).
class CCRotateTo : public CCActionInterval {
public:
    CCRotateTo() = default;

    static CCRotateTo* create(float fDuration, float fDeltaAngle);
    bool initWithDuration(float fDuration, float fDeltaAngle);
    virtual bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fDstAngleX = 0.0f;
    float m_fStartAngleX = 0.0f;
    float m_fDiffAngleX = 0.0f;
    float m_fDstAngleY = 0.0f;
    float m_fStartAngleY = 0.0f;
    float m_fDiffAngleY = 0.0f;
};

class CCRotateBy : public CCActionInterval {
public:
    CCRotateBy() = default;

    static CCRotateBy* create(float fDuration, float fDeltaAngle);
    static CCRotateBy* create(float fDuration, float fDeltaAngleX, float fDeltaAngleY);
    bool initWithDuration(float fDuration, float fDeltaAngle);
    bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    float m_fAngleX = 0.0f;
    float m_fStartAngleX = 0.0f;
    float m_fAngleY = 0.0f;
    float m_fStartAngleY = 0.0f;
};

class CCMoveBy : public CCActionInterval {
public:
    CCMoveBy() = default;

    static CCMoveBy* create(float duration, const CCPoint& deltaPosition);
    bool initWithDuration(float duration, const CCPoint& deltaPosition);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    CCPoint m_positionDelta;
    CCPoint m_startPosition;
    CCPoint m_previousPosition;
};

// Aims at the end position from wherever the node is at each start; its reverse moves by the negated
// delta of the last start.
class CCMoveTo : public CCMoveBy {
public:
    CCMoveTo() = default;

    static CCMoveTo* create(float duration, const CCPoint& position);
    bool initWithDuration(float duration, const CCPoint& position);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;

protected:
    CCPoint m_endPosition;
};

// Skews to angles; the start skew X is reduced modulo 180 and Y modulo 360.
class CCSkewTo : public CCActionInterval {
public:
    CCSkewTo() = default;

    static CCSkewTo* create(float t, float sx, float sy);
    virtual bool initWithDuration(float t, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fSkewX = 0.0f;
    float m_fSkewY = 0.0f;
    float m_fStartSkewX = 0.0f;
    float m_fStartSkewY = 0.0f;
    float m_fEndSkewX = 0.0f;
    float m_fEndSkewY = 0.0f;
    float m_fDeltaX = 0.0f;
    float m_fDeltaY = 0.0f;
};

class CCSkewBy : public CCSkewTo {
public:
    CCSkewBy() = default;

    static CCSkewBy* create(float t, float deltaSkewX, float deltaSkewY);
    bool initWithDuration(float t, float sx, float sy) override;

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override;
};

// Parabolic hops of a height along the straight line to the delta.
class CCJumpBy : public CCActionInterval {
public:
    CCJumpBy() = default;

    static CCJumpBy* create(float duration, const CCPoint& position, float height, unsigned int jumps);
    bool initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    CCPoint m_startPosition;
    CCPoint m_delta;
    float m_height = 0.0f;
    unsigned int m_nJumps = 0;
    CCPoint m_previousPos;
};

class CCJumpTo : public CCJumpBy {
public:
    CCJumpTo() = default;

    static CCJumpTo* create(float duration, const CCPoint& position, float height, unsigned int jumps);
    bool initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;

protected:
    CCPoint m_endPosition;
};

// A cubic Bezier curve; its first point is the start position.
struct ccBezierConfig {
    CCPoint endPosition;
    CCPoint controlPoint_1;
    CCPoint controlPoint_2;
};

class CCBezierBy : public CCActionInterval {
public:
    CCBezierBy() = default;

    // The points are relative to the start position.
    static CCBezierBy* create(float t, const ccBezierConfig& c);
    bool initWithDuration(float t, const ccBezierConfig& c);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    // The same curve walked backwards.
    CCActionInterval* reverse() override;

protected:
    ccBezierConfig m_sConfig;
    CCPoint m_startPosition;
    CCPoint m_previousPosition;
};

class CCBezierTo : public CCBezierBy {
public:
    CCBezierTo() = default;

    // The points are absolute.
    static CCBezierTo* create(float t, const ccBezierConfig& c);
    bool initWithDuration(float t, const ccBezierConfig& c);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;

protected:
    ccBezierConfig m_sToConfig;
};

class CCScaleTo : public CCActionInterval {
public:
    CCScaleTo() = default;

    static CCScaleTo* create(float duration, float s);
    static CCScaleTo* create(float duration, float sx, float sy);
    bool initWithDuration(float duration, float s);
    bool initWithDuration(float duration, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fStartScaleX = 0.0f;
    float m_fStartScaleY = 0.0f;
    float m_fEndScaleX = 0.0f;
    float m_fEndScaleY = 0.0f;
    float m_fDeltaX = 0.0f;
    float m_fDeltaY = 0.0f;
};

// The end values act as factors of the scale found at the start.
class CCScaleBy : public CCScaleTo {
public:
    CCScaleBy() = default;

    static CCScaleBy* create(float duration, float s);
    static CCScaleBy* create(float duration, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override;
};

} // namespace engine

#endif
