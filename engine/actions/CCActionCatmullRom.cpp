/*
 * Holds lists of control points and moves a node along the cardinal spline through them. A start
 * derives each segment's share of the time from the point count; an update then turns the time
 * into a segment and a place inside it, blends four neighbouring points and hands the result to
 * updatePosition. The relative variants override that last step to add the start position. A start
 * must come before the first update. Arrays are retained and shared between copies, so changing
 * one affects each action that holds it.
 */
#include "actions/CCActionCatmullRom.h"

#include <algorithm>

#include "actions/CCActionCopy.h"
#include "base_nodes/CCNode.h"

namespace engine {

CCPointArray::CCPointArray() : m_pControlPoints(new std::vector<CCPoint*>()) {}

CCPointArray::~CCPointArray() {
    freePoints();
}

// Leaves the member null. The other methods dereference it unchecked, so a caller that keeps the
// object must install a new vector at once, as initWithCapacity and setControlPoints do.
void CCPointArray::freePoints() {
    if (!m_pControlPoints) {
        return;
    }
    for (CCPoint* point : *m_pControlPoints) {
        delete point;
    }
    delete m_pControlPoints;
    m_pControlPoints = nullptr;
}

CCPointArray* CCPointArray::create(unsigned int capacity) {
    CCPointArray* array = new CCPointArray();
    if (array->initWithCapacity(capacity)) {
        array->autorelease();
        return array;
    }
    delete array;
    return nullptr;
}

bool CCPointArray::initWithCapacity(unsigned int capacity) {
    // Re-initialising must not leak the points already held.
    freePoints();
    m_pControlPoints = new std::vector<CCPoint*>();
    // The cap keeps a huge count from allocating up front; the vector still grows past it as
    // points are added.
    m_pControlPoints->reserve(std::min(capacity, 1024u));
    return true;
}

void CCPointArray::addControlPoint(CCPoint controlPoint) {
    m_pControlPoints->push_back(new CCPoint(controlPoint));
}

void CCPointArray::insertControlPoint(CCPoint& controlPoint, unsigned int index) {
    if (index > m_pControlPoints->size()) {
        return;
    }
    m_pControlPoints->insert(m_pControlPoints->begin() + index, new CCPoint(controlPoint));
}

void CCPointArray::replaceControlPoint(CCPoint& controlPoint, unsigned int index) {
    if (index >= m_pControlPoints->size()) {
        return;
    }
    *(*m_pControlPoints)[index] = controlPoint;
}

CCPoint CCPointArray::getControlPointAtIndex(unsigned int index) {
    if (m_pControlPoints->empty()) {
        return CCPointZero;
    }
    const size_t last = m_pControlPoints->size() - 1;
    return *(*m_pControlPoints)[std::min<size_t>(index, last)];
}

void CCPointArray::removeControlPointAtIndex(unsigned int index) {
    if (index >= m_pControlPoints->size()) {
        return;
    }
    // The vector holds raw pointers, so erase alone would leak the point.
    delete (*m_pControlPoints)[index];
    m_pControlPoints->erase(m_pControlPoints->begin() + index);
}

unsigned int CCPointArray::count() {
    return static_cast<unsigned int>(m_pControlPoints->size());
}

CCPointArray* CCPointArray::reverse() {
    std::vector<CCPoint*>* reversed = new std::vector<CCPoint*>();
    reversed->reserve(m_pControlPoints->size());
    for (auto it = m_pControlPoints->rbegin(); it != m_pControlPoints->rend(); ++it) {
        reversed->push_back(new CCPoint(**it));
    }
    CCPointArray* array = new CCPointArray();
    array->setControlPoints(reversed);
    array->autorelease();
    return array;
}

void CCPointArray::reverseInline() {
    std::reverse(m_pControlPoints->begin(), m_pControlPoints->end());
}

// The vector stays owned by the array, and setControlPoints and initWithCapacity delete it, so the
// pointer must not be kept across those calls.
const std::vector<CCPoint*>* CCPointArray::getControlPoints() {
    return m_pControlPoints;
}

void CCPointArray::setControlPoints(std::vector<CCPoint*>* controlPoints) {
    // Handing back the vector already held must do nothing: freeing it would leave the member
    // pointing at deleted memory.
    if (controlPoints == m_pControlPoints) {
        return;
    }
    freePoints();
    m_pControlPoints = controlPoints ? controlPoints : new std::vector<CCPoint*>();
}

// A deep copy owned by the caller: unlike the result of reverse(), it is not autoreleased.
CCObject* CCPointArray::copyWithZone(CCZone* zone) {
    CC_UNUSED_PARAM(zone);
    std::vector<CCPoint*>* points = new std::vector<CCPoint*>();
    points->reserve(m_pControlPoints->size());
    for (CCPoint* point : *m_pControlPoints) {
        points->push_back(new CCPoint(*point));
    }
    CCPointArray* array = new CCPointArray();
    array->setControlPoints(points);
    return array;
}

CCPoint ccCardinalSplineAt(CCPoint& p0, CCPoint& p1, CCPoint& p2, CCPoint& p3, float tension, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float s = (1 - tension) / 2;

    const float b1 = s * ((-t3 + (2 * t2)) - t);
    const float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    const float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    const float b4 = s * (t3 - t2);

    const float x = p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4;
    const float y = p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4;
    return CCPoint(x, y);
}

// ---- CCCardinalSplineTo

CCCardinalSplineTo::~CCCardinalSplineTo() {
    CC_SAFE_RELEASE(m_pPoints);
}

CCCardinalSplineTo* CCCardinalSplineTo::create(float duration, CCPointArray* points, float tension) {
    CCCardinalSplineTo* action = new CCCardinalSplineTo();
    if (!action->initWithDuration(duration, points, tension)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool CCCardinalSplineTo::initWithDuration(float duration, CCPointArray* points, float tension) {
    CCActionInterval::initWithDuration(duration);
    setPoints(points);
    m_fTension = tension;
    return true;
}

void CCCardinalSplineTo::setPoints(CCPointArray* points) {
    // Retained before the release, so passing the array already held cannot destroy it in between.
    CC_SAFE_RETAIN(points);
    CC_SAFE_RELEASE(m_pPoints);
    m_pPoints = points;
}

CCObject* CCCardinalSplineTo::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    // When a subclass is copying, its object arrives in the zone and is filled here. Otherwise a
    // new object is made and pZone is changed to carry it, so that the base call fills the same
    // one.
    CCCardinalSplineTo* pCopy = ccActionCopyTarget<CCCardinalSplineTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    // The points are shared, not copied.
    pCopy->initWithDuration(m_fDuration, m_pPoints, m_fTension);
    delete pNewZone;
    return pCopy;
}

// Needs a target. With 5 points there are 4 segments and m_fDeltaT is 0.25. Resetting the position
// fields lets the same action run again from a new place.
void CCCardinalSplineTo::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    const unsigned int count = m_pPoints ? m_pPoints->count() : 0;
    // A single point has no segment: the whole progress stays on it.
    m_fDeltaT = count > 1 ? 1.0f / static_cast<float>(count - 1) : 1.0f;
    m_previousPosition = pTarget->getPosition();
    m_accumulatedDiff = CCPointZero;
}

void CCCardinalSplineTo::update(float time) {
    const int count = m_pPoints ? static_cast<int>(m_pPoints->count()) : 0;
    if (count == 0) {
        return;
    }
    int p;
    float lt;
    // The end is handled apart so that rounding in the division cannot miss it: p + 1 is clamped
    // to the last point, and lt = 1 selects exactly that one.
    if (time == 1.0f) {
        p = count - 1;
        lt = 1.0f;
    } else {
        // With 5 points, time 0.6 gives p = 2 and lt = 0.4: four tenths of the way from point 2 to
        // point 3.
        p = static_cast<int>(time / m_fDeltaT);
        lt = (time - m_fDeltaT * static_cast<float>(p)) / m_fDeltaT;
    }

    // Indexes before the start repeat the first point, those after the end the last one.
    auto at = [this, count](int index) {
        return m_pPoints->getControlPointAtIndex(
            static_cast<unsigned int>(std::max(0, std::min(index, count - 1))));
    };
    CCPoint pp0 = at(p - 1);
    CCPoint pp1 = at(p);
    CCPoint pp2 = at(p + 1);
    CCPoint pp3 = at(p + 2);
    CCPoint newPos = ccCardinalSplineAt(pp0, pp1, pp2, pp3, m_fTension, lt);

    // updatePosition recorded where this action last put the target, so a difference here is
    // movement made by something else.
    const CCPoint diff = m_pTarget->getPosition() - m_previousPosition;
    if (diff.x != 0 || diff.y != 0) {
        m_accumulatedDiff = m_accumulatedDiff + diff;
        newPos = newPos + m_accumulatedDiff;
    }
    updatePosition(newPos);
}

void CCCardinalSplineTo::updatePosition(CCPoint& newPos) {
    m_pTarget->setPosition(newPos);
    m_previousPosition = newPos;
}

CCActionInterval* CCCardinalSplineTo::reverse() {
    if (!m_pPoints) {
        return nullptr;
    }
    return CCCardinalSplineTo::create(m_fDuration, m_pPoints->reverse(), m_fTension);
}

// ---- CCCardinalSplineBy

CCCardinalSplineBy* CCCardinalSplineBy::create(float duration, CCPointArray* points, float tension) {
    CCCardinalSplineBy* action = new CCCardinalSplineBy();
    if (!action->initWithDuration(duration, points, tension)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

CCObject* CCCardinalSplineBy::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCCardinalSplineBy* pCopy = ccActionCopyTarget<CCCardinalSplineBy>(pZone, pNewZone);
    CCCardinalSplineTo::copyWithZone(pZone);
    delete pNewZone;
    return pCopy;
}

void CCCardinalSplineBy::startWithTarget(CCNode* pTarget) {
    CCCardinalSplineTo::startWithTarget(pTarget);
    m_startPosition = pTarget->getPosition();
}

// Records the absolute position, start included, because update compares it with the target's
// getPosition().
void CCCardinalSplineBy::updatePosition(CCPoint& newPos) {
    const CCPoint p = newPos + m_startPosition;
    m_pTarget->setPosition(p);
    m_previousPosition = p;
}

// Offsets 0, 10, 15 on one axis become the steps 0, 10, 5. Reversed they read 5, 10, 0; the last
// entry moves to the front negated, giving 0, 5, 10, and the final loop subtracts each step from
// the position before it: 0, -5, -15.
CCActionInterval* CCCardinalSplineBy::reverse() {
    if (!m_pPoints) {
        return nullptr;
    }
    // The steps overwrite the entries, so this works on a copy and leaves the shared array alone.
    CCPointArray* copy = static_cast<CCPointArray*>(m_pPoints->copy()->autorelease());
    const unsigned int n = copy->count();

    // Positions to steps between them.
    CCPoint previous = copy->getControlPointAtIndex(0);
    for (unsigned int i = 1; i < n; ++i) {
        CCPoint current = copy->getControlPointAtIndex(i);
        CCPoint step = current - previous;
        copy->replaceControlPoint(step, i);
        previous = current;
    }

    // The steps backwards, then back to positions relative to the end.
    CCPointArray* reversed = copy->reverse();
    if (n > 0) {
        CCPoint first = -reversed->getControlPointAtIndex(n - 1);
        reversed->removeControlPointAtIndex(n - 1);
        reversed->insertControlPoint(first, 0);
    }
    for (unsigned int i = 1; i < n; ++i) {
        CCPoint position = -reversed->getControlPointAtIndex(i) + reversed->getControlPointAtIndex(i - 1);
        reversed->replaceControlPoint(position, i);
    }
    return CCCardinalSplineBy::create(m_fDuration, reversed, m_fTension);
}

// ---- CCCatmullRomTo

CCCatmullRomTo* CCCatmullRomTo::create(float dt, CCPointArray* points) {
    CCCatmullRomTo* action = new CCCatmullRomTo();
    if (!action->initWithDuration(dt, points)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

// The tension is stored as in the parent, so the inherited copy carries it over and the inherited
// reverse() returns a CCCardinalSplineTo with the same tension.
bool CCCatmullRomTo::initWithDuration(float dt, CCPointArray* points) {
    return CCCardinalSplineTo::initWithDuration(dt, points, 0.5f);
}

CCObject* CCCatmullRomTo::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCCatmullRomTo* pCopy = ccActionCopyTarget<CCCatmullRomTo>(pZone, pNewZone);
    CCCardinalSplineTo::copyWithZone(pZone);
    delete pNewZone;
    return pCopy;
}

// ---- CCCatmullRomBy

CCCatmullRomBy* CCCatmullRomBy::create(float dt, CCPointArray* points) {
    CCCatmullRomBy* action = new CCCatmullRomBy();
    if (!action->initWithDuration(dt, points)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool CCCatmullRomBy::initWithDuration(float dt, CCPointArray* points) {
    return CCCardinalSplineBy::initWithDuration(dt, points, 0.5f);
}

// The one zone passes through the copies of CCCardinalSplineBy and CCCardinalSplineTo, which find
// this object in it, so only the outermost level creates and deletes a zone.
CCObject* CCCatmullRomBy::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCCatmullRomBy* pCopy = ccActionCopyTarget<CCCatmullRomBy>(pZone, pNewZone);
    CCCardinalSplineBy::copyWithZone(pZone);
    delete pNewZone;
    return pCopy;
}

} // namespace engine
