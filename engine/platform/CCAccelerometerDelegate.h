#ifndef ENGINE_PLATFORM_CCACCELEROMETERDELEGATE_H
#define ENGINE_PLATFORM_CCACCELEROMETERDELEGATE_H

namespace engine {

// One accelerometer sample: acceleration in g and the time of the sample in seconds.
class CCAcceleration {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

class CCAccelerometerDelegate {
public:
    virtual void didAccelerate(CCAcceleration* pAccelerationValue) = 0;
    virtual ~CCAccelerometerDelegate() = default;
};

} // namespace engine

#endif
