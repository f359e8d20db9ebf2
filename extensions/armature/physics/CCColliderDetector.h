#ifndef EXTENSIONS_ARMATURE_PHYSICS_CCCOLLIDERDETECTOR_H
#define EXTENSIONS_ARMATURE_PHYSICS_CCCOLLIDERDETECTOR_H

#include "armature/CCBone.h"
#include "armature/datas/CCDatas.h"
#include "cocoa/CCAffineTransform.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCWeakPtr.h"

namespace engine {
namespace extension {

// One contour and its points in the armature's parent space.
class ColliderBody : public CCObject {
public:
    explicit ColliderBody(CCContourData* contour);
    ~ColliderBody() override;

    virtual CCArray* getWorldVertices() { return m_pWorldVertices; }
    CCContourData* getContourData() { return m_pContourData; }

private:
    CCArray* m_pWorldVertices = nullptr;
    CCContourData* m_pContourData = nullptr;
};

// The contours of a sprite display, mapped into the armature's parent space whenever the shown display
// moves. Plain data for the game's own hit tests; no physics engine is involved.
class CCColliderDetector : public CCObject {
public:
    static CCColliderDetector* create();
    static CCColliderDetector* create(CCBone* bone);
    CCColliderDetector() = default;
    ~CCColliderDetector() override;

    virtual bool init();
    virtual bool init(CCBone* bone);
    virtual CCBone* getBone() { return m_pBone; }
    virtual void setBone(CCBone* bone) { m_pBone = bone; }

    void addContour(CCContourData* contourData);
    void addContours(CCArray* contourDataList);
    void setTracking(bool tracking) { m_bTracking = tracking; }
    bool isTracking() const { return m_bTracking; }
    CCArray* getBodyList() { return m_pColliderBodyList; }
    void transformContours(const CCAffineTransform& t);

private:
    CCArray* m_pColliderBodyList = nullptr;
    CCWeakPtr<CCBone> m_pBone;
    bool m_bTracking = false;
};

} // namespace extension
} // namespace engine

#endif
