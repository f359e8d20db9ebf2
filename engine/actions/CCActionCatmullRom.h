#ifndef ENGINE_ACTIONS_CCACTIONCATMULLROM_H
#define ENGINE_ACTIONS_CCACTIONCATMULLROM_H

#include <vector>

#include "actions/CCActionInterval.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

namespace engine {

// An ordered list of control points for splines. Each point is a separately held copy owned by the array.
class CCPointArray : public CCObject {
public:
    CCPointArray();
    ~CCPointArray() override;

    // An autoreleased empty array; the capacity is only a hint.
    static CCPointArray* create(unsigned int capacity);
    bool initWithCapacity(unsigned int capacity);

    void addControlPoint(CCPoint controlPoint);
    // Before index (0 to count); other indexes are ignored.
    void insertControlPoint(CCPoint& controlPoint, unsigned int index);
    // Index below count; other indexes are ignored.
    void replaceControlPoint(CCPoint& controlPoint, unsigned int index);
    // The point at min(index, count - 1): an index past the end, including -1 seen as unsigned, gives the
    // last point. (0, 0) for an empty array.
    CCPoint getControlPointAtIndex(unsigned int index);
    // Index below count; other indexes are ignored.
    void removeControlPointAtIndex(unsigned int index);
    unsigned int count();

    // A new autoreleased array with copies of the points in reverse order.
    CCPointArray* reverse();
    void reverseInline();

    const std::vector<CCPoint*>* getControlPoints();
    // Takes ownership of the vector and its points; the current ones are freed. Null leaves an empty array.
    void setControlPoints(std::vector<CCPoint*>* controlPoints);

    CCObject* copyWithZone(CCZone* zone) override;

private:
    void freePoints();

    std::vector<CCPoint*>* m_pControlPoints;
};

// The point at t in [0, 1] of the cardinal spline segment from p1 to p2 (p0 and p3 are its neighbours).
// Tension 1 gives the straight line; 0.5 is Catmull-Rom.
CCPoint ccCardinalSplineAt(CCPoint& p0, CCPoint& p1, CCPoint& p2, CCPoint& p3, float tension, float t);

// Moves the target along a cardinal spline through the control points. Displacement applied to the
// target by other actions since the start is carried along.
class CCCardinalSplineTo : public CCActionInterval {
public:
    CCCardinalSplineTo() = default;
    ~CCCardinalSplineTo() override;

    static CCCardinalSplineTo* create(float duration, CCPointArray* points, float tension);
    // Retains the points (when not null) in place of those held before.
    bool initWithDuration(float duration, CCPointArray* points, float tension);

    CCPointArray* getPoints() { return m_pPoints; }
    void setPoints(CCPointArray* points);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    // The reversed points, as an absolute path.
    CCActionInterval* reverse() override;

    virtual void updatePosition(CCPoint& newPos);

protected:
    using CCActionInterval::initWithDuration;

    CCPointArray* m_pPoints = nullptr; // retained
    float m_fDeltaT = 0.0f;
    float m_fTension = 0.0f;
    CCPoint m_previousPosition;
    CCPoint m_accumulatedDiff;
};

// A cardinal spline whose points are offsets from the target's position at the start.
class CCCardinalSplineBy : public CCCardinalSplineTo {
public:
    CCCardinalSplineBy() = default;

    static CCCardinalSplineBy* create(float duration, CCPointArray* points, float tension);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    // The same path walked from its end back to its start, relative to the end.
    CCActionInterval* reverse() override;
    void updatePosition(CCPoint& newPos) override;

protected:
    CCPoint m_startPosition;
};

// A cardinal spline with tension 0.5.
class CCCatmullRomTo : public CCCardinalSplineTo {
public:
    CCCatmullRomTo() = default;

    static CCCatmullRomTo* create(float dt, CCPointArray* points);
    bool initWithDuration(float dt, CCPointArray* points);

    CCObject* copyWithZone(CCZone* pZone) override;
};

// A relative cardinal spline with tension 0.5.
class CCCatmullRomBy : public CCCardinalSplineBy {
public:
    CCCatmullRomBy() = default;

    static CCCatmullRomBy* create(float dt, CCPointArray* points);
    bool initWithDuration(float dt, CCPointArray* points);

    CCObject* copyWithZone(CCZone* pZone) override;
};

} // namespace engine

#endif
