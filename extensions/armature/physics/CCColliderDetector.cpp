/*
 * Keeps a pair of point lists for each contour: the source points, which stay as loaded, and their
 * mapped copies. addContour sets up the pair, and transformContours refills the copies while
 * tracking is on, a switch that the display manager flips as displays come and go.
 */
#include "armature/physics/CCColliderDetector.h"

#include <algorithm>

namespace engine {
namespace extension {

ColliderBody::ColliderBody(CCContourData* contour) : m_pContourData(contour) {
    CC_SAFE_RETAIN(m_pContourData);
    // Made with new, so the body owns the array outright and releases it in its destructor.
    m_pWorldVertices = new CCArray();
    m_pWorldVertices->init();
}

ColliderBody::~ColliderBody() {
    CC_SAFE_RELEASE_NULL(m_pWorldVertices);
    CC_SAFE_RELEASE_NULL(m_pContourData);
}

CCColliderDetector* CCColliderDetector::create() {
    CCColliderDetector* detector = new CCColliderDetector();
    detector->init();
    detector->autorelease();
    return detector;
}

CCColliderDetector* CCColliderDetector::create(CCBone* bone) {
    CCColliderDetector* detector = new CCColliderDetector();
    detector->init(bone);
    detector->autorelease();
    return detector;
}

CCColliderDetector::~CCColliderDetector() {
    if (m_pColliderBodyList) {
        m_pColliderBodyList->removeAllObjects();
    }
    CC_SAFE_RELEASE_NULL(m_pColliderBodyList);
}

// A repeated call starts over with an empty list and drops the bodies added before.
bool CCColliderDetector::init() {
    CC_SAFE_RELEASE_NULL(m_pColliderBodyList);
    m_pColliderBodyList = new CCArray();
    m_pColliderBodyList->init();
    return true;
}

bool CCColliderDetector::init(CCBone* bone) {
    init();
    setBone(bone);
    return true;
}

void CCColliderDetector::addContour(CCContourData* contourData) {
    if (!contourData) {
        return;
    }
    ColliderBody* body = new ColliderBody(contourData);
    m_pColliderBodyList->addObject(body);
    // The list now holds the body, so the reference from new is given up; the pointer stays usable
    // below.
    body->release();
    // One point is made per contour vertex so that equal indexes match. They stay at (0, 0) until
    // the first transformContours with tracking on.
    for (unsigned int i = 0; i < contourData->vertexList.count(); ++i) {
        CCContourVertex2* point = new CCContourVertex2(0.0f, 0.0f);
        body->getWorldVertices()->addObject(point);
        point->release();
    }
}

void CCColliderDetector::addContours(CCArray* contourDataList) {
    CCObject* object = nullptr;
    CCARRAY_FOREACH(contourDataList, object) {
        // An object of another class casts to null, which addContour skips.
        addContour(dynamic_cast<CCContourData*>(object));
    }
}

void CCColliderDetector::transformContours(const CCAffineTransform& t) {
    // With tracking off the mapped points keep their last positions.
    if (!m_bTracking || !m_pColliderBodyList) {
        return;
    }
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pColliderBodyList, object) {
        ColliderBody* body = static_cast<ColliderBody*>(object);
        CCArray& contour = body->getContourData()->vertexList;
        CCArray* world = body->getWorldVertices();
        // The contour may have changed size since it was added; only indexes present in both lists
        // are used.
        const unsigned int count = std::min(contour.count(), world->count());
        for (unsigned int i = 0; i < count; ++i) {
            const CCContourVertex2* point = static_cast<CCContourVertex2*>(contour.objectAtIndex(i));
            CCContourVertex2* mapped = static_cast<CCContourVertex2*>(world->objectAtIndex(i));
            // For a quarter turn (a 0, b 1, c -1, d 0) moved by (10, 20), the point (3, 4) maps to
            // (6, 23).
            mapped->x = t.a * point->x + t.c * point->y + t.tx;
            mapped->y = t.b * point->x + t.d * point->y + t.ty;
        }
    }
}

} // namespace extension
} // namespace engine
