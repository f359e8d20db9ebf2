/*
 * Delivers accelerometer samples to one delegate, with the axes turned to match the device
 * orientation. CCAccelerometer only forwards to the shared dispatcher, which holds the delegate,
 * the interval and the SDL sensor. Setting a delegate tries to open the sensor and clearing it
 * closes the sensor again. Sensor events pass through handleSensorEvent, which filters and scales
 * them before didAccelerate rotates and delivers them; samples fed straight to didAccelerate skip
 * the interval check.
 */
#include "platform/CCAccelerometer.h"

#include <SDL2/SDL.h>

namespace engine {

// ---- CCAccelerometer

CCAccelerometer::~CCAccelerometer() = default;

void CCAccelerometer::setDelegate(CCAccelerometerDelegate* pDelegate) {
    AccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(pDelegate);
}

CCAccelerometerDelegate* CCAccelerometer::getDelegate() const {
    return AccelerometerDispatcher::sharedAccelerometerDispather()->getDelegate();
}

void CCAccelerometer::setAccelerometerInterval(float interval) {
    AccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(interval);
}

// ---- AccelerometerDispatcher

namespace {
AccelerometerDispatcher* s_pAccelerometerDispatcher = nullptr;
} // namespace

AccelerometerDispatcher* AccelerometerDispatcher::sharedAccelerometerDispather() {
    if (!s_pAccelerometerDispatcher) {
        s_pAccelerometerDispatcher = new AccelerometerDispatcher();
    }
    return s_pAccelerometerDispatcher;
}

// A later call for the shared dispatcher makes a fresh one, without the old delegate or interval.
void AccelerometerDispatcher::destroy() {
    delete s_pAccelerometerDispatcher;
    s_pAccelerometerDispatcher = nullptr;
}

AccelerometerDispatcher::~AccelerometerDispatcher() {
    m_pDelegate = nullptr;
    closeSensor();
}

// There is one slot, so a new delegate replaces the previous one.
void AccelerometerDispatcher::addDelegate(CCAccelerometerDelegate* pDelegate) {
    m_pDelegate = pDelegate;
    if (pDelegate) {
        openSensor();
    } else {
        closeSensor();
    }
}

void AccelerometerDispatcher::setAccelerometerInterval(double interval) {
    // With 0 no sample is held back for coming too early.
    m_interval = interval < 0.0 ? 0.0 : interval;
}

// SDL counts subsystem initialisations, so one is held only while a sensor is open. The early
// return keeps a second delegate from adding another.
void AccelerometerDispatcher::openSensor() {
    if (m_sensor) {
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        return; // no sensor support: samples can still be fed directly
    }
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            if (SDL_Sensor* sensor = SDL_SensorOpen(i)) {
                m_sensor = sensor;
                m_sensorInstance = SDL_SensorGetInstanceID(sensor);
                // A negative time means no sample yet, so the first one passes the interval check.
                m_lastDeviceSample = -1.0;
                return;
            }
        }
    }
    // No accelerometer could be opened, so the initialisation above is given back.
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

void AccelerometerDispatcher::closeSensor() {
    if (!m_sensor) {
        return;
    }
    SDL_SensorClose(static_cast<SDL_Sensor*>(m_sensor));
    m_sensor = nullptr;
    m_sensorInstance = -1;
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

void AccelerometerDispatcher::handleSensorEvent(const void* sdlEvent) {
    const SDL_Event* event = static_cast<const SDL_Event*>(sdlEvent);
    // The sensor member of the event union is meaningful only for this event type, so the type is
    // tested first.
    if (!event || event->type != SDL_SENSORUPDATE || !m_sensor || event->sensor.which != m_sensorInstance) {
        return;
    }
    // Milliseconds to seconds, the unit of the interval. With an interval of 0.1 and the last
    // accepted sample at 2.00, one at 2.05 is dropped and one at 2.12 passes.
    const double timestamp = event->sensor.timestamp / 1000.0;
    // The device reports as fast as it likes; keep to the requested interval.
    if (m_lastDeviceSample >= 0.0 && timestamp - m_lastDeviceSample < m_interval) {
        return;
    }
    m_lastDeviceSample = timestamp;
    // SDL reports m/s^2 with gravity negative along the axis pointing up; samples here are in g.
    didAccelerate(event->sensor.data[0] / SDL_STANDARD_GRAVITY, event->sensor.data[1] / SDL_STANDARD_GRAVITY,
                  event->sensor.data[2] / SDL_STANDARD_GRAVITY, timestamp);
}

void AccelerometerDispatcher::didAccelerate(double x, double y, double z, double timestamp) {
    if (!m_pDelegate) {
        return;
    }
    m_acceleration.x = x;
    m_acceleration.y = y;
    m_acceleration.z = z;
    m_acceleration.timestamp = timestamp;

    // Both inputs are copied first, since each case overwrites x before y is worked out. Landscape
    // left turns (0.5, 0.2) into (-0.2, 0.5); z and the timestamp stay as they came.
    const double x0 = m_acceleration.x;
    const double y0 = m_acceleration.y;
    switch (m_orientation) {
    case kCCDeviceOrientationPortrait:
        break;
    case kCCDeviceOrientationPortraitUpsideDown:
        m_acceleration.x = -y0;
        m_acceleration.y = -x0;
        break;
    case kCCDeviceOrientationLandscapeLeft:
        m_acceleration.x = -y0;
        m_acceleration.y = x0;
        break;
    case kCCDeviceOrientationLandscapeRight:
        m_acceleration.x = y0;
        m_acceleration.y = -x0;
        break;
    }
    // The delegate gets a pointer to the dispatcher's own record, which the next sample
    // overwrites.
    m_pDelegate->didAccelerate(&m_acceleration);
}

} // namespace engine
