/*
 * Checks the arithmetic of the camera's speed effects and of its orbit rings directly, without a
 * world or a rig. Both effects are plain functions of their settings and the values passed in, so
 * the tests build them with chosen settings and compare results from tables. The edges matter
 * most: at the start speed, at and above the cap, switched off, and with a speed that is not a
 * number.
 */
#include "game/camera/motion_effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/camera/orbit_ring.h"

namespace {

using game::MotionShakeEffect;
using game::ZoomOutOnMotionEffect;

TEST(CameraEffects, RingBorderDistance) {
    // The distance is the hypotenuse of radius and height: sqrt(3 * 3 + 4 * 4) = 5.
    EXPECT_FLOAT_EQ(game::OrbitRing(3, 4).GetBorderDistanceToReference(), 5);
    EXPECT_EQ(game::OrbitRing(3, 4).color, (vk::Color{0, 1, 0, 1}))
        << "the two-number ring is green";
    EXPECT_EQ(game::OrbitRing().color, (vk::Color{1, 0, 0, 1}));
}

TEST(CameraEffects, ZoomMultiplierBySpeed) {
    ZoomOutOnMotionEffect equalSpeeds;
    // With no range between start and cap there is nothing to interpolate over. The multiplier is
    // 1 up to and including speed 10 and steps to 1 + 0.1 just above it.
    equalSpeeds.startSpeed = equalSpeeds.capSpeed = 10;
    equalSpeeds.startDistanceRatio = 0.1f;
    ZoomOutOnMotionEffect off;
    off.enabled = false;
    struct Case {
        const char* what;
        const ZoomOutOnMotionEffect& effect;
        float speed;
        float multiplier;
    };
    const ZoomOutOnMotionEffect defaults;
    // With the defaults the increase grows evenly from 0 at speed 10 to 0.3 at 15, so 12.5 lies
    // halfway and gives 1 + 0.15.
    const Case cases[] = {
        {"at the start speed itself", defaults, 10, 1},
        {"halfway to the cap", defaults, 12.5f, 1.15f},
        {"above the cap", defaults, 20, 1.3f},
        {"switched off", off, 20, 1},
        {"start equals cap, at it", equalSpeeds, 10, 1},
        {"start equals cap, above it", equalSpeeds, 10.01f, 1.1f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.effect.GetDistanceIncreaseForSpeed(c.speed), c.multiplier, 1e-6) << c.what;
}

TEST(CameraEffects, ShakeAmplitudesBySpeed) {
    const MotionShakeEffect shake;
    struct Case {
        const char* what;
        float speed;
        float horizontal, vertical;  // amplitudes
    };
    const Case cases[] = {
        {"just below the start speed", 9.99f, 0, 0},
        {"at the start speed it shakes already", 10, 0.03f, 0.02f},
        {"at the cap", 15, 0.07f, 0.05f},
        {"above the cap", 40, 0.07f, 0.05f},
    };
    // At these times the waves peak: sin(t*7.5 + 0) = 1 and sin(t*15 + pi/2) = 1.
    const double sidewaysPeak = (3.1415927 / 2) / 7.5;
    const double verticalPeak = 0;
    for (const Case& c : cases) {
        // Each axis is sampled at its own time, because at sidewaysPeak the vertical wave stands
        // at sin(pi + pi/2) = -1, its lowest point.
        vk::Vec3 side = shake.Update(c.speed, 0.016f, sidewaysPeak);
        vk::Vec3 up = shake.Update(c.speed, 0.5f, verticalPeak);
        EXPECT_NEAR(side.x, c.horizontal, 1e-5) << c.what;
        EXPECT_NEAR(up.y, c.vertical, 1e-5) << c.what;
        EXPECT_EQ(side.z, 0) << c.what;
        EXPECT_EQ(up.z, 0) << c.what;
    }
    EXPECT_EQ(shake.Update(NAN, 0.016f, 1).x, 0)
        << "a speed that cannot be compared does not shake";
    // The frame interval does not change the offset.
    EXPECT_EQ(shake.Update(12, 0.001f, 2.3).x, shake.Update(12, 0.5f, 2.3).x);
}

}  // namespace
