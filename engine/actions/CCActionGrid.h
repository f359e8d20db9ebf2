#ifndef ENGINE_ACTIONS_CCACTIONGRID_H
#define ENGINE_ACTIONS_CCACTIONGRID_H

// Grid actions: effects that deform how a node is drawn through a grid the node holds (the grid
// belongs to the node; effects attach, reuse and deactivate it but never free it), the wrappers that
// modulate an effect's amplitude over time, and the instant switches that stop or hand on a grid.

#include <utility>

#include "actions/CCActionCopy.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "ccTypes.h"
#include "cocoa/CCGeometry.h"

namespace engine {

class CCGridBase;
class CCGrid3D;
class CCTiledGrid3D;

// One shake offset: rand() mod (2 * range) - range, a whole number in -range .. range - 1. A range
// below 1 shakes nothing and draws nothing (the modulo would divide by zero).
int ccGridShakeOffset(int range);

// A new autoreleased T initialised with initWithDuration(args...), or null when that fails.
template <typename T, typename... Args> T* ccCreateGridAction(Args&&... args) {
    T* action = new T();
    if (!action->initWithDuration(std::forward<Args>(args)...)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

class CCGridAction : public CCActionInterval {
public:
    CCGridAction() = default;

    static CCGridAction* create(float duration, const CCSize& gridSize);
    virtual bool initWithDuration(float duration, const CCSize& gridSize);

    // A new autoreleased grid for this action; none for a plain grid action.
    virtual CCGridBase* getGrid();
    const CCSize& getGridSize() const { return m_sGridSize; }

    CCObject* copyWithZone(CCZone* pZone) override;
    // Attaches this action's grid to the target, or reuses the target's grid when asked to.
    void startWithTarget(CCNode* pTarget) override;
    // The effect played backwards.
    CCActionInterval* reverse() override;

protected:
    CCSize m_sGridSize;
};

// The base of the effects on a vertex grid. The accessors work on the grid the target holds now;
// a target without a vertex grid reads zeros and ignores writes.
class CCGrid3DAction : public CCGridAction {
public:
    CCGridBase* getGrid() override;

    ccVertex3F vertex(const CCPoint& position);
    ccVertex3F originalVertex(const CCPoint& position);
    void setVertex(const CCPoint& position, const ccVertex3F& vertex);

protected:
    CCGrid3D* targetGrid() const;
    // The lattice to walk: the action's grid size within the grid the target holds (false without one).
    bool latticeSize(unsigned int& w, unsigned int& h) const;
};

// The base of the effects on a tiled grid; the accessors behave as those of CCGrid3DAction.
class CCTiledGrid3DAction : public CCGridAction {
public:
    static CCTiledGrid3DAction* create(float duration, const CCSize& gridSize);
    CCGridBase* getGrid() override;

    ccQuad3 tile(const CCPoint& position);
    ccQuad3 originalTile(const CCPoint& position);
    void setTile(const CCPoint& position, const ccQuad3& coords);

protected:
    CCTiledGrid3D* targetGrid() const;
    // The tiles to walk: the action's grid size within the grid the target holds (false without one).
    bool tilesSize(unsigned int& w, unsigned int& h) const;
};

// The amplitude and amplitude rate of an effect (the rate is what the amplitude wrappers drive).
template <typename Base> class CCAmplitudeEffect : public Base {
public:
    float getAmplitude() const { return m_fAmplitude; }
    void setAmplitude(float fAmplitude) { m_fAmplitude = fAmplitude; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }
    void setAmplitudeRate(float fAmplitudeRate) override { m_fAmplitudeRate = fAmplitudeRate; }

protected:
    // The grid action's initialisation, then the amplitude with a rate of 1.
    bool initAmplitude(float duration, const CCSize& gridSize, float amplitude) {
        if (!Base::initWithDuration(duration, gridSize)) {
            return false;
        }
        m_fAmplitude = amplitude;
        m_fAmplitudeRate = 1.0f;
        return true;
    }

    float m_fAmplitude = 0.0f;
    float m_fAmplitudeRate = 1.0f;
};

// Runs an effect with an amplitude rate that follows the time: the shared part of the three wrappers.
class CCAmplitudeWrapper : public CCActionInterval {
public:
    ~CCAmplitudeWrapper() override;

    // False for an inner action that is not an interval action (or none).
    bool initWithAction(CCAction* pAction, float duration);

    float getRate() const { return m_fRate; }
    void setRate(float fRate) { m_fRate = fRate; }

    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    // The amplitude rate handed to the inner action at progress t.
    virtual float amplitudeAt(float t) const = 0;

    // A T around a copy of the inner action, with the same duration and rate.
    template <typename T> CCObject* copyAs(CCZone* pZone) {
        return ccActionCopyWith<T, CCActionInterval>(static_cast<T*>(this), pZone, [this](T* copy) {
            copy->initWithAction(ccAutoreleasedCopy(m_pOther), m_fDuration);
            copy->setRate(m_fRate);
        });
    }
    // A T around the inner action's reverse (rate back to 1); null when the inner action has none.
    template <typename T> CCActionInterval* reverseAs() {
        CCActionInterval* inner = m_pOther->reverse();
        return inner ? T::create(inner, m_fDuration) : nullptr;
    }

    float m_fRate = 1.0f;
    CCActionInterval* m_pOther = nullptr; // retained
};

// Rises to full amplitude at half time and falls back to none.
class CCAccelDeccelAmplitude : public CCAmplitudeWrapper {
public:
    static CCAccelDeccelAmplitude* create(CCAction* pAction, float duration);
    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;

protected:
    float amplitudeAt(float t) const override;
};

// Rises from none to full amplitude.
class CCAccelAmplitude : public CCAmplitudeWrapper {
public:
    static CCAccelAmplitude* create(CCAction* pAction, float duration);
    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;

protected:
    float amplitudeAt(float t) const override;
};

// Falls from full amplitude to none.
class CCDeccelAmplitude : public CCAmplitudeWrapper {
public:
    static CCDeccelAmplitude* create(CCAction* pAction, float duration);
    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;

protected:
    float amplitudeAt(float t) const override;
};

// Switches the target's grid off; the grid stays attached.
class CCStopGrid : public CCActionInstant {
public:
    static CCStopGrid* create();
    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
};

// Lets the next effects of the same grid size go on from the current deformation.
class CCReuseGrid : public CCActionInstant {
public:
    static CCReuseGrid* create(int times);
    bool initWithTimes(int times);
    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;

protected:
    int m_nTimes = 0;
};

} // namespace engine

#endif
