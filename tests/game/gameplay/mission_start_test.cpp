// The every-frame step's bookkeeping: the start pose, the references it finds
// only while they are empty, the reticle hidden once and the map's markers.

#include <gtest/gtest.h>

#include <string>

#include "game/gameplay/my_player.h"
#include "kits/fps/hud.h"
#include "kits/minimap/minimap.h"
#include "tests/game/gameplay/mission_app.h"

namespace {

using missiontest::MissionApp;

// The level's start pose is applied in the first frame in which the player
// is known and never again; without a pose for the level the scene's stays.
TEST(MissionStart, TheStartPoseIsAppliedOnceInTheFirstFrame) {
    struct Case {
        int level;
        vk::Vec3 feet;
        float yaw;
    };
    const Case cases[] = {
        {5, {5, 0, 5}, 90},  // the ground's start of level 5, turned east
        {4, {0, 0, 0}, 0},   // level 4's, at the origin
        {9, {2, 0, -3}, 0},  // no pose for level 9: where the scene put the player
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        MissionApp game(c.level, 1);
        EXPECT_TRUE(vk::ApproxEqual(game.PlayerFeet(), c.feet)) << game.PlayerFeet().x;
        auto* look = game.Player().GetGameObject().GetComponent<vk::MouseLook>();
        EXPECT_NEAR(look->GetYaw(), c.yaw, 1e-3);
        // A later move stays: the pose is not applied again.
        game.PlacePlayer({-6, 0, 6}, 180);
        game.Frames(5);
        EXPECT_TRUE(vk::ApproxEqual(game.PlayerFeet(), {-6, 0, 6}));
        EXPECT_NEAR(look->GetYaw(), 180, 1e-3);
    }
}

// The player's script is found in the first frame and its held items taken
// in the next; the HUD's reticle goes off one frame after the HUD is known.
TEST(MissionStart, ReferencesAreFoundFrameByFrame) {
    MissionApp game(6, 0);
    game::GameManager& gm = game.Gm();
    vk::Hud& hud = game.Get<vk::Hud>("/Player/Hud");
    game.Frames(1);
    EXPECT_EQ(gm.myPlayerScript.Get(),
              game.Player().GetGameObject().GetComponent<game::MyPlayer>());
    EXPECT_FALSE(gm.axe_Item) << "the script's items wait for the next frame";
    EXPECT_EQ(gm.myPlayer.Get(), &game.Player());
    EXPECT_EQ(gm.myMainCamera.Get(), &game.At("/Player/Camera"));
    EXPECT_EQ(gm.defaultHudScript.Get(), &hud);
    EXPECT_TRUE(hud.reticleInactive->IsActiveSelf()) << "hidden a frame after the HUD is known";
    game.Frames(1);
    EXPECT_EQ(gm.axe_Item.Get(), &game.At("/Player/Camera/HandAnchor/Axe"));
    EXPECT_EQ(gm.gun_Item.Get(), &game.At("/Player/Camera/HandAnchor/Gun"));
    EXPECT_FALSE(hud.reticleInactive->IsActiveSelf());
    EXPECT_FALSE(hud.reticleActive->IsActiveSelf());
    EXPECT_TRUE(gm.oneTimeAssignHudScript);
    // Shown again by others, the reticle stays: it is hidden once.
    hud.reticleInactive->SetActive(true);
    game.Frames(3);
    EXPECT_TRUE(hud.reticleInactive->IsActiveSelf());
}

// A reference that is set is kept, whatever a lookup would find; one whose
// object is gone is looked up again.
TEST(MissionStart, ASetReferenceIsKeptAndAGoneOneLookedUpAgain) {
    MissionApp game(6);
    game::GameManager& gm = game.Gm();
    gm.myMainCamera = &game.At("/MiniMap/MapCamera");
    gm.axe_Item = &game.At("/Items/Axe");
    game.Frames(2);
    EXPECT_EQ(gm.myMainCamera.Get(), &game.At("/MiniMap/MapCamera"));
    EXPECT_EQ(gm.axe_Item.Get(), &game.At("/Items/Axe"));
    game.World().Destroy(game.At("/Items/Axe"));
    game.Frames(2);
    EXPECT_EQ(gm.axe_Item.Get(), &game.At("/Player/Camera/HandAnchor/Axe"))
        << "a destroyed item counts as empty: the held axe stands in";
}

// The minimap follows the player, and the chasers' marker stands on his feet.
TEST(MissionStart, TheMapFollowsThePlayerAndTheMarkerStandsOnHim) {
    MissionApp game(4);
    EXPECT_EQ(game.Get<vk::Minimap>("/MiniMap").target.Get(), &game.Player().GetGameObject());
    game.PlacePlayer({3, 0, -7});
    game.Frames(1);
    EXPECT_TRUE(vk::ApproxEqual(game.At("/MapTarget").GetTransform().GetPosition(), {3, 0, -7}));
}

}  // namespace
