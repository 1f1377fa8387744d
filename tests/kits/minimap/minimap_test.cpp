// The minimap: where it is drawn on screens of any shape, its button flipping
// it (the hook hearing the state after the resize), the camera and the marker
// following the target, and scenes that leave out its camera.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/scene_view.h"
#include "engine/ui/ui_system.h"
#include "kits/kit_types.h"
#include "kits/minimap/minimap.h"
#include "tests/run_command.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/scene_types.h"

namespace {

// A map camera, a target, a marker and the map's button on a screen canvas.
const char* kScene = R"({"objects": [
    {"name": "Main Camera", "components": [{"type": "Camera"}]},
    {"name": "Map Camera", "components": [{"type": "Camera", "fields": {"depth": 1}}]},
    {"name": "Player", "transform": {"position": [3, 1, -2]}},
    {"name": "Marker", "layer": 8},
    {"name": "Canvas", "layer": "UI", "components": [{"type": "Canvas"}],
     "children": [{"name": "Map Button", "rect": {"sizeDelta": [10, 10]},
                   "components": [{"type": "Image"}, {"type": "Button"}]}]},
    {"name": "Map", "components": [{"type": "Minimap", "fields": {
        "camera": "/Map Camera", "target": "/Player", "marker": "/Marker",
        "toggleButton": "/Canvas/Map Button", "height": 40, "zoom": [12, 30]}}]}]})";

class MinimapTest : public ::testing::Test, public vktest::SceneContext {
protected:
    MinimapTest() {
        vk::RegisterKitTypes();
        roots = Build(kScene);
        map = roots.back()->GetComponent<vk::Minimap>();
        mapCamera = roots[1]->GetComponent<vk::Camera>();
        button = world.Find("/Canvas/Map Button");
        map->GetHooks().sizeToggled.Add([this](bool fullScreen) {
            // What the game sees when it hears: the view already resized.
            heard.push_back({fullScreen, GetMapView().viewport.width});
        });
        Frames(1);
    }

    vk::UiSystem& Ui() { return world.GetSystem<vk::UiSystem>(); }
    // The map camera's view as the renderer gets it.
    vk::CameraView GetMapView() {
        vk::SceneView view = BuildSceneView(world, Ui().GetScreenSize());
        // Full screen, the map paints over the main view, which is then not drawn.
        EXPECT_EQ(view.cameras.size(), map->IsFullScreen() ? 1u : 2u);
        return view.cameras.back();
    }
    void Tap(vk::Vec2 at) {
        Ui().PointerDown(0, at);
        Ui().PointerUp(0, at);
    }

    struct Heard {
        bool fullScreen;
        float viewWidth;
    };
    std::vector<vk::GameObject*> roots;
    vk::Minimap* map = nullptr;
    vk::Camera* mapCamera = nullptr;
    vk::GameObject* button = nullptr;
    std::vector<Heard> heard;
};

void ExpectRect(const vk::Rect& got, const vk::Rect& want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
    EXPECT_NEAR(got.width, want.width, 0.01f);
    EXPECT_NEAR(got.height, want.height, 0.01f);
}

TEST_F(MinimapTest, TheViewAndItsButtonFollowTheScreenInBothStates) {
    struct Case {
        vk::Vec2 screen;
        bool fullScreen;
        vk::Rect view;    // pixels, y from the top
        vk::Rect button;  // likewise
    };
    const Case cases[] = {
        // Landscape 1280x720: a 180 px square 115.2 px down, 18 px in from the right.
        {{1280, 720}, false, {1082, 115.2f, 180, 180}, {1082, 115.2f, 180, 180}},
        // Full screen: the whole screen, the close button 100.8 px square in the corner.
        {{1280, 720}, true, {0, 0, 1280, 720}, {1161.2f, 115.2f, 100.8f, 100.8f}},
        // Portrait: a quarter of the height is 320, still a square.
        {{720, 1280}, false, {368, 204.8f, 320, 320}, {368, 204.8f, 320, 320}},
        // A wide phone: the square scales with the height, not the width.
        {{2400, 1080}, false, {2103, 172.8f, 270, 270}, {2103, 172.8f, 270, 270}},
        // Back to the first screen, full: nothing kept from the others.
        {{1280, 720}, true, {0, 0, 1280, 720}, {1161.2f, 115.2f, 100.8f, 100.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) +
                     (c.fullScreen ? " full" : " small"));
        map->SetFullScreen(c.fullScreen);
        Ui().SetScreenSize(c.screen);
        Frames(1);
        ExpectRect(GetMapView().viewport, c.view);
        std::optional<vk::Rect> onScreen = Ui().GetScreenRect(*button);
        ASSERT_TRUE(onScreen);
        ExpectRect(*onScreen, c.button);
        EXPECT_FLOAT_EQ(mapCamera->orthographicSize, c.fullScreen ? 30.0f : 12.0f);
    }
}

TEST_F(MinimapTest, TappingTheMapFlipsItAndTheHookHearsTheResizedState) {
    // On the small map,
    Tap({1175, 160});
    EXPECT_TRUE(map->IsFullScreen());
    // then on the close button in the full map's corner; a tap beside it does nothing.
    Frames(1);
    Tap({600, 400});
    EXPECT_TRUE(map->IsFullScreen());
    Tap({1210, 165});
    EXPECT_FALSE(map->IsFullScreen());
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].fullScreen);
    EXPECT_NEAR(heard[0].viewWidth, 1280, 0.01f);
    EXPECT_FALSE(heard[1].fullScreen);
    EXPECT_NEAR(heard[1].viewWidth, 180, 0.01f);
    // Asking for the state it is in is no flip.
    map->SetFullScreen(false);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(MinimapTest, WhileTheMapIsOffItsButtonTakesNoTouch) {
    // The game hides the map (dropped, a level won) and leaves its button on.
    map->GetGameObject().SetActive(false);
    Frames(1);
    std::optional<vk::Rect> onScreen = Ui().GetScreenRect(*button);
    ASSERT_TRUE(onScreen);
    EXPECT_FLOAT_EQ(onScreen->width * onScreen->height, 0);
    Tap({1175, 160});
    EXPECT_TRUE(heard.empty());
    // Back on, the button lies over the map square again at once.
    map->GetGameObject().SetActive(true);
    ExpectRect(*Ui().GetScreenRect(*button), {1082, 115.2f, 180, 180});
    Tap({1175, 160});
    EXPECT_TRUE(map->IsFullScreen());
}

TEST_F(MinimapTest, TheCameraAndTheMarkerFollowTheTarget) {
    struct Case {
        bool followHeading;
        float targetYaw;
        vk::Vec3 up;  // the camera's up: the top of the map
    };
    const Case cases[] = {
        // North up, whichever way the target faces.
        {false, 0, {0, 0, 1}},
        {false, 90, {0, 0, 1}},
        // Turning with the target: facing east puts east at the top.
        {true, 90, {1, 0, 0}},
        // Facing south-west.
        {true, 225, {-0.7071f, 0, -0.7071f}},
    };
    vk::GameObject* player = roots[2];
    vk::GameObject* marker = roots[3];
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.targetYaw) + (c.followHeading ? " turning" : " north up"));
        map->followHeading = c.followHeading;
        x += 5;
        player->GetTransform().SetPositionAndRotation({x, 1, 7}, vk::Euler(0, c.targetYaw, 0));
        Frames(1);
        const vk::Transform& eye = mapCamera->GetTransform();
        const vk::Vec3 at = eye.GetPosition(), forward = eye.GetForward(), up = eye.GetUp();
        EXPECT_NEAR(at.x, x, 1e-4f);
        EXPECT_NEAR(at.y, 41, 1e-4f);
        EXPECT_NEAR(at.z, 7, 1e-4f);
        EXPECT_NEAR(forward.y, -1, 1e-4f);
        EXPECT_NEAR(up.x, c.up.x, 1e-3f);
        EXPECT_NEAR(up.z, c.up.z, 1e-3f);
        // The marker stands on the target, facing its way.
        const vk::Vec3 m = marker->GetTransform().GetPosition();
        const vk::Vec3 facing = marker->GetTransform().GetForward();
        const vk::Vec3 want = player->GetTransform().GetForward();
        EXPECT_NEAR(m.x, x, 1e-4f);
        EXPECT_NEAR(m.z, 7, 1e-4f);
        EXPECT_NEAR(facing.x, want.x, 1e-3f);
        EXPECT_NEAR(facing.z, want.z, 1e-3f);
    }
}

TEST_F(MinimapTest, WithoutTargetButtonOrListenersItStillLaysItselfOut) {
    const std::string scene = R"({"objects": [
        {"name": "Map Camera", "transform": {"position": [1, 2, 3]}, "components": [{"type": "Camera"}]},
        {"name": "Map", "components": [{"type": "Minimap", "fields": {"camera": "/Map Camera"}}]}]})";
    vk::World alone;
    std::vector<vk::GameObject*> made = Build(scene, alone);
    ASSERT_EQ(made.size(), 2u);
    alone.Step(kFrame);
    made[1]->GetComponent<vk::Minimap>()->Toggle();
    alone.Step(kFrame);
    vk::Camera* lone = made[0]->GetComponent<vk::Camera>();
    ExpectRect(lone->rect, {0, 0, 1, 1});
    EXPECT_TRUE(lone->orthographic);
    // Nothing to follow: the camera stays where the scene put it.
    EXPECT_NEAR(lone->GetTransform().GetPosition().x, 1, 1e-6f);
}

TEST_F(MinimapTest, AMinimapWithoutItsCameraIsRefusedWithTheFileAndPlace) {
    struct Case {
        std::string fields;
        std::string message;  // "where: message"
    };
    const Case cases[] = {
        // Left out.
        {R"("target": "/Player")", "/objects/1/components/0: Minimap.camera is required"},
        // Set to null.
        {R"("camera": null)",
         "/objects/1/components/0/fields/camera: Minimap.camera is required; null leaves it empty"},
        // Pointing at an object with no camera.
        {R"("camera": "/Player")", "/objects/1/components/0/fields/camera: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::string text = R"({"objects": [{"name": "Player"},
            {"name": "Map", "components": [{"type": "Minimap", "fields": {)" +
                                 c.fields + "}}]}]}";
        EXPECT_EQ(Parse(text), nullptr);
        ASSERT_EQ(errors.size(), 1u) << Errors();
        EXPECT_EQ(errors[0].file, "test.json");
        EXPECT_EQ((errors[0].where + ": " + errors[0].message).rfind(c.message, 0), 0u) << Errors();
    }
}

TEST(MinimapScene, TheGameRefusesToLoadAMinimapWithoutItsCamera) {
    const std::string fixture =
        std::string(VESSIK_SOURCE_DIR) + "/tests/fixtures/scenes/minimap-without-camera.json";
    // A folder of its own: the default one may be held by another copy of the game.
    const vktest::FreshFolder data("minimap-without-camera");
    const testutil::CommandResult r =
        testutil::RunCommand(std::string(VESSIK_BINARY) + " --headless --scene '" + fixture +
                             "' --seconds 0.1 --data-dir '" + data.GetString() + "'");
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("minimap-without-camera.json: /objects/1/components/0: Minimap.camera "
                            "is required"),
              std::string::npos)
        << r.output;
}

}  // namespace
