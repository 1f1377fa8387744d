#include "engine/render/scene_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/engine_types.h"
#include "engine/render/animation_pose.h"
#include "engine/render/light.h"
#include "engine/render/particle_renderer.h"
#include "engine/ui/ui_particles.h"
#include "tests/support/world_context.h"

namespace {

constexpr vk::Vec2 kScreen{1280, 720};

class SceneView : public ::testing::Test {
protected:
    SceneView() { vk::RegisterEngineTypes(); }

    vk::GameObject& Object(const char* name, vk::GameObject* parent = nullptr) {
        return context.world.CreateObject(name, parent);
    }
    template <class T>
    T& Add(vk::GameObject& object) {
        return object.AddComponent<T>();
    }

    vktest::WorldContext context;
};

TEST_F(SceneView, CamerasDrawByDepthIntoTheirScreenRects) {
    auto& minimap = Add<vk::Camera>(Object("Minimap"));
    minimap.depth = 1;
    minimap.orthographic = true;
    minimap.rect = {0.75f, 0.75f, 0.25f, 0.25f};
    minimap.backgroundColor = {0, 1, 0, 1};
    Add<vk::Camera>(Object("Main")).backgroundColor = {0, 0, 1, 1};
    Add<vk::Camera>(Object("Switched off")).SetEnabled(false);
    vk::GameObject& hidden = Object("On a hidden object");
    Add<vk::Camera>(hidden);
    hidden.SetActive(false);
    auto& offScreen = Add<vk::Camera>(Object("No area"));
    offScreen.rect = {1.5f, 0, 0.5f, 1};

    const vk::SceneView view = vk::BuildSceneView(context.world, kScreen);
    ASSERT_EQ(view.cameras.size(), 2u)
        << "only enabled cameras on active objects with an area draw";
    EXPECT_EQ(view.cameras[0].backgroundColor.b, 1) << "the lower depth first";
    EXPECT_FLOAT_EQ(view.cameras[0].viewport.width, 1280);
    // The minimap's fractions count from the bottom; its pixels from the top.
    const vk::Rect corner = view.cameras[1].viewport;
    EXPECT_FLOAT_EQ(corner.x, 960);
    EXPECT_FLOAT_EQ(corner.y, 0);
    EXPECT_FLOAT_EQ(corner.width, 320);
    EXPECT_FLOAT_EQ(corner.height, 180);
}

// A camera that paints the whole screen hides those drawn before it (a
// cutscene's over the player's and the minimap's); one that keeps the colour
// below, or covers a part, hides nothing.
TEST_F(SceneView, AFullScreenCameraHidesTheCamerasBeneathIt) {
    struct Case {
        const char* what;
        vk::CameraClearFlags cutsceneClear;
        float cutsceneWidth;  // of the screen
        size_t drawn;
    };
    const Case cases[] = {
        {"the cutscene paints the screen", vk::CameraClearFlags::SolidColor, 1, 1},
        {"it keeps the colour below", vk::CameraClearFlags::Depth, 1, 3},
        {"it paints half the screen", vk::CameraClearFlags::SolidColor, 0.5f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vktest::WorldContext local;
        Add<vk::Camera>(local.world.CreateObject("Main"));
        auto& minimap = Add<vk::Camera>(local.world.CreateObject("Minimap"));
        minimap.depth = 1;
        minimap.rect = {0.75f, 0.75f, 0.25f, 0.25f};
        auto& cutscene = Add<vk::Camera>(local.world.CreateObject("Cutscene"));
        cutscene.depth = 2;
        cutscene.clearFlags = c.cutsceneClear;
        cutscene.rect = {0, 0, c.cutsceneWidth, 1};
        const vk::SceneView view = vk::BuildSceneView(local.world, kScreen);
        ASSERT_EQ(view.cameras.size(), c.drawn);
        EXPECT_EQ(view.cameras.back().clearFlags, c.cutsceneClear) << "the cutscene's is last";
    }
}

TEST_F(SceneView, ProjectionsPutWhatIsAheadOnTheScreen) {
    // x / z over tan(30 degrees) times 16:9 in perspective; x over 5 times 16:9 orthographic.
    struct Case {
        bool orthographic;
        vk::Vec3 point;  // in front of a camera at the origin looking along +z
        float ndcX;      // where it lands, -1 the left edge, 1 the right
    } cases[] = {
        {false, {0, 0, 10}, 0},            // straight ahead: the middle
        {false, {10, 0, 10}, 0.9743f},     // 45 degrees right: just inside a 16:9 view
        {false, {-3, 0, 10}, -0.2923f},    // left stays left (the view mirrors nothing)
        {true, {2.5f, 0, 10}, 0.28125f},   // orthographic: a quarter of the way out
        {true, {2.5f, 0, 500}, 0.28125f},  // and as far out however far away
    };
    for (const Case& c : cases) {
        vk::World world;
        auto& camera = world.CreateObject("Camera").AddComponent<vk::Camera>();
        camera.orthographic = c.orthographic;
        const vk::SceneView view = vk::BuildSceneView(world, kScreen);
        const vk::CameraView& v = view.cameras[0];
        const vk::Vec3 ndc = vk::MultiplyPoint(v.projection * v.view, c.point);
        EXPECT_NEAR(ndc.x, c.ndcX, 1e-3) << c.point.x << " at " << c.point.z;
        EXPECT_GT(ndc.z, -1) << "in front of the near plane";
        EXPECT_LT(ndc.z, 1) << "before the far plane";
    }
}

TEST_F(SceneView, MeshesOfActiveObjectsWithTheirWorldPoseLayerAndLook) {
    vk::GameObject& parent = Object("Parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    vk::GameObject& child = Object("Child", &parent);
    child.GetTransform().SetLocalPosition({0, 2, 0});
    child.SetLayer(8);
    auto& mesh = Add<vk::MeshRenderer>(child);
    mesh.mesh = vk::MeshKind::Capsule;
    mesh.color = {1, 0, 0, 1};
    mesh.texture = "bricks";
    Add<vk::MeshRenderer>(Object("Switched off")).SetEnabled(false);
    vk::GameObject& hidden = Object("Hidden");
    Add<vk::MeshRenderer>(Object("Under a hidden parent", &hidden));
    hidden.SetActive(false);
    vk::GameObject& gone = Object("Destroyed");
    Add<vk::MeshRenderer>(gone);
    context.world.Destroy(gone);

    const vk::SceneView view = vk::BuildSceneView(context.world, kScreen);
    ASSERT_EQ(view.meshes.size(), 1u);
    const vk::MeshDraw& draw = view.meshes[0];
    EXPECT_EQ(draw.mesh, vk::MeshKind::Capsule);
    EXPECT_EQ(draw.texture, "bricks");
    EXPECT_EQ(draw.layer, 8);
    const vk::Vec3 at = vk::MultiplyPoint3x4(draw.model, {});
    EXPECT_NEAR(at.x, 10, 1e-5);
    EXPECT_NEAR(at.y, 2, 1e-5);
}

TEST_F(SceneView, AnAnimatorsStateMovesItsObjectAndWhatHangsBelow) {
    vk::GameObject& guard = Object("Guard");
    auto& animator = Add<vk::Animator>(guard);
    animator.parameters = {{"IsDie", false}};
    animator.states = {{"Die", {{"IsDie", true}}}, {"Idle", {}}};
    Add<vk::MeshRenderer>(Object("Body", &guard)).mesh = vk::MeshKind::Capsule;
    // A camera on the animated object keeps the object's own pose.
    Add<vk::Camera>(guard);
    animator.SetBool("IsDie", true);
    context.Run(1.0);

    const vk::SceneView view = vk::BuildSceneView(context.world, kScreen);
    ASSERT_EQ(view.meshes.size(), 1u);
    // Fallen over backwards: the body's up now points along -z.
    const vk::Vec3 up = vk::Normalize(vk::MultiplyVector(view.meshes[0].model, vk::kVec3Up));
    EXPECT_NEAR(up.z, -1, 1e-3);
    EXPECT_NEAR(view.cameras[0].position.y, 0, 1e-5);
    const vk::Vec3 cameraForward =
        vk::MultiplyVector(vk::Inverse(view.cameras[0].view), {0, 0, -1});
    EXPECT_NEAR(cameraForward.z, 1, 1e-4) << "the camera still looks along the object's forward";

    animator.SetEnabled(false);
    const vk::SceneView still = vk::BuildSceneView(context.world, kScreen);
    EXPECT_NEAR(vk::MultiplyVector(still.meshes[0].model, vk::kVec3Up).y, 1, 1e-4)
        << "a switched-off animator moves nothing";
}

TEST(AnimationPose, StateNamesPickTheMotion) {
    struct Case {
        const char* state;
        double time;
        bool moves;
    } cases[] = {
        {"Run", 0.125, true},             // a quarter step: off the ground
        {"IsJokerRunning", 0.125, true},  // any name with "run" in it
        {"Die", 0.6, true},               // down
        {"Idle", 0.5, true},              // breathing
        {"Wave", 0.5, false},             // no motion for unknown names
        {"Die", 0, false},                // at the moment of the change nothing has moved yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(vk::ApproxEqual(vk::GetAnimationPose(c.state, c.time), vk::Mat4::Identity()),
                  !c.moves)
            << c.state << " at " << c.time;
}

TEST(AnimationPose, RunningLeansWalkingStandsAndLookingTurnsWide) {
    // Where the body's up and forward point: the lean of a run against the
    // upright walk, and the child's look against an idle's small turn.
    struct Case {
        const char* state;
        double time;
        float leanAtLeast, leanAtMost;  // degrees the up axis tips forward
        float turnAtLeast;              // degrees the forward axis turns about y
    } cases[] = {
        {"GuardRun", 0.3, 9, 11, 0},     // leaning into the run
        {"JokerWalk", 0.3, 0, 3, 0},     // upright
        {"Look", 0.83, -7, -4, 30},      // head up, turned far to one side (a quarter of 0.3 Hz)
        {"Idle", 1.25, -0.1f, 0.1f, 5},  // a small turn only
    };
    for (const Case& c : cases) {
        const vk::Mat4 pose = vk::GetAnimationPose(c.state, c.time);
        const vk::Vec3 up = vk::Normalize(vk::MultiplyVector(pose, vk::kVec3Up));
        const vk::Vec3 forward = vk::Normalize(vk::MultiplyVector(pose, {0, 0, 1}));
        const float lean = std::atan2(up.z, up.y) * 180 / vk::kPi;
        const float turn = std::fabs(std::atan2(forward.x, forward.z)) * 180 / vk::kPi;
        EXPECT_GE(lean, c.leanAtLeast) << c.state;
        EXPECT_LE(lean, c.leanAtMost) << c.state;
        EXPECT_GE(turn, c.turnAtLeast) << c.state;
    }
    // The run bounds higher and quicker: at a twelfth of a second it is at the
    // top of its first stride, the walk still on the way up to its lower one.
    const float run = vk::MultiplyPoint(vk::GetAnimationPose("Run", 1.0 / 12), {}).y;
    const float walk = vk::MultiplyPoint(vk::GetAnimationPose("Walk", 1.0 / 12), {}).y;
    EXPECT_NEAR(run, 0.1f, 1e-3);
    EXPECT_LT(walk, 0.05f);
    EXPECT_GT(walk, 0.03f);
}

TEST_F(SceneView, LightsParticlesAndTheScenesSettings) {
    vk::GameObject& sun = Object("Sun");
    sun.GetTransform().SetLocalEulerAngles({90, 0, 0});  // straight down
    auto& light = Add<vk::Light>(sun);
    light.color = {1, 0.5f, 0, 1};
    light.intensity = 2;
    for (int n = 0; n < 5; ++n) Add<vk::Light>(Object("Extra"));

    vk::GameObject& glow = Object("Glow");
    glow.GetTransform().SetLocalPosition({0, 3, 0});
    auto& particles = Add<vk::ParticleSystem>(glow);
    particles.emissionRate = 30;
    auto& look = Add<vk::ParticleRenderer>(glow);
    look.size = 0.5f;
    vk::GameObject& plain = Object("Plain glow");
    Add<vk::ParticleSystem>(plain).emissionRate = 30;
    // A win's confetti is the UI's to draw, not the world's.
    vk::GameObject& confetti = Object("Confetti");
    Add<vk::ParticleSystem>(confetti).emissionRate = 30;
    Add<vk::UiParticles>(confetti);

    auto& settings = Add<vk::RenderSettings>(Object("Settings"));
    settings.fog = true;
    settings.fogEndDistance = 40;
    context.Run(1.0);

    const vk::SceneView view = vk::BuildSceneView(context.world, kScreen);
    ASSERT_EQ(view.lights.size(), size_t(vk::SceneView::kMaxLights));
    EXPECT_NEAR(view.lights[0].direction.y, -1, 1e-4);
    EXPECT_FLOAT_EQ(view.lights[0].color.g, 1) << "colour times intensity";
    ASSERT_EQ(view.billboards.size(), size_t(2 * particles.GetParticleCount()));
    EXPECT_FLOAT_EQ(view.billboards.front().size, 0.5f);
    EXPECT_NEAR(view.billboards.front().position.y, 3, particles.radius + 1e-4);
    EXPECT_FLOAT_EQ(view.billboards.back().size, vk::ParticleRenderer().size)
        << "no look: the default one";
    EXPECT_TRUE(view.fog);
    EXPECT_FLOAT_EQ(view.fogEndDistance, 40);

    vk::World empty;
    const vk::SceneView bare = vk::BuildSceneView(empty, kScreen);
    EXPECT_FALSE(bare.fog);
    EXPECT_EQ(bare.ambientLight, vk::RenderSettings().ambientLight);
}

}  // namespace

// The renderer skips a mesh whose bounding sphere lies wholly outside the
// camera's view; anything that may show a pixel is kept.
TEST_F(SceneView, MeshesOutsideTheViewAreLeftOut) {
    auto& camera = Add<vk::Camera>(Object("Main"));  // at the origin, looking along +z
    camera.fieldOfView = 60;
    camera.nearClipPlane = 0.3f;
    camera.farClipPlane = 100;
    const vk::SceneView view = vk::BuildSceneView(context.world, kScreen);
    ASSERT_EQ(view.cameras.size(), 1u);
    const vk::Mat4 viewProjection = view.cameras[0].projection * view.cameras[0].view;
    struct Case {
        const char* what;
        vk::MeshKind mesh;
        vk::Vec3 position;
        float scale;
        bool inView;
    };
    const Case cases[] = {
        {"a box ahead", vk::MeshKind::Box, {0, 0, 10}, 1, true},
        {"a box behind", vk::MeshKind::Box, {0, 0, -10}, 1, false},
        // Its centre behind the eye, its front in view.
        {"a large box behind", vk::MeshKind::Box, {0, 0, -10}, 30, true},
        {"a box past the far plane", vk::MeshKind::Box, {0, 0, 103}, 1, false},
        {"a box reaching over the far plane", vk::MeshKind::Box, {0, 0, 100.5f}, 2, true},
        {"a box far to the left", vk::MeshKind::Box, {-50, 0, 10}, 1, false},
        // The left edge is about 10.3 out at 10 ahead; a plane reaches 7.07 from its middle.
        {"a plane whose edge shows", vk::MeshKind::Plane, {-16, 0, 10}, 1, true},
        // The test is a sphere's: a plane just clear of the edge may still be sent.
        {"a plane well to the left", vk::MeshKind::Plane, {-23, 0, 10}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vk::MeshDraw draw;
        draw.mesh = c.mesh;
        draw.model = vk::TRS(c.position, {}, {c.scale, c.scale, c.scale});
        EXPECT_EQ(vk::IsInView(draw, viewProjection), c.inView);
    }
}
