#ifndef ENGINE_ACTIONS_CCACTIONGRID3D_H
#define ENGINE_ACTIONS_CCACTIONGRID3D_H

// Effects on a vertex grid. Every update recomputes the mesh from the undeformed vertices (the lens
// alone keeps a dirty flag), so any progress can be shown in any order.

#include "actions/CCActionGrid.h"

namespace engine {

// z waves running diagonally over the node.
class CCWaves3D : public CCAmplitudeEffect<CCGrid3DAction> {
public:
    static CCWaves3D* create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    unsigned int m_nWaves = 0;
};

// Turns the node over about its vertical axis (a 1 x 1 grid).
class CCFlipX3D : public CCGrid3DAction {
public:
    static CCFlipX3D* create(float duration);
    virtual bool initWithDuration(float duration);
    // False unless the grid size is exactly 1 x 1.
    virtual bool initWithSize(const CCSize& gridSize, float duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    // Folds the corners at one end of the axis (x, or y) onto the other with progress t.
    void flipAlong(float time, bool alongY);
};

// Turns the node over about its horizontal axis.
class CCFlipY3D : public CCFlipX3D {
public:
    static CCFlipY3D* create(float duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
};

// A convex lens over a circle; computed once per centre.
class CCLens3D : public CCGrid3DAction {
public:
    static CCLens3D* create(float duration, const CCSize& gridSize, const CCPoint& position, float radius);
    bool initWithDuration(float duration, const CCSize& gridSize, const CCPoint& position, float radius);

    float getLensEffect() const { return m_fLensEffect; }
    // Takes effect with the next change of centre.
    void setLensEffect(float fLensEffect) { m_fLensEffect = fLensEffect; }
    const CCPoint& getPosition() const { return m_position; }
    // Marks the mesh for recomputation only when the centre really moves.
    void setPosition(const CCPoint& position);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    CCPoint m_position;
    float m_fRadius = 0.0f;
    float m_fLensEffect = 0.7f;
    bool m_bDirty = true;
};

// Circular z waves fading out towards the radius.
class CCRipple3D : public CCAmplitudeEffect<CCGrid3DAction> {
public:
    static CCRipple3D* create(float duration, const CCSize& gridSize, const CCPoint& position, float radius,
                              unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const CCSize& gridSize, const CCPoint& position, float radius,
                          unsigned int waves, float amplitude);

    const CCPoint& getPosition() const { return m_position; }
    void setPosition(const CCPoint& position) { m_position = position; }
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    CCPoint m_position;
    float m_fRadius = 0.0f;
    unsigned int m_nWaves = 0;
};

// Every vertex jumps by a random whole number each frame.
class CCShaky3D : public CCGrid3DAction {
public:
    static CCShaky3D* create(float duration, const CCSize& gridSize, int range, bool shakeZ);
    bool initWithDuration(float duration, const CCSize& gridSize, int range, bool shakeZ);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    int m_nRandrange = 0;
    bool m_bShakeZ = false;
};

// The inside of the node wobbles like a liquid; the border stays put.
class CCLiquid : public CCAmplitudeEffect<CCGrid3DAction> {
public:
    static CCLiquid* create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    unsigned int m_nWaves = 0;
};

// Flat waves sideways (vertical) and up and down (horizontal).
class CCWaves : public CCAmplitudeEffect<CCGrid3DAction> {
public:
    static CCWaves* create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude,
                           bool horizontal, bool vertical);
    bool initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude,
                          bool horizontal, bool vertical);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    unsigned int m_nWaves = 0;
    bool m_bVertical = false;
    bool m_bHorizontal = false;
};

// Twists the node about a centre, more the further a vertex is from the grid's middle.
class CCTwirl : public CCAmplitudeEffect<CCGrid3DAction> {
public:
    static CCTwirl* create(float duration, const CCSize& gridSize, const CCPoint& position,
                           unsigned int twirls, float amplitude);
    bool initWithDuration(float duration, const CCSize& gridSize, const CCPoint& position,
                          unsigned int twirls, float amplitude);

    const CCPoint& getPosition() const { return m_position; }
    void setPosition(const CCPoint& position) { m_position = position; }
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    CCPoint m_position;
    unsigned int m_nTwirls = 0;
};

} // namespace engine

#endif
