#ifndef ENGINE_PLATFORM_CCACCELEROMETER_H
#define ENGINE_PLATFORM_CCACCELEROMETER_H

#include "platform/CCAccelerometerDelegate.h"

namespace engine {

// How the interface is turned; samples are corrected for it before they reach the delegate.
enum ccDeviceOrientation {
    kCCDeviceOrientationPortrait = 0,
    kCCDeviceOrientationPortraitUpsideDown = 1,
    kCCDeviceOrientationLandscapeLeft = 2,
    kCCDeviceOrientationLandscapeRight = 3,
};

// The director's accelerometer front: one delegate at a time receives the device's samples.
// On this platform samples come from SDL's sensor API (SDL_SENSORUPDATE events handed to
// handleSensorEvent by the event loop) or are fed directly with didAccelerate.
class CCAccelerometer {
public:
    CCAccelerometer() = default;
    ~CCAccelerometer();

    CCAccelerometer(const CCAccelerometer&) = delete;
    CCAccelerometer& operator=(const CCAccelerometer&) = delete;

    // Replaces the delegate; null stops the samples.
    void setDelegate(CCAccelerometerDelegate* pDelegate);
    CCAccelerometerDelegate* getDelegate() const;
    void setAccelerometerInterval(float interval);
};

// The process-wide receiver of the device's samples.
class AccelerometerDispatcher {
public:
    static AccelerometerDispatcher* sharedAccelerometerDispather();
    static void destroy();

    void addDelegate(CCAccelerometerDelegate* pDelegate);
    CCAccelerometerDelegate* getDelegate() const { return m_pDelegate; }
    void setAccelerometerInterval(double interval);
    double getAccelerometerInterval() const { return m_interval; }

    void setOrientation(ccDeviceOrientation orientation) { m_orientation = orientation; }
    ccDeviceOrientation getOrientation() const { return m_orientation; }

    // A sample from the device (x, y, z in g, timestamp in seconds); ignored without a delegate.
    void didAccelerate(double x, double y, double z, double timestamp);
    // SDL sensor update for the open accelerometer (m/s^2, converted to g); other events are ignored.
    // Takes the event as an untyped pointer so that this header does not pull in SDL.
    void handleSensorEvent(const void* sdlEvent);

private:
    AccelerometerDispatcher() = default;
    ~AccelerometerDispatcher();
    void openSensor();
    void closeSensor();

    CCAccelerometerDelegate* m_pDelegate = nullptr;
    CCAcceleration m_acceleration;
    ccDeviceOrientation m_orientation = kCCDeviceOrientationPortrait;
    double m_interval = 0.0;
    void* m_sensor = nullptr; // SDL_Sensor*
    int m_sensorInstance = -1;
    double m_lastDeviceSample = -1.0;
};

} // namespace engine

#endif
