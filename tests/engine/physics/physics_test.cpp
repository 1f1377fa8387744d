// Ray casts, trigger volumes and bodies in a world stepped in simulated time.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/physics_world.h"

using vk::Vec3;
using vktest::Journal;

namespace {

using Lines = std::vector<std::string>;

class PhysicsRaycast : public vktest::WorldTest<vktest::PhysicsWorld> {};
class PhysicsTrigger : public vktest::WorldTest<vktest::PhysicsWorld> {};
class PhysicsBody : public vktest::WorldTest<vktest::PhysicsWorld> {};

constexpr vk::LayerMask kDefaultMask = vk::Layers::kDefaultRaycastMask;
constexpr vk::LayerMask kUiBit = vk::LayerMask::Of(5);

TEST_F(PhysicsRaycast, LengthsLayerMasksAndTriggersDecideWhatIsHit) {
    // Lanes along +z, one a row of targets: x 0 a box whose face is 10.5 away;
    // x 3 a box on "Ignore Raycast" at 5 before one at 8; x 6 a trigger at 4
    // before a box at 9; x 9 a box on the UI layer at 2.
    Build(R"({"objects": [
        {"name": "Near", "transform": {"position": [0, 0, 11]},
         "components": [{"type": "BoxCollider"}]},
        {"name": "Hidden", "layer": "Ignore Raycast", "transform": {"position": [3, 0, 5.5]},
         "components": [{"type": "BoxCollider"}]},
        {"name": "Back3", "transform": {"position": [3, 0, 8.5]},
         "components": [{"type": "BoxCollider"}]},
        {"name": "Volume", "transform": {"position": [6, 0, 4.5]},
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]},
        {"name": "Back6", "transform": {"position": [6, 0, 9.5]},
         "components": [{"type": "BoxCollider"}]},
        {"name": "OnUI", "layer": "UI", "transform": {"position": [9, 0, 2]},
         "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 2]}}]}
    ]})");
    Frames(1);

    struct Case {
        const char* what;
        float lane;
        float directionLength;
        float maxDistance;
        vk::LayerMask mask;
        vk::QueryTriggers triggers;
        const char* hit;  // nullptr: nothing
        float distance;
    };
    const Case cases[] = {
        // A face 10.5 away is beyond a ray of 10 ...
        {"ray of 10", 0, 1, 10, kDefaultMask, vk::QueryTriggers::Collide, nullptr, 0},
        // ... and within one of 11, at 10.5.
        {"ray of 11", 0, 1, 11, kDefaultMask, vk::QueryTriggers::Collide, "Near", 10.5f},
        // The direction's length does not scale the distance.
        {"long direction", 0, 7, 11, kDefaultMask, vk::QueryTriggers::Collide, "Near", 10.5f},
        // The default mask passes through "Ignore Raycast" to what is behind ...
        {"default mask", 3, 1, 20, kDefaultMask, vk::QueryTriggers::Collide, "Back3", 8},
        // ... every layer stops at it.
        {"every layer", 3, 1, 20, vk::Layers::kAll, vk::QueryTriggers::Collide, "Hidden", 5},
        // Triggers are hit when asked ...
        {"triggers collide", 6, 1, 20, kDefaultMask, vk::QueryTriggers::Collide, "Volume", 4},
        // ... and passed through when not.
        {"triggers ignored", 6, 1, 20, kDefaultMask, vk::QueryTriggers::Ignore, "Back6", 9},
        // A mask without the object's layer misses it ...
        {"mask without UI", 9, 1, 20, kDefaultMask & ~kUiBit, vk::QueryTriggers::Collide, nullptr,
         0},
        // ... one of its layer alone hits it.
        {"UI only", 9, 1, 20, kUiBit, vk::QueryTriggers::Collide, "OnUI", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vk::RaycastHit hit;
        const bool found = vk::Physics::Raycast(world, {c.lane, 0, 0}, {0, 0, c.directionLength},
                                                hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(found, c.hit != nullptr);
        if (!c.hit) continue;
        EXPECT_EQ(hit.object->GetName(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3);
    }
}

TEST_F(PhysicsRaycast, AHitTellsThePointTheNormalTheColliderAndTheObject) {
    vk::GameObject& ball = Make("Ball", {0, 1, 10}, [](vk::GameObject& o) {
        o.SetTag("Item");
        o.AddComponent<vk::SphereCollider>().SetRadius(1);
    });
    Frames(1);
    vk::RaycastHit hit;
    ASSERT_TRUE(vk::Physics::Raycast(world, {0, 1, 0}, vk::kVec3Forward, hit));
    EXPECT_NEAR(hit.distance, 9, 1e-3);
    EXPECT_TRUE(vk::ApproxEqual(hit.point, {0, 1, 9}, 1e-3f));
    EXPECT_TRUE(vk::ApproxEqual(hit.normal, vk::kVec3Back, 1e-3f));
    EXPECT_EQ(hit.object, &ball);
    EXPECT_EQ(hit.collider, ball.GetComponent<vk::Collider>());
    EXPECT_TRUE(hit.object->CompareTag("Item"));
    // A ray that starts inside a collider does not report it.
    EXPECT_FALSE(vk::Physics::Raycast(world, {0, 1, 10}, vk::kVec3Forward, hit, 5));
}

TEST_F(PhysicsRaycast, ColliderShapesFollowTheirObjectsPoseAndScale) {
    struct Case {
        const char* what;
        std::function<void(vk::GameObject& parent, vk::GameObject& box)> change;
        float distance;  // from the origin along +z to the box's face
    };
    const Case cases[] = {
        // As placed: a 1 m box centred 10 m away.
        {"as placed", [](vk::GameObject&, vk::GameObject&) {}, 9.5f},
        // Moved by a script, as a static collider may be.
        {"moved",
         [](vk::GameObject&, vk::GameObject& b) {
             b.GetTransform().SetPosition({0, 0, 20});
         },
         19.5f},
        // Scaled four times: its face comes 1.5 m nearer.
        {"scaled",
         [](vk::GameObject&, vk::GameObject& b) {
             b.GetTransform().SetLocalScale({4, 4, 4});
         },
         8},
        // Turned 45 degrees about y: an edge comes first.
        {"turned",
         [](vk::GameObject&, vk::GameObject& b) {
             b.GetTransform().SetEulerAngles({0, 45, 0});
         },
         10 - std::sqrt(0.5f)},
        // Its parent moved 5 m on.
        {"parent moved",
         [](vk::GameObject& p, vk::GameObject&) {
             p.GetTransform().SetPosition({0, 0, 5});
         },
         14.5f},
        // A centre 2 m back, scaled twice with the object: 4 m back, 1 m half size.
        {"centre",
         [](vk::GameObject&, vk::GameObject& b) {
             b.GetComponent<vk::BoxCollider>()->SetCenter({0, 0, -2});
             b.GetTransform().SetLocalScale({2, 2, 2});
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vk::GameObject& parent = Make("Parent", {});
        vk::GameObject& box = Make("Box", {0, 0, 10}, [&](vk::GameObject& o) {
            o.GetTransform().SetParent(&parent.GetTransform());
            o.AddComponent<vk::BoxCollider>();
        });
        Frames(1);
        vk::RaycastHit hit;
        ASSERT_TRUE(vk::Physics::Raycast(world, {}, vk::kVec3Forward, hit));
        ASSERT_NEAR(hit.distance, 9.5f, 2e-3) << "before the change";
        c.change(parent, box);
        Frames(1);
        ASSERT_TRUE(vk::Physics::Raycast(world, {}, vk::kVec3Forward, hit));
        EXPECT_NEAR(hit.distance, c.distance, 2e-3);
        world.Destroy(parent);
        Frames(1);
    }
}

TEST_F(PhysicsRaycast, CollidersLeaveTheWorldWhenDisabledDeactivatedOrDestroyed) {
    struct Case {
        const char* what;
        std::function<void(vk::GameObject& parent, vk::GameObject& box)> change;
        bool hit;
    };
    const Case cases[] = {
        // Untouched, it is hit.
        {"untouched", [](vk::GameObject&, vk::GameObject&) {}, true},
        {"collider disabled",
         [](vk::GameObject&, vk::GameObject& b) {
             b.GetComponent<vk::Collider>()->SetEnabled(false);
         },
         false},
        // Disabled and enabled again, it is back.
        {"disabled and enabled",
         [](vk::GameObject&, vk::GameObject& b) {
             b.GetComponent<vk::Collider>()->SetEnabled(false);
             b.GetComponent<vk::Collider>()->SetEnabled(true);
         },
         true},
        {"object deactivated", [](vk::GameObject&, vk::GameObject& b) { b.SetActive(false); },
         false},
        {"parent deactivated", [](vk::GameObject& p, vk::GameObject&) { p.SetActive(false); },
         false},
        // Destroyed: missed at once, before the end of the frame frees it.
        {"object destroyed", [](vk::GameObject&, vk::GameObject& b) { b.GetWorld().Destroy(b); },
         false},
        {"collider destroyed",
         [](vk::GameObject&, vk::GameObject& b) {
             b.GetWorld().Destroy(*b.GetComponent<vk::Collider>());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vk::GameObject& parent = Make("Parent", {});
        vk::GameObject& box = Make("Box", {0, 0, 5}, [&](vk::GameObject& o) {
            o.GetTransform().SetParent(&parent.GetTransform());
            o.AddComponent<vk::BoxCollider>();
        });
        Frames(1);
        c.change(parent, box);
        EXPECT_EQ(vk::Physics::Raycast(world, {}, vk::kVec3Forward), c.hit);
        Frames(1);
        EXPECT_EQ(vk::Physics::Raycast(world, {}, vk::kVec3Forward), c.hit) << "a frame later";
        EXPECT_EQ(Physics().GetObjectCount(), c.hit ? 1 : 0);
        world.Destroy(parent);
        Frames(1);
        EXPECT_EQ(Physics().GetObjectCount(), 0);
    }
}

// Moves its object along z at `speed` metres a second in its own way: a
// kinematic body by its transform, a dynamic one by its velocity, a character
// by Move, a collider without a body by its transform.
class Mover : public vk::Component {
public:
    float speed = 0;
    void Update() override {
        const float dt = GetWorld().GetClock().GetDeltaTime();
        vk::Rigidbody* body = GetGameObject().GetComponent<vk::Rigidbody>();
        if (auto* controller = GetGameObject().GetComponent<vk::CharacterController>())
            controller->Move({0, 0, speed * dt});
        else if (body && !body->IsKinematic())
            body->SetVelocity({0, 0, speed});
        else
            GetTransform().Translate({0, 0, speed * dt});
    }
};

TEST_F(PhysicsTrigger, AVolumeSeesEachEntryOnceAndEachExitForTheMoversThatCount) {
    vk::Registry::Get().Register<Mover>("Mover");
    enum class Kind { Kinematic, Dynamic, Character, Static };
    struct Case {
        const char* what;
        Kind kind;
        const char* tag;
        bool counts;  // a pair needs a body or a character on one side, as in Unity
    };
    const Case cases[] = {
        {"kinematic body", Kind::Kinematic, "Door", true},
        {"dynamic body", Kind::Dynamic, "Crate", true},
        {"character", Kind::Character, "Player", true},
        // Two colliders without bodies never make a trigger pair.
        {"static collider", Kind::Static, "Wall", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The volume: 2 m across at the origin; movers are 1 m, so they
        // overlap it while |z| < 1.5.
        Build(R"({"objects": [{"name": "Volume", "tag": "Zone", "components": [
            {"type": "BoxCollider", "fields": {"size": [2, 2, 2], "isTrigger": true}},
            {"type": "TriggerLog"}]}]})");
        vk::GameObject& mover = Make("Mover", {0, 0, -4}, [&](vk::GameObject& o) {
            o.SetTag(c.tag);
            if (c.kind == Kind::Character) {
                auto& cc = o.AddComponent<vk::CharacterController>();
                cc.SetRadius(0.5f);
                cc.SetHeight(1);
            } else {
                o.AddComponent<vk::BoxCollider>();
            }
            if (c.kind == Kind::Kinematic || c.kind == Kind::Dynamic) {
                auto& body = o.AddComponent<vk::Rigidbody>();
                body.SetUseGravity(false);
                body.SetIsKinematic(c.kind == Kind::Kinematic);
            }
            o.AddComponent<vktest::TriggerLog>();
            o.AddComponent<Mover>();
        });
        Mover& drive = *mover.GetComponent<Mover>();
        Journal().clear();
        const Lines enter =
            c.counts ? Lines{std::string("Volume enter ") + c.tag, "Mover enter Zone"} : Lines{};
        const Lines exit =
            c.counts ? Lines{std::string("Volume exit ") + c.tag, "Mover exit Zone"} : Lines{};

        drive.speed = 6;
        Run(0.25);  // to z -2.5: outside
        EXPECT_EQ(Journal(), Lines{});
        Run(0.25);  // to z -1: inside
        EXPECT_EQ(Journal(), enter) << "entering";
        Journal().clear();
        drive.speed = 0;
        Run(1);
        EXPECT_EQ(Journal(), Lines{}) << "staying inside: no second entry";
        drive.speed = 6;
        Run(0.5);  // to z 2: out the far side
        EXPECT_EQ(Journal(), exit) << "leaving";
        Journal().clear();
        drive.speed = -6;
        Run(0.5);  // back to z -1
        EXPECT_EQ(Journal(), enter) << "entering again";
        world.Destroy(*Get("/Volume"));
        world.Destroy(mover);
        Frames(1);
    }
}

// Does something drastic in its object's OnTriggerEnter, once.
class Reactor : public vk::Component {
public:
    std::function<void(Reactor& self, vk::Collider& other)> react;
    void OnTriggerEnter(vk::Collider& other) override {
        Journal().push_back(GetGameObject().GetName() + " reacts to " +
                            other.GetGameObject().GetTag());
        if (auto r = std::move(react)) r(*this, other);
    }
};

TEST_F(PhysicsTrigger, ChangesMadeInTheCallbacksAreSafeAndStopLaterEvents) {
    vk::Registry::Get().Register<Reactor>("Reactor");
    vk::Registry::Get().Register<Mover>("Mover");
    struct Case {
        const char* what;
        std::function<void(Reactor& self, vk::Collider& other)> react;
        Lines journal;  // of the entering step
    };
    const Case cases[] = {
        // Nothing drastic: every component of both objects hears of it.
        {"nothing",
         [](Reactor&, vk::Collider&) {},
         {"Volume reacts to Player", "Volume enter Player", "Mover enter Zone"}},
        // The volume destroys itself in its enter step: no one hears of the
        // volume afterwards.
        {"volume destroys its object",
         [](Reactor& r, vk::Collider&) { r.GetWorld().Destroy(r.GetGameObject()); },
         {"Volume reacts to Player"}},
        {"volume destroys its collider",
         [](Reactor& r, vk::Collider&) {
             r.GetWorld().Destroy(*r.GetGameObject().GetComponent<vk::Collider>());
         },
         {"Volume reacts to Player"}},
        // The reacting component goes; the others still hear.
        {"reactor destroys itself",
         [](Reactor& r, vk::Collider&) { r.GetWorld().Destroy(r); },
         {"Volume reacts to Player", "Volume enter Player", "Mover enter Zone"}},
        {"volume deactivated",
         [](Reactor& r, vk::Collider&) { r.GetGameObject().SetActive(false); },
         {"Volume reacts to Player"}},
        {"mover destroyed",
         [](Reactor&, vk::Collider& o) { o.GetWorld().Destroy(o.GetGameObject()); },
         {"Volume reacts to Player"}},
        {"mover deactivated",
         [](Reactor&, vk::Collider& o) { o.GetGameObject().SetActive(false); },
         {"Volume reacts to Player"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vk::GameObject& volume = Make("Volume", {}, [&](vk::GameObject& o) {
            o.SetTag("Zone");
            auto& box = o.AddComponent<vk::BoxCollider>();
            box.SetSize({2, 2, 2});
            box.SetIsTrigger(true);
            o.AddComponent<Reactor>().react = c.react;
            o.AddComponent<vktest::TriggerLog>();
        });
        vk::GameObject& mover = Make("Mover", {0, 0, -3}, [&](vk::GameObject& o) {
            o.SetTag("Player");
            o.AddComponent<vk::BoxCollider>();
            o.AddComponent<vk::Rigidbody>().SetIsKinematic(true);
            o.AddComponent<vktest::TriggerLog>();
            o.AddComponent<Mover>().speed = 6;
        });
        vk::ObjectRef volumeRef(&volume), moverRef(&mover);
        Journal().clear();
        Run(0.5);  // from z -3 into the volume
        EXPECT_EQ(Journal(), c.journal);
        Journal().clear();
        Run(1);  // on through and out
        for (const std::string& line : Journal())
            EXPECT_EQ(line.find("enter"), std::string::npos) << line;
        if (volumeRef) world.Destroy(*volumeRef);
        if (moverRef) world.Destroy(*moverRef);
        Frames(1);
        EXPECT_EQ(Physics().GetObjectCount(), 0);
    }
}

TEST_F(PhysicsBody, AFallingBodyMadeKinematicStopsAtOnce) {
    Box("Floor", {0, -50, 0}, {10, 1, 10});
    vk::GameObject& axe = Make("Axe", {0, 10, 0}, [](vk::GameObject& o) {
        o.AddComponent<vk::BoxCollider>().SetSize({0.2f, 1, 0.2f});
        o.AddComponent<vk::Rigidbody>();
    });
    auto& body = *axe.GetComponent<vk::Rigidbody>();
    Run(0.5);
    const float falling = axe.GetTransform().GetPosition().y;
    EXPECT_LT(falling, 9);
    EXPECT_LT(body.GetVelocity().y, -3);

    body.SetIsKinematic(true);
    const Vec3 held = axe.GetTransform().GetPosition();
    Run(1);
    EXPECT_EQ(axe.GetTransform().GetPosition(), held);
    EXPECT_EQ(body.GetVelocity(), Vec3{});
    // A kinematic body follows its transform.
    axe.GetTransform().SetPosition({3, 2, 0});
    Frames(1);
    vk::RaycastHit hit;
    ASSERT_TRUE(vk::Physics::Raycast(world, {3, 10, 0}, vk::kVec3Down, hit));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3);

    body.SetIsKinematic(false);
    Run(0.5);
    EXPECT_LT(axe.GetTransform().GetPosition().y, 1.5f) << "dynamic again, it falls";
}

TEST_F(PhysicsBody, DynamicBodiesFallOntoTheFloorAndRestOnTheirShapes) {
    struct Case {
        const char* what;
        const char* components;  // of the falling object, scene-file form
        float restY;             // of the object's origin, the floor's top being 0
    };
    const Case cases[] = {
        {"box", R"([{"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}])", 1},
        {"sphere", R"([{"type": "SphereCollider", "fields": {"radius": 0.25}}])", 0.25f},
        {"upright capsule",
         R"([{"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.6}}])", 0.8f},
        {"lying capsule",
         R"([{"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.6, "direction": "X"}}])",
         0.3f},
        // The shape sits 0.5 m above the origin: the origin rests 0.5 m lower.
        {"centred off origin", R"([{"type": "BoxCollider", "fields": {"center": [0, 0.5, 0]}}])",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(std::string(R"({"objects": [
            {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
             "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
            {"name": "Body", "transform": {"position": [0, 3, 0]}, "components": )") +
              c.components + R"( }]})");
        vk::GameObject* body = Get("/Body");
        ASSERT_TRUE(body);
        body->AddComponent<vk::Rigidbody>();
        Run(1);
        EXPECT_LT(body->GetTransform().GetPosition().y, 2.5f) << "falling";
        Run(3);
        EXPECT_NEAR(body->GetTransform().GetPosition().y, c.restY, 0.03);
        EXPECT_LT(vk::Length(body->GetComponent<vk::Rigidbody>()->GetVelocity()), 0.05f);
        world.Destroy(*body);
        world.Destroy(*Get("/Floor"));
        Frames(1);
    }
}

TEST_F(PhysicsBody, TheStepFollowsGameTimeNotTheFrameRate) {
    struct Case {
        const char* what;
        double frame;  // seconds a frame
        float timeScale;
        bool moves;
    };
    const Case cases[] = {
        {"30 frames a second", 1.0 / 30, 1, true},
        {"120 frames a second", 1.0 / 120, 1, true},
        // Time stopped: no fixed steps, no motion.
        {"time scale 0", 1.0 / 60, 0, false},
    };
    float reference = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vktest::PhysicsWorld w;
        vk::GameObject& ball = w.Make("Ball", {0, 10, 0}, [](vk::GameObject& o) {
            o.AddComponent<vk::SphereCollider>();
            o.AddComponent<vk::Rigidbody>();
        });
        w.world.GetClock().SetTimeScale(c.timeScale);
        const int frames = static_cast<int>(std::lround(1.0 / c.frame));
        for (int n = 0; n < frames; ++n) w.world.Step(c.frame);
        const float y = ball.GetTransform().GetPosition().y;
        if (!c.moves) {
            EXPECT_EQ(y, 10);
            continue;
        }
        // 50 steps of 0.02 s under gravity, whatever the frames were.
        EXPECT_NEAR(y, 10 - 0.5f * 9.81f, 0.15f);
        if (reference == 0) reference = y;
        EXPECT_FLOAT_EQ(y, reference);
    }
}

// Holds a collider of another object, set from a scene file.
class ZoneWatcher : public vk::Component {
public:
    vk::Ref<vk::Collider> zone;
    static void Reflect(vk::TypeBuilder<ZoneWatcher>& t) { t.Field("zone", &ZoneWatcher::zone); }
};

TEST_F(PhysicsBody, CollidersAreFoundByTheirBaseTypeInCodeAndInSceneFiles) {
    vk::Registry::Get().Register<ZoneWatcher>("ZoneWatcher");
    Build(R"({"objects": [
        {"name": "Zone", "components": [{"type": "SphereCollider", "fields": {"radius": 2, "isTrigger": true}}]},
        {"name": "Watcher", "components": [{"type": "ZoneWatcher", "fields": {"zone": "/Zone"}}]}
    ]})");
    vk::GameObject* zone = Get("/Zone");
    ASSERT_TRUE(zone);
    vk::Collider* collider = zone->GetComponent<vk::Collider>();
    ASSERT_TRUE(collider);
    EXPECT_EQ(collider->GetTypeName(), "SphereCollider");
    EXPECT_TRUE(collider->IsTrigger());
    EXPECT_EQ(Get("/Watcher")->GetComponent<ZoneWatcher>()->zone.Get(), collider);
    const vk::TypeInfo* type = vk::Registry::Get().Find("SphereCollider");
    ASSERT_TRUE(type && type->FindField("isTrigger") && type->FindField("center"));
}

}  // namespace
