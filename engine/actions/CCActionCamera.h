#ifndef ENGINE_ACTIONS_CCACTIONCAMERA_H
#define ENGINE_ACTIONS_CCACTIONCAMERA_H

#include "actions/CCActionInterval.h"

namespace engine {

// Base of the actions that move the camera of their target node.
class CCActionCamera : public CCActionInterval {
public:
    CCActionCamera() = default;

    // The same action played backwards.
    CCActionInterval* reverse() override;
};

// Moves the target camera's eye over a sphere around the origin of camera space. Radii are in units of
// CCCamera::getZEye(); angles are in degrees, z the zenith from +z and x the azimuth from +x. A NaN
// radius or start angle takes the camera's current value when the action starts.
class CCOrbitCamera : public CCActionCamera {
public:
    CCOrbitCamera() = default;

    static CCOrbitCamera* create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX);
    bool initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                          float angleX, float deltaAngleX);

    // Radius (in getZEye units), zenith and azimuth (radians) of the target camera's eye relative to
    // its centre. Needs a target.
    void sphericalRadius(float* r, float* zenith, float* azimuth);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    using CCActionInterval::initWithDuration;

    float m_fRadius = 0.0f;
    float m_fDeltaRadius = 0.0f;
    float m_fAngleZ = 0.0f;
    float m_fDeltaAngleZ = 0.0f;
    float m_fAngleX = 0.0f;
    float m_fDeltaAngleX = 0.0f;

    float m_fRadZ = 0.0f;
    float m_fRadDeltaZ = 0.0f;
    float m_fRadX = 0.0f;
    float m_fRadDeltaX = 0.0f;
};

} // namespace engine

#endif
