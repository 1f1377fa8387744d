#include "game/progress/save_player_position.h"

#include <gtest/gtest.h>

#include "engine/core/mathf.h"
#include "engine/core/world.h"
#include "tests/game/game_app.h"

namespace {

// Scene 0: a keeper at a pose of its own and one under a moved, turned and
// scaled parent; scene 1: nothing.
constexpr const char* kKeepers = R"({"objects": [
  {"name": "Keeper", "transform": {"position": [5, 6, 7], "rotation": [0, 45, 0], "scale": [2, 2, 2]},
   "components": [{"type": "SavePlayerPosition"}]},
  {"name": "Parent", "transform": {"position": [10, 0, 0], "rotation": [0, 30, 0], "scale": [3, 3, 3]}, "children": [
    {"name": "Child", "active": false, "components": [{"type": "SavePlayerPosition"}]}]}
]})";
constexpr const char* kEmpty = R"({"objects": [{"name": "Nothing"}]})";

class SavePlayerPositionTest : public ::testing::Test {
protected:
    void SetUp() override { game.UseScenes({kKeepers, kEmpty}); }

    vk::Transform& Get(const char* path) { return game.World().Find(path)->GetTransform(); }
    vk::Vec3 Stored(std::string_view group) {
        const std::string g(group);
        return {game.Prefs().GetFloat(g + "_X", -1), game.Prefs().GetFloat(g + "_Y", -1),
                game.Prefs().GetFloat(g + "_Z", -1)};
    }
    // Leaves the scene: its objects go and save their pose.
    void Unload() {
        game.World().LoadScene(1);
        game.Frames(2);
    }

    gametest::GameApp game;
};

void ExpectNear(vk::Vec3 got, vk::Vec3 want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

TEST_F(SavePlayerPositionTest, NothingSavedRestoresTheIdentityPose) {
    game.Launch();
    vk::Transform& keeper = Get("/Keeper");
    ExpectNear(keeper.GetPosition(), {0, 0, 0});
    EXPECT_TRUE(vk::ApproxEqual(keeper.GetRotation(), vk::Quat::Identity()));
    // A scale of 1, not 0: the object stays visible on a first run.
    ExpectNear(keeper.GetLocalScale(), {1, 1, 1});
    EXPECT_FALSE(game.Prefs().HasKey("SavedPosition_X")) << "restoring writes nothing";
}

TEST_F(SavePlayerPositionTest, SavedWithACommitWhenItsSceneGoesAndRestoredAfterAKill) {
    struct Case {
        vk::Vec3 euler;   // as set
        vk::Vec3 stored;  // in 0..360
    };
    const Case cases[] = {
        // a turn of -90 about y is stored as 270
        {{0, -90, 0}, {0, 270, 0}},
        // all three axes, applied z, then x, then y
        {{30, 200, -10}, {30, 200, 350}},
    };
    for (const Case& c : cases) {
        game.Launch();
        vk::Transform& keeper = Get("/Keeper");
        keeper.SetPosition({1.5f, -2, 300});
        keeper.SetEulerAngles(c.euler);
        keeper.SetLocalScale({1, 2, 0.5f});
        const vk::Quat turned = keeper.GetRotation();
        Unload();
        ExpectNear(Stored(game::SavePlayerPosition::PositionKey), {1.5f, -2, 300});
        ExpectNear(Stored(game::SavePlayerPosition::RotationKey), c.stored);
        ExpectNear(Stored(game::SavePlayerPosition::ScaleKey), {1, 2, 0.5f});

        // No quit flush: only the component's own commit can have kept it.
        game.app->Kill();
        game.Launch();
        vk::Transform& again = Get("/Keeper");
        ExpectNear(again.GetPosition(), {1.5f, -2, 300});
        EXPECT_TRUE(vk::ApproxEqual(again.GetRotation(), turned));
        ExpectNear(again.GetLocalScale(), {1, 2, 0.5f});
    }
}

TEST_F(SavePlayerPositionTest, WorldPoseAndLocalScaleUnderAParent) {
    game.Launch();
    // Started only when it becomes active: then it takes the stored pose.
    game.Prefs().SetFloat("SavedPosition_X", 12);
    game.Prefs().SetFloat("SavedRotation_Y", 90);
    game.Prefs().SetFloat("SavedScale_X", 2);
    game.Prefs().SetFloat("SavedScale_Y", 2);
    game.Prefs().SetFloat("SavedScale_Z", 2);
    vk::GameObject& child = *game.World().Find("/Parent/Child");
    child.SetActive(true);
    game.Frames(1);
    ExpectNear(child.GetTransform().GetPosition(), {12, 0, 0});
    ExpectNear(child.GetTransform().GetEulerAngles(), {0, 90, 0});
    ExpectNear(child.GetTransform().GetLocalScale(), {2, 2, 2});

    // Of two keepers, the one that goes last decides what is stored.
    game.World().Destroy(*game.World().Find("/Keeper"));
    game.Frames(1);
    child.GetTransform().SetPosition({13, 1, 0});
    child.GetTransform().SetEulerAngles({0, 100, 0});
    Unload();
    ExpectNear(Stored(game::SavePlayerPosition::PositionKey), {13, 1, 0});
    ExpectNear(Stored(game::SavePlayerPosition::RotationKey), {0, 100, 0});
    ExpectNear(Stored(game::SavePlayerPosition::ScaleKey), {2, 2, 2});
    ASSERT_TRUE(game.app->Quit());

    // The next start gives both the same pose.
    game.Launch();
    ExpectNear(Get("/Keeper").GetPosition(), {13, 1, 0});
    game.World().Find("/Parent/Child")->SetActive(true);
    game.Frames(1);
    ExpectNear(Get("/Parent/Child").GetPosition(), {13, 1, 0});
}

}  // namespace
