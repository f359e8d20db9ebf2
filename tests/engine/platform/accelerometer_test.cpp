/*
 * Checks how acceleration samples travel from the shared dispatcher to the one delegate registered
 * through CCAccelerometer. The tests push samples straight into the dispatcher and look at what a
 * recording delegate received, covering the turn by interface orientation, replacing and clearing
 * the delegate, and the sensor events that must be ignored. The dispatcher is a singleton shared
 * by the tests, so it is destroyed after each one.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <vector>

#include "platform/CCAccelerometer.h"

using namespace engine;

namespace {

// Copies each sample, because the dispatcher reuses one object and overwrites it. The raw pointer
// is kept only to compare identity.
class Receiver : public CCAccelerometerDelegate {
public:
    void didAccelerate(CCAcceleration* value) override {
        samples.push_back(*value);
        last = value;
    }
    std::vector<CCAcceleration> samples;
    CCAcceleration* last = nullptr;
};

class AccelerometerTest : public ::testing::Test {
protected:
    void TearDown() override { AccelerometerDispatcher::destroy(); }
    CCAccelerometer accelerometer;
};

TEST_F(AccelerometerTest, SamplesAreTurnedWithTheInterface) {
    struct Case {
        ccDeviceOrientation orientation;
        double x, y;
    };
    // The raw sample is (0.1, 0.2) in each case. Landscape left turns (x, y) into (-y, x), giving
    // (-0.2, 0.1), and landscape right into (y, -x). z and the timestamp pass through unchanged.
    const Case cases[] = {
        {kCCDeviceOrientationPortrait, 0.1, 0.2},
        {kCCDeviceOrientationPortraitUpsideDown, -0.2, -0.1},
        {kCCDeviceOrientationLandscapeLeft, -0.2, 0.1},
        {kCCDeviceOrientationLandscapeRight, 0.2, -0.1},
    };
    Receiver receiver;
    accelerometer.setDelegate(&receiver);
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispather();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        dispatcher->setOrientation(c.orientation);
        dispatcher->didAccelerate(0.1, 0.2, -0.9, 12.5);
        const CCAcceleration& s = receiver.samples.back();
        EXPECT_DOUBLE_EQ(s.x, c.x);
        EXPECT_DOUBLE_EQ(s.y, c.y);
        EXPECT_DOUBLE_EQ(s.z, -0.9);
        EXPECT_DOUBLE_EQ(s.timestamp, 12.5);
    }
    EXPECT_EQ(receiver.samples.size(), 4u);
    CCAcceleration* first = receiver.last;
    dispatcher->didAccelerate(0, 0, 0, 13);
    EXPECT_EQ(receiver.last, first) << "the same sample object every time";
}

TEST_F(AccelerometerTest, OneDelegateAtATimeAndNullStopsTheSamples) {
    Receiver first, second;
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispather();
    dispatcher->didAccelerate(1, 1, 1, 1); // nobody listening
    accelerometer.setDelegate(&first);
    accelerometer.setDelegate(&second);
    EXPECT_EQ(accelerometer.getDelegate(), &second);
    dispatcher->didAccelerate(1, 2, 3, 4);
    accelerometer.setDelegate(nullptr);
    dispatcher->didAccelerate(1, 2, 3, 5);
    EXPECT_TRUE(first.samples.empty());
    // Only the sample sent while second was registered counts: the one before had no listener, and
    // the one after came when the delegate was null.
    EXPECT_EQ(second.samples.size(), 1u);
}

TEST_F(AccelerometerTest, IgnoresEventsThatAreNotFromItsSensor) {
    Receiver receiver;
    accelerometer.setDelegate(&receiver);
    accelerometer.setAccelerometerInterval(0.5f);
    // 0.5 has an exact float form, so it survives the change to double without a tolerance.
    EXPECT_DOUBLE_EQ(AccelerometerDispatcher::sharedAccelerometerDispather()->getAccelerometerInterval(),
                     0.5);
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_SENSORUPDATE;
    // An id that no sensor opened here has, so the reading must be dropped even though the event
    // type is right.
    event.sensor.which = 12345;
    event.sensor.data[0] = 9.8f;
    AccelerometerDispatcher::sharedAccelerometerDispather()->handleSensorEvent(&event);
    event.type = SDL_KEYDOWN;
    AccelerometerDispatcher::sharedAccelerometerDispather()->handleSensorEvent(&event);
    AccelerometerDispatcher::sharedAccelerometerDispather()->handleSensorEvent(nullptr);
    EXPECT_TRUE(receiver.samples.empty());
}

} // namespace
