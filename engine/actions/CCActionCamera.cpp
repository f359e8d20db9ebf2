/*
 * Moves the eye of a node's camera over a sphere described by a radius and two angles.
 * Initialisation stores start values and changes, the start fills in missing start values from the
 * current camera, and each update computes the eye position from the progress alone. Angles are
 * given in degrees and kept in radians for the trigonometry; the radius is a multiple of
 * CCCamera::getZEye().
 */
#include "actions/CCActionCamera.h"

#include <cfloat>
#include <cmath>

#include "CCCamera.h"
#include "actions/CCActionCopy.h"
#include "base_nodes/CCNode.h"

namespace engine {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;

} // namespace

// ---- CCActionCamera

CCActionInterval* CCActionCamera::reverse() {
    // Wrapping works for camera actions whose update depends only on the progress it is given, as
    // in CCOrbitCamera.
    return CCReverseTime::create(this);
}

// ---- CCOrbitCamera

CCOrbitCamera* CCOrbitCamera::create(float t, float radius, float deltaRadius, float angleZ,
                                     float deltaAngleZ, float angleX, float deltaAngleX) {
    CCOrbitCamera* action = new CCOrbitCamera();
    if (!action->initWithDuration(t, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool CCOrbitCamera::initWithDuration(float t, float radius, float deltaRadius, float angleZ,
                                     float deltaAngleZ, float angleX, float deltaAngleX) {
    if (!CCActionInterval::initWithDuration(t)) {
        return false;
    }
    m_fRadius = radius;
    m_fDeltaRadius = deltaRadius;
    m_fAngleZ = angleZ;
    m_fDeltaAngleZ = deltaAngleZ;
    m_fAngleX = angleX;
    m_fDeltaAngleX = deltaAngleX;
    // Only the changes are converted here; the start angles may still be NaN, which means they are
    // taken from the camera at the start.
    m_fRadDeltaZ = deltaAngleZ * kRadiansPerDegree;
    m_fRadDeltaX = deltaAngleX * kRadiansPerDegree;
    return true;
}

CCObject* CCOrbitCamera::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCOrbitCamera* pCopy = ccActionCopyTarget<CCOrbitCamera>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    // A start overwrites NaN values, so a copy made afterwards gets the resolved numbers and no
    // longer reads them from the camera.
    pCopy->initWithDuration(m_fDuration, m_fRadius, m_fDeltaRadius, m_fAngleZ, m_fDeltaAngleZ, m_fAngleX,
                            m_fDeltaAngleX);
    delete pNewZone;
    return pCopy;
}

// Works on the eye relative to the centre. The arcsine covers only -90 to 90 degrees, so a
// negative x is mirrored: x -1 and y 1 give 180 - 45 = 135 degrees.
void CCOrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth) {
    float ex, ey, ez, cx, cy, cz;
    CCCamera* camera = m_pTarget->getCamera();
    camera->getEyeXYZ(&ex, &ey, &ez);
    camera->getCenterXYZ(&cx, &cy, &cz);

    const float x = ex - cx;
    const float y = ey - cy;
    const float z = ez - cz;

    float r = sqrtf(x * x + y * y + z * z);
    float s = sqrtf(x * x + y * y);
    // An eye straight along the z axis has no sideways distance; the tiny value avoids 0 / 0 and
    // makes the azimuth 0.
    if (s == 0.0f) {
        s = FLT_EPSILON;
    }
    if (r == 0.0f) {
        r = FLT_EPSILON;
    }

    *zenith = acosf(z / r);
    *azimuth = x < 0 ? kPi - asinf(y / s) : asinf(y / s);
    *newRadius = r / CCCamera::getZEye();
}

void CCOrbitCamera::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);

    float r, zenith, azimuth;
    sphericalRadius(&r, &zenith, &azimuth);
    if (std::isnan(m_fRadius)) {
        m_fRadius = r;
    }
    if (std::isnan(m_fAngleZ)) {
        m_fAngleZ = zenith * kDegreesPerRadian;
    }
    if (std::isnan(m_fAngleX)) {
        m_fAngleX = azimuth * kDegreesPerRadian;
    }
    // Must follow the NaN checks, or NaN would reach every eye position.
    m_fRadZ = m_fAngleZ * kRadiansPerDegree;
    m_fRadX = m_fAngleX * kRadiansPerDegree;
}

void CCOrbitCamera::update(float time) {
    // With radius 1, both start angles 0 and a Z change of 90 degrees, half progress gives za 45
    // degrees and an eye at about (0.707, 0, 0.707) times getZEye().
    const float r = (m_fRadius + m_fDeltaRadius * time) * CCCamera::getZEye();
    const float za = m_fRadZ + m_fRadDeltaZ * time;
    const float xa = m_fRadX + m_fRadDeltaX * time;

    const float i = sinf(za) * cosf(xa) * r;
    const float j = sinf(za) * sinf(xa) * r;
    const float k = cosf(za) * r;
    m_pTarget->getCamera()->setEyeXYZ(i, j, k);
}

} // namespace engine
