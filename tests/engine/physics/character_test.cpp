// The first-person character mover: grounding, gravity, walls, steps and slopes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/engine/physics/physics_world.h"

using vk::Vec3;

namespace {

// Moves its character each frame at `velocity`, adding gravity as game code
// does (or leaving it to SimpleMove), and counts the frames it touched a side.
class Walker : public vk::Component {
public:
    Vec3 velocity{};
    bool simpleMove = false;
    float fall = 0;
    int sides = 0;

    void Update() override {
        auto& cc = *GetGameObject().GetComponent<vk::CharacterController>();
        const float dt = GetWorld().GetClock().GetDeltaTime();
        if (simpleMove) {
            cc.SimpleMove(velocity);
            if (cc.GetCollisionFlags() & vk::kCollisionSides) ++sides;
            return;
        }
        fall = cc.IsGrounded() ? -1.0f : fall - 9.81f * dt;
        if (cc.Move(velocity * dt + Vec3{0, fall * dt, 0}) & vk::kCollisionSides) ++sides;
    }
};

class CharacterWorld : public vktest::PhysicsWorld {
public:
    static constexpr float kSkin = 0.08f;

    CharacterWorld() {
        vk::Registry::Get().Register<Walker>("Walker");
        // A wide floor whose top is y 0.
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    }

    // A 2 m tall, 0.5 m radius character standing with its feet at `feet`.
    vk::CharacterController& Player(Vec3 feet) {
        vk::GameObject& o =
            Make("Player", feet + Vec3{0, 1 + kSkin * 0.5f, 0}, [](vk::GameObject& p) {
                p.SetTag("Player");
                auto& cc = p.AddComponent<vk::CharacterController>();
                cc.SetRadius(0.5f);
                cc.SetHeight(2);
                cc.SetStepOffset(0.3f);
                cc.SetSkinWidth(kSkin);
                p.AddComponent<Walker>();
            });
        return *o.GetComponent<vk::CharacterController>();
    }

    static Walker& WalkerOf(vk::CharacterController& cc) {
        return *cc.GetGameObject().GetComponent<Walker>();
    }
    static Vec3 Feet(vk::CharacterController& cc) {
        return cc.GetTransform().GetPosition() - Vec3{0, 1, 0};
    }
};

class CharacterGround : public vktest::WorldTest<CharacterWorld> {};
class CharacterWall : public vktest::WorldTest<CharacterWorld> {};
class CharacterStep : public vktest::WorldTest<CharacterWorld> {};

TEST_F(CharacterGround, GroundedOnTheFloorAndNotInTheAir) {
    struct Case {
        const char* what;
        float feet;  // height above the floor
        Vec3 motion;
        bool grounded;
    };
    const Case cases[] = {
        {"standing, pressed down a little", 0, {0, -0.01f, 0}, true},
        {"standing still", 0, {}, true},
        {"walking on the floor", 0, {0.05f, -0.01f, 0}, true},
        {"2 m up, moving down a little", 2, {0, -0.01f, 0}, false},
        {"jumping off the floor", 0, {0, 0.3f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vk::CharacterController& cc = Player({0, c.feet, 0});
        WalkerOf(cc).SetEnabled(false);
        const vk::CollisionFlags flags = cc.Move(c.motion);
        EXPECT_EQ(cc.IsGrounded(), c.grounded);
        EXPECT_EQ((flags & vk::kCollisionBelow) != 0, c.grounded);
        world.Destroy(cc.GetGameObject());
        Frames(1);
    }
}

TEST_F(CharacterGround, FallsUnderGravityAndLandsOnTheFloor) {
    struct Case {
        const char* what;
        bool simpleMove;
    };
    const Case cases[] = {
        {"gravity added by the caller", false},
        {"SimpleMove's own gravity", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vk::CharacterController& cc = Player({0, 3, 0});
        WalkerOf(cc).simpleMove = c.simpleMove;
        Run(0.3);
        EXPECT_FALSE(cc.IsGrounded());
        EXPECT_LT(Feet(cc).y, 2.7f) << "falling";
        EXPECT_LT(cc.GetVelocity().y, -1);
        Run(1.5);
        EXPECT_TRUE(cc.IsGrounded());
        EXPECT_NEAR(Feet(cc).y, kSkin, 0.03);
        world.Destroy(cc.GetGameObject());
        Frames(1);
    }
}

TEST_F(CharacterWall, SlidesAlongAWallAndNeverThroughIt) {
    struct Case {
        const char* what;
        Vec3 velocity;
        bool kinematicWall;  // a kinematic body blocks as static geometry does
        float minZ, maxZ;    // where it ends after a second
    };
    const Case cases[] = {
        // Into the wall at 45 degrees: along it at the speed across it.
        {"at an angle", {3, 0, 3}, false, 2.7f, 3.05f},
        // Straight at it: stopped at its face.
        {"head on", {3, 0, 0}, false, -0.01f, 0.01f},
        // Fast enough to cross the wall in one frame.
        {"head on, fast", {120, 0, 0}, false, -0.01f, 0.01f},
        {"at an angle, kinematic wall", {3, 0, 3}, true, 2.7f, 3.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A wall whose face is the plane x = 2: the character's centre keeps
        // at least its radius away.
        vk::GameObject& wall = Box("Wall", {2.5f, 2, 0}, {1, 4, 40});
        if (c.kinematicWall) wall.AddComponent<vk::Rigidbody>().SetIsKinematic(true);
        vk::CharacterController& cc = Player({0, 0, 0});
        WalkerOf(cc).velocity = c.velocity;
        Run(1);
        const Vec3 at = cc.GetTransform().GetPosition();
        EXPECT_LE(at.x, 1.5f - kSkin * 0.5f) << "it keeps its skin off the wall";
        EXPECT_GT(at.x, 1.5f - 2 * kSkin) << "it reached the wall";
        EXPECT_GE(at.z, c.minZ);
        EXPECT_LE(at.z, c.maxZ);
        EXPECT_GT(WalkerOf(cc).sides, 0);
        EXPECT_TRUE(cc.IsGrounded());
        world.Destroy(wall);
        world.Destroy(cc.GetGameObject());
        Frames(1);
    }
}

TEST_F(CharacterStep, ClimbsEdgesUpToTheStepOffsetAndNoHigher) {
    struct Case {
        const char* what;
        float height;  // of the step, the step offset being 0.3
        bool climbs;
    };
    const Case cases[] = {
        {"kerb of 0.2 m", 0.2f, true},
        {"edge of 0.28 m", 0.28f, true},
        {"step of 0.4 m", 0.4f, false},
        {"ledge of 1 m", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The step's near side is the plane x = 1.
        vk::GameObject& step = Box("Step", {3, c.height * 0.5f, 0}, {4, c.height, 10});
        vk::CharacterController& cc = Player({0, 0, 0});
        WalkerOf(cc).velocity = {2, 0, 0};
        Run(2);
        const Vec3 feet = Feet(cc);
        if (c.climbs) {
            EXPECT_GT(feet.x, 2.5f);
            EXPECT_NEAR(feet.y, c.height + kSkin, 0.04);
        } else {
            EXPECT_LE(feet.x, 0.5f);
            EXPECT_NEAR(feet.y, kSkin, 0.04);
        }
        EXPECT_TRUE(cc.IsGrounded());
        world.Destroy(step);
        world.Destroy(cc.GetGameObject());
        Frames(1);
    }
}

TEST_F(CharacterStep, WalksUpSlopesWithinTheSlopeLimitOnly) {
    struct Case {
        const char* what;
        float degrees;  // the slope limit being 45
        bool climbs;
    };
    const Case cases[] = {
        {"ramp of 25 degrees", 25, true},
        {"ramp of 40 degrees", 40, true},
        {"ramp of 60 degrees", 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A ramp from x 1 up to x 5, as a mesh in scene-file form.
        const float top = 4 * std::tan(c.degrees * vk::kDeg2Rad);
        const std::string v = "[[1, 0, -5], [1, 0, 5], [5, " + std::to_string(top) + ", -5], [5, " +
                              std::to_string(top) + ", 5]]";
        Build(R"({"objects": [{"name": "Ramp", "components": [{"type": "MeshCollider", "fields": {
            "vertices": )" +
              v + R"(, "indices": [0, 1, 2, 1, 3, 2]}}]}]})");
        vk::CharacterController& cc = Player({0, 0, 0});
        WalkerOf(cc).velocity = {2, 0, 0};
        Run(2);
        const Vec3 feet = Feet(cc);
        if (c.climbs) {
            EXPECT_GT(feet.y, 1.0f);
            EXPECT_GT(feet.x, 2.5f);
        } else {
            EXPECT_LT(feet.y, 0.35f);
            EXPECT_LT(feet.x, 1.5f);
        }
        world.Destroy(*Get("/Ramp"));
        world.Destroy(cc.GetGameObject());
        Frames(1);
    }
}

}  // namespace
