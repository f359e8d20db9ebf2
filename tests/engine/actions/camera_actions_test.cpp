/*
 * Checks where CCOrbitCamera puts a node's camera eye, given as radius, zenith from the z axis and
 * azimuth from the x axis. Distances are in units of FLT_EPSILON, so expectEye() scales the eye up
 * before comparing. Some tests go through the fixture's frames, where the first delta is dropped;
 * others call update() directly with a chosen progress.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "CCCamera.h"
#include "support/action_test_support.h"
#include "actions/CCActionCamera.h"

namespace engine_test {
namespace {

class CameraActionsTest : public ActionsTest {
protected:
    void expectEye(float x, float y, float z) {
        float ex, ey, ez;
        node->getCamera()->getEyeXYZ(&ex, &ey, &ez);
        // The eye lives within a few FLT_EPSILON of the origin.
        EXPECT_NEAR(ex / FLT_EPSILON, x, 1e-5) << "x";
        EXPECT_NEAR(ey / FLT_EPSILON, y, 1e-5) << "y";
        EXPECT_NEAR(ez / FLT_EPSILON, z, 1e-5) << "z";
    }
};

TEST_F(CameraActionsTest, SphericalRadiusOfAFreshCameraIsOneAlongZ) {
    CCOrbitCamera* orbit = CCOrbitCamera::create(1, 1, 0, 0, 0, 0, 0);
    orbit->startWithTarget(node);
    // Starting values that none of the checked results can equal, so an output left unwritten is
    // noticed.
    float r = -1, zenith = -1, azimuth = -1;
    orbit->sphericalRadius(&r, &zenith, &azimuth);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(zenith, 0.0f);
    EXPECT_EQ(azimuth, 0.0f);

    // Behind the centre on x, the azimuth is measured round the far side.
    node->getCamera()->setEyeXYZ(-FLT_EPSILON, FLT_EPSILON, 0);
    orbit->sphericalRadius(&r, &zenith, &azimuth);
    EXPECT_NEAR(r, std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(zenith, 1.5707964f, 1e-5);
    EXPECT_NEAR(azimuth, 3.1415927f * 0.75f, 1e-5);
}

TEST_F(CameraActionsTest, OrbitTurnsTheEyeFromZToXAroundTheOrigin) {
    node->getCamera()->setCenterXYZ(5, 5, 5); // the eye still orbits the origin
    run(CCOrbitCamera::create(1, 1, 0, 0, 90, 0, 0));
    frame(0.5f);
    expectEye(0, 0, 1);
    EXPECT_TRUE(node->getCamera()->isDirty());
    frame(0.5f);
    // Half of the 90 degree turn, so x and z are the sine and cosine of 45 degrees.
    expectEye(std::sin(3.1415927f / 4), 0, std::cos(3.1415927f / 4));
    frame(0.5f);
    expectEye(1, 0, 0);
    float cx, cy, cz;
    node->getCamera()->getCenterXYZ(&cx, &cy, &cz);
    EXPECT_EQ(cx, 5.0f);
}

TEST_F(CameraActionsTest, RadiusAndAzimuthChangeOverTime) {
    // Radius grows from 1 to 2 while azimuth goes from 0 to 90 degrees at a fixed zenith of 90,
    // taking the eye from (1, 0, 0) to (0, 2, 0).
    run(CCOrbitCamera::create(1, 1, 1, 90, 0, 0, 90));
    frame(0.5f);
    expectEye(1, 0, 0);
    frame(1.0f);
    expectEye(0, 2, 0);
}

TEST_F(CameraActionsTest, NaNParametersStartFromTheCamerasPlace) {
    node->getCamera()->setEyeXYZ(0, 2 * FLT_EPSILON, 0);
    const float nan = std::nanf("");
    // NaN marks radius and both angles as "take the camera's current value", so progress 0 leaves
    // the eye where it was.
    CCOrbitCamera* orbit = CCOrbitCamera::create(1, nan, 0, nan, 0, nan, 0);
    orbit->startWithTarget(node);
    orbit->update(0);
    expectEye(0, 2, 0);
}

TEST_F(CameraActionsTest, ReverseAndCopyReplayTheOrbit) {
    CCOrbitCamera* orbit = CCOrbitCamera::create(2, 1, 0, 0, 90, 0, 0);
    orbit->setTag(7);
    CCActionInterval* back = orbit->reverse();
    ASSERT_NE(dynamic_cast<CCReverseTime*>(back), nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), 2);
    back->startWithTarget(node);
    // The wrapper plays progress t as 1 - t, so its start is the orbit's end.
    back->update(0);
    expectEye(1, 0, 0);
    back->update(1);
    expectEye(0, 0, 1);

    CCOrbitCamera* copy = static_cast<CCOrbitCamera*>(orbit->copy()->autorelease());
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_FLOAT_EQ(copy->getDuration(), 2);
    copy->startWithTarget(node);
    copy->update(1);
    expectEye(1, 0, 0);
}

} // namespace
} // namespace engine_test
