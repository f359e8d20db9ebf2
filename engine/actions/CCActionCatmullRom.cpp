#include "actions/CCActionCatmullRom.h"

#include <algorithm>

namespace engine {

CCPointArray::CCPointArray() : m_pControlPoints(new std::vector<CCPoint*>()) {}

CCPointArray::~CCPointArray() {
    freePoints();
}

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

const std::vector<CCPoint*>* CCPointArray::getControlPoints() {
    return m_pControlPoints;
}

void CCPointArray::setControlPoints(std::vector<CCPoint*>* controlPoints) {
    if (controlPoints == m_pControlPoints) {
        return;
    }
    freePoints();
    m_pControlPoints = controlPoints ? controlPoints : new std::vector<CCPoint*>();
}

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

} // namespace engine
