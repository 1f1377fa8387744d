// The camera demo's ball: pushed from the movement axes, away from the camera.

#include "game/camera/demo/rolling_ball.h"

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "game/camera/camera_types.h"
#include "tests/engine/physics/physics_world.h"

namespace {

using vk::Vec3;

class RollingBallTest : public ::testing::Test, public vktest::PhysicsWorld {
protected:
    RollingBallTest() { game::RegisterCameraTypes(); }
};

TEST_F(RollingBallTest, TheAxesPushItAlongTheViewFlattenedOntoTheGround) {
    struct Case {
        const char* what;
        Vec3 viewTurn;  // Euler degrees of the camera
        float horizontal, vertical;
        Vec3 startVelocity;
        Vec3 velocity;  // after half a second
    };
    // Half a second of 12 m/s^2.
    const float v = 6;
    const Case cases[] = {
        {"no input, no push", {}, 0, 0, {}, {}},
        // Looking down at 30 degrees toward -x: forward on the ground is -x.
        {"forward is where the camera looks, flat", {30, -90, 0}, 0, 1, {}, {-v, 0, 0}},
        {"right is to the camera's right", {30, -90, 0}, 1, 0, {}, {0, 0, v}},
        {"backward", {0, 0, 0}, 0, -1, {}, {0, 0, -v}},
        {"diagonal keys push no harder than one",
         {0, 0, 0},
         1,
         1,
         {},
         {v * 0.7071f, 0, v * 0.7071f}},
        // Straight down the camera's up is the way ahead.
        {"a camera looking straight down", {90, 0, 0}, 0, 1, {}, {0, 0, v}},
        {"no push at the top speed", {}, 0, 1, {20, 0, 0}, {20, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vk::GameObject& view = Make("View", {0, 5, 10});
        view.GetTransform().SetEulerAngles(c.viewTurn);
        vk::GameObject& ball = Make("Ball", {}, [&](vk::GameObject& o) {
            o.AddComponent<vk::SphereCollider>().SetRadius(0.5f);
            o.AddComponent<vk::Rigidbody>().SetUseGravity(false);
            o.AddComponent<game::RollingBall>().view = &view;
        });
        ball.GetComponent<vk::Rigidbody>()->SetVelocity(c.startVelocity);
        auto& input = world.GetSystem<vk::InputSystem>();
        input.SetAxis("Horizontal", c.horizontal);
        input.SetAxis("Vertical", c.vertical);
        // 30 frames of 1/60 s: 25 fixed steps of 0.02 s.
        Frames(30);
        EXPECT_TRUE(
            vk::ApproxEqual(ball.GetComponent<vk::Rigidbody>()->GetVelocity(), c.velocity, 0.05f));
        input.ReleaseAll();
        world.DestroyAll();
    }
}

}  // namespace
