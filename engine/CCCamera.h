#ifndef ENGINE_CCCAMERA_H
#define ENGINE_CCCAMERA_H

#include "cocoa/CCObject.h"
#include "kazmath/mat4.h"

namespace engine {

// A node's look-at camera: eye, centre and up vector turned into a matrix that the node multiplies onto
// the model-view matrix when it is drawn. A fresh camera is clean with an identity matrix, so a node
// whose camera was only read draws as without one.
class CCCamera : public CCObject {
public:
    CCCamera();

    void init();
    // Back to the defaults: eye (0, 0, FLT_EPSILON), centre (0, 0, 0), up (0, 1, 0), clean, identity.
    void restore();

    // The text "<CCCamera | center = (x,y,z)>" (autoreleased storage).
    const char* description();

    void setDirty(bool bValue) { m_bDirty = bValue; }
    bool isDirty() const { return m_bDirty; }

    // Rebuilds the matrix when dirty, then multiplies the current GL matrix by it.
    void locate();

    // Each setter marks the camera dirty, even with unchanged values.
    void setEyeXYZ(float fEyeX, float fEyeY, float fEyeZ);
    void setCenterXYZ(float fCenterX, float fCenterY, float fCenterZ);
    void setUpXYZ(float fUpX, float fUpY, float fUpZ);

    void getEyeXYZ(float* pEyeX, float* pEyeY, float* pEyeZ) const;
    void getCenterXYZ(float* pCenterX, float* pCenterY, float* pCenterZ) const;
    void getUpXYZ(float* pUpX, float* pUpY, float* pUpZ) const;

    const kmMat4& getLookupMatrix() const { return m_lookupMatrix; }

    // The default eye distance.
    static float getZEye();

protected:
    float m_fEyeX;
    float m_fEyeY;
    float m_fEyeZ;

    float m_fCenterX;
    float m_fCenterY;
    float m_fCenterZ;

    float m_fUpX;
    float m_fUpY;
    float m_fUpZ;

    bool m_bDirty;
    kmMat4 m_lookupMatrix;
};

} // namespace engine

#endif
