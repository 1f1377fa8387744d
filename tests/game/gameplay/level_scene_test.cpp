// The shipped gameplay scene (scene 4) holds what the level set-up, the HUD
// and the mission rules look for: every reference set, the tags, names and
// layers the rules test, the inside door under its lock in level 3, and the
// cutscenes whose ends reach the game.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/timeline.h"
#include "engine/core/layers.h"
#include "engine/nav/nav_mesh_agent.h"
#include "kits/fps/key_door.h"
#include "kits/fps/pickup.h"
#include "kits/fps/player_controller.h"
#include "kits/fps/swinging_door.h"
#include "kits/waypoints/waypoint_follower.h"
#include "tests/game/gameplay/gameplay_fixture.h"
#include "tests/game/screens/menu_app.h"

namespace {

using gameplaytest::Hud;

// The shipped scene as scene 0 and as scene 4, at a level.
void LaunchShipped(gametest::GameApp& game, int level) {
    const std::string scene = menutest::ReadScene("4-gameplay.json");
    game.UseScenes(
        {scene, R"({"objects": []})", R"({"objects": []})", R"({"objects": []})", scene});
    game.prepare = [level, analytics = game.prepare](vk::App& app) {
        analytics(app);
        app.GetPrefs().SetInt("CurrentLevel", level);
        app.GetPlatform().SetReachability(vk::NetworkReachability::NotReachable);
    };
    game.Launch();
}

bool IsSet(const vk::Value& v) {
    return (v.kind == vk::ValueKind::Object && vk::ObjectRef(v.object)) ||
           (v.kind == vk::ValueKind::Component && vk::detail::ResolveComponent(v.component));
}

// Every reference of both managers is set, the lists with one entry a level;
// only axe_Item and gun_Item stay empty (the held axe and gun stand in).
TEST(LevelScene, EveryReferenceIsSet) {
    gametest::GameApp game;
    LaunchShipped(game, 2);
    for (vk::Component* manager : {static_cast<vk::Component*>(game::GameManager::instance.Get()),
                                   static_cast<vk::Component*>(game::UIManager::instance.Get())}) {
        ASSERT_NE(manager, nullptr);
        for (const vk::FieldInfo& field : manager->GetType().fields) {
            const vk::Value value = field.get(manager);
            if (value.kind == vk::ValueKind::Array) {
                if (field.name != "uiButton") {
                    EXPECT_EQ(value.items.size(), 10u) << field.name;
                }
                for (const vk::Value& item : value.items) EXPECT_TRUE(IsSet(item)) << field.name;
            } else if (field.type.kind == vk::ValueKind::Object ||
                       field.type.kind == vk::ValueKind::Component) {
                const bool optional = field.name == "axe_Item" || field.name == "gun_Item";
                EXPECT_EQ(IsSet(value), !optional) << field.name;
            }
        }
    }
}

// What the rules recognise objects by.
TEST(LevelScene, TheRulesFindTheirTagsNamesAndLayers) {
    gametest::GameApp game;
    LaunchShipped(game, 3);
    game::GameManager& gm = *game::GameManager::instance;
    const int joker = vk::Layers::NameToLayer("Joker");
    ASSERT_GE(joker, 0);
    struct Chaser {
        vk::GameObject* object;
        const char* running;
        const char* dying;
    };
    for (const Chaser& c : {Chaser{gm.enemyGuard.Get(), "IsRunning", "IsDie"},
                            Chaser{gm.Joker.Get(), "IsJokerRunning", "IsJokerDie"}}) {
        SCOPED_TRACE(c.object->GetName());
        EXPECT_EQ(c.object->GetLayer(), joker);
        EXPECT_TRUE(c.object->GetComponent<vk::Animator>()->HasParameter(c.running));
        EXPECT_TRUE(c.object->GetComponent<vk::Animator>()->HasParameter(c.dying));
        EXPECT_NE(c.object->GetComponent<vk::NavMeshAgent>(), nullptr);
    }
    EXPECT_NE(gm.Joker->GetComponent<vk::WaypointFollower>(), nullptr);
    EXPECT_TRUE(gm.mainKid->GetComponent<vk::Animator>()->HasParameter("Look"));
    EXPECT_TRUE(gm.enemyGuardCenter->GetTransform().GetParent() == &gm.enemyGuard->GetTransform());
    EXPECT_TRUE(gm.lockedMainDoor->CompareTag("Outdoor"));
    EXPECT_NE(gm.lockedMainDoor->GetComponent<vk::KeyDoor>(), nullptr);
    ASSERT_FALSE(gm.insideDoorLocked->GetTransform().GetChildren().empty()) << "its leaf";
    vk::GameObject& leaf = gm.insideDoorLocked->GetTransform().GetChild(0)->GetGameObject();
    EXPECT_TRUE(leaf.CompareTag("InsideLocked"));
    EXPECT_NE(leaf.GetComponent<vk::SwingingDoor>(), nullptr);
    EXPECT_EQ(gm.map_Item->GetName(), "Map-Item");
    EXPECT_TRUE(gm.map_Item->CompareTag("Map"));
    EXPECT_EQ(gm.map_Item->GetComponent<vk::Pickup>()->itemName, "Map");
    EXPECT_TRUE(gm.torch_Item->CompareTag("Torch"));
    // Each key fits its door.
    EXPECT_EQ(gm.mainDoorKey_Item->GetComponent<vk::Pickup>()->keyType,
              gm.lockedMainDoor->GetComponent<vk::KeyDoor>()->keyType);
    vk::GameObject* cage = game.World().Find(gm.openCloseCage->GetPath() + "/Cage");
    ASSERT_NE(cage, nullptr) << "the openable cage's door is named Cage";
    EXPECT_EQ(gm.cage_LockKey_Item->GetComponent<vk::Pickup>()->keyType,
              cage->GetComponent<vk::KeyDoor>()->keyType);
}

// Level 3's inside door is under its external lock from the first frame, so
// that the game answers it; the other levels show its open form.
TEST(LevelScene, TheInsideDoorIsLockedInLevelThree) {
    gametest::GameApp game;
    LaunchShipped(game, 3);
    game.Frames(2);
    game::GameManager& gm = *game::GameManager::instance;
    EXPECT_TRUE(gm.insideDoorLocked->IsActiveInHierarchy());
    vk::GameObject& leaf = gm.insideDoorLocked->GetTransform().GetChild(0)->GetGameObject();
    EXPECT_TRUE(leaf.GetComponent<vk::SwingingDoor>()->IsExternallyLocked());
    EXPECT_FALSE(gm.insideDoorUnLocked->IsActiveInHierarchy());
}

// The cutscenes end in the game: the kidnapping gives the view back, the
// key pick and the escape win their levels.
TEST(LevelScene, TheCutscenesEndInTheGame) {
    struct Case {
        int level;
        const char* cutscene;  // switched on here, unless the level starts it
        double seconds;
        bool won;
    };
    const Case cases[] = {
        {0, nullptr, 11.1, false},                           // the kidnapping plays from the start
        {1, "/World/Cutscenes/PickKeyCutscene", 8.1, true},  // the win panel at once in level 1
        {9, "/World/Cutscenes/LeavingHomeCutscene", 12.1, true},  // 10 s, then the panel 2 s later
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        gametest::GameApp game;
        LaunchShipped(game, c.level);
        game::GameManager& gm = *game::GameManager::instance;
        if (c.cutscene) game.World().Find(c.cutscene)->SetActive(true);
        game.Run(c.seconds);
        EXPECT_FALSE(gm.kidKidnapCutscene->IsActiveSelf());
        EXPECT_EQ(Hud().winPanel->IsActiveSelf(), c.won);
        EXPECT_EQ(gm.myPlayer->frozen, c.won);
    }
}

}  // namespace
