/*
 * Sets up the gameplay scene for the current level when it starts. Awake publishes the manager
 * through a static reference, then Start switches on the level's root object and runs a two-step
 * setup: a block of switches for the level, followed by rules common to all levels that may
 * override it. The level number comes from Data and drives both steps, so a change to one level
 * has to be checked against the common rules too. Level 9 also schedules a delayed call that
 * changes the Joker shortly after the start.
 */
#include "game/gameplay/game_manager.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/analytics/g_analytics.h"
#include "game/gameplay/my_player.h"
#include "game/gameplay/ui_manager.h"
#include "game/progress/data.h"
#include "game/screens/screen_flow.h"
#include "kits/fps/hud.h"
#include "kits/fps/player_controller.h"
#include "kits/waypoints/waypoint_follower.h"

namespace game {

// Set in Awake and cleared by the reset hook in Reflect, so it can be empty. Callers test Get()
// before using it, as CheckTrigger does.
vk::Ref<GameManager> GameManager::instance;

// The quoted names repeat the member names letter for letter, odd spellings included. A renamed
// member needs its Field entry and, where there is one, its Required entry changed together. The
// same goes for ApplyJokerChanges, which the setup of level 9 invokes by its name as a string.
void GameManager::Reflect(vk::TypeBuilder<GameManager>& t) {
    t.StaticField("instance", &GameManager::instance)
        .ResetStatics([] { instance = nullptr; })
        .Field("myPlayer", &GameManager::myPlayer)
        .Field("myPlayerScript", &GameManager::myPlayerScript)
        .Field("Joker", &GameManager::Joker)
        .Field("miniMap", &GameManager::miniMap)
        .Field("minimapTargetPosition", &GameManager::minimapTargetPosition)
        .Field("enemyGuard", &GameManager::enemyGuard)
        .Field("enemyGuardCenter", &GameManager::enemyGuardCenter)
        .Field("lockedMainDoor", &GameManager::lockedMainDoor)
        .Field("unlockedMainDoor", &GameManager::unlockedMainDoor)
        .Field("enemyGuardData", &GameManager::enemyGuardData)
        .Field("KidCageRoomDoor", &GameManager::KidCageRoomDoor)
        .Field("jokerData", &GameManager::jokerData)
        .Field("mainKid", &GameManager::mainKid)
        .Field("openCloseCage", &GameManager::openCloseCage)
        .Field("simpleCage", &GameManager::simpleCage)
        .Field("insideDoorLocked", &GameManager::insideDoorLocked)
        .Field("insideDoorUnLocked", &GameManager::insideDoorUnLocked)
        .Field("map_Item", &GameManager::map_Item)
        .Field("mainDoorKey_Item", &GameManager::mainDoorKey_Item)
        .Field("torch_Item", &GameManager::torch_Item)
        .Field("axe_Item", &GameManager::axe_Item)
        .Field("gun_Item", &GameManager::gun_Item)
        .Field("key_Item", &GameManager::key_Item)
        .Field("cage_LockKey_Item", &GameManager::cage_LockKey_Item)
        .Field("map_GLow", &GameManager::map_GLow)
        .Field("mainDoorKey_Glow", &GameManager::mainDoorKey_Glow)
        .Field("axe_Glow", &GameManager::axe_Glow)
        .Field("gun_Glow", &GameManager::gun_Glow)
        .Field("AxeDoorKey_Glow", &GameManager::AxeDoorKey_Glow)
        .Field("JokerElectricParticle", &GameManager::JokerElectricParticle)
        .Field("isThrown", &GameManager::isThrown)
        .Field("defaultHudScript", &GameManager::defaultHudScript)
        .Field("myMainCamera", &GameManager::myMainCamera)
        .Field("pickKeyTrigger", &GameManager::pickKeyTrigger)
        .Field("toInventoryDirection", &GameManager::toInventoryDirection)
        .Field("inventoryToHouseDirection", &GameManager::inventoryToHouseDirection)
        .Field("palyerStartPosition", &GameManager::palyerStartPosition)
        .Field("allLevels", &GameManager::allLevels)
        .Field("kidKidnapCutscene", &GameManager::kidKidnapCutscene)
        .Field("guardCutscene", &GameManager::guardCutscene)
        .Field("leavingHomeCutscene", &GameManager::leavingHomeCutscene)
        .Field("pickKeyCutscene", &GameManager::pickKeyCutscene)
        .Field("oneTimeAssignPosition", &GameManager::oneTimeAssignPosition)
        .Field("oneTimeAssignHudScript", &GameManager::oneTimeAssignHudScript)
        .Field("axeDistance", &GameManager::axeDistance)
        .Field("gunDistance", &GameManager::gunDistance)
        .Field("GenrateRaycastForAxe", &GameManager::GenrateRaycastForAxe)
        .Field("GenrateRaycastForGun", &GameManager::GenrateRaycastForGun)
        .Field("isLevelFail", &GameManager::isLevelFail)
        // Every scene reference but the axe and the gun (the held ones stand in)
        // and those the loop looks up while they are empty (player, HUD, camera).
        .Required("Joker")
        .Required("miniMap")
        .Required("minimapTargetPosition")
        .Required("enemyGuard")
        .Required("enemyGuardCenter")
        .Required("lockedMainDoor")
        .Required("unlockedMainDoor")
        .Required("enemyGuardData")
        .Required("KidCageRoomDoor")
        .Required("jokerData")
        .Required("mainKid")
        .Required("openCloseCage")
        .Required("simpleCage")
        .Required("insideDoorLocked")
        .Required("insideDoorUnLocked")
        .Required("map_Item")
        .Required("mainDoorKey_Item")
        .Required("torch_Item")
        .Required("key_Item")
        .Required("cage_LockKey_Item")
        .Required("map_GLow")
        .Required("mainDoorKey_Glow")
        .Required("axe_Glow")
        .Required("gun_Glow")
        .Required("AxeDoorKey_Glow")
        .Required("JokerElectricParticle")
        .Required("pickKeyTrigger")
        .Required("toInventoryDirection")
        .Required("inventoryToHouseDirection")
        .Required("palyerStartPosition")
        .Required("allLevels")
        .Required("kidKidnapCutscene")
        .Required("guardCutscene")
        .Required("leavingHomeCutscene")
        .Required("pickKeyCutscene")
        .Method("SetGuardRun", &GameManager::SetGuardRun)
        .Method("SetGuardWalk", &GameManager::SetGuardWalk)
        .Method("OnPressMapUse", &GameManager::OnPressMapUse)
        .Method("OnPressThrowAxe", &GameManager::OnPressThrowAxe)
        .Method("OnPressShot", &GameManager::OnPressShot)
        .Method("GuardCutscenOff", &GameManager::GuardCutscenOff)
        .Method("StartKeyPickCutscene", &GameManager::StartKeyPickCutscene)
        .Method("StartTheEscapingCutscene", &GameManager::StartTheEscapingCutscene)
        .Method("ApplyJokerChanges", &GameManager::ApplyJokerChanges)
        .Method("OffRaycastForAxe", &GameManager::OffRaycastForAxe)
        .Method("OffParticles", &GameManager::OffParticles)
        .Method("DoEndWork", &GameManager::DoEndWork);
}

void GameManager::Awake() {
    // Assigned before the hooks are attached, so whatever they reach already finds this manager. A
    // second manager waking up would replace the first here.
    instance = this;
    AttachHooks();
}

void GameManager::Start() {
    G_Analytics::LogEvent("Gameplay", "UserInGameplay", 3);
    // Exactly the current level's root stays on; a level outside the list
    // leaves every root off.
    const int32_t level = Data::GetCurrentLevel();
    // The index is widened to a signed type because the level is signed: a negative level then
    // matches no index instead of turning into a huge unsigned number. At level 3, allLevels[3]
    // goes on and the others go off.
    for (size_t n = 0; n < allLevels.size(); ++n)
        SetActive(allLevels[n], static_cast<int64_t>(n) == level);
    // Runs after the roots are switched and reads the level again from Data.
    EveryLevelProperties();
}

namespace {

// The HUD's map button, through the HUD of this scene.
void SetMapButton(bool active) {
    // Without a UIManager the call does nothing, so the level setup still runs to its end.
    if (UIManager* ui = UIManager::instance.Get()) SetActive(ui->mapButton, active);
}

}  // namespace

// The switch handles what differs between levels, and the lines after it decide the map, the open
// main door and the inside doors for every level. A switch for one of those objects inside a case
// therefore has no lasting effect; to change it for a level, change the common rule.
void GameManager::EveryLevelProperties() {
    const int32_t level = Data::GetCurrentLevel();
    // map_Item always goes off; axe_Item and gun_Item only when the scene set them.
    auto itemRow = [this](bool mainDoorKey, bool torch, bool axe, bool gun) {
        SetActive(map_Item, false);
        SetActive(mainDoorKey_Item, mainDoorKey);
        SetActive(torch_Item, torch);
        // The axe and the gun are tested because Reflect does not list them as required, while the
        // other items in the row are.
        if (axe_Item) SetActive(axe_Item, axe);
        if (gun_Item) SetActive(gun_Item, gun);
    };
    // A cutscene films through its own camera, over the main one kept on; the map waits.
    auto cutsceneStart = [this] {
        // The camera reference is not a required one either, and its object may lack a Camera
        // component, so both are tested. The map is switched off whether or not a camera is found.
        if (myMainCamera)
            if (vk::Camera* camera = myMainCamera->GetComponent<vk::Camera>())
                camera->SetEnabled(true);
        SetActive(miniMap, false);
        SetMapButton(false);
    };
    // These two keys are set apart from the item row, so a case that wants a clean start calls
    // both helpers. Level 0 and level 4 call neither.
    auto keys = [this](bool key, bool cageKey) {
        SetActive(key_Item, key);
        SetActive(cage_LockKey_Item, cageKey);
    };

    // A case touches just the objects it names; the rest keep the state they already have. That is
    // why several cases switch things off explicitly, such as the guard or one of the cages.
    switch (level) {
        case 0:
            SetActive(kidKidnapCutscene, true);
            cutsceneStart();
            // The common rules never touch the locked main door, so this call is what shows it.
            // Levels 0, 1 and 2 each switch it on, and the common rules keep the unlocked one off
            // for them.
            SetActive(lockedMainDoor, true);
            break;
        case 1:
            itemRow(false, false, false, false);
            keys(false, false);
            SetActive(lockedMainDoor, true);
            break;
        case 2:
            // The main door key and key_Item go on together here, while the main door is still the
            // locked one.
            itemRow(true, false, false, false);
            keys(true, false);
            SetActive(lockedMainDoor, true);
            break;
        case 3:
            itemRow(false, false, false, false);
            keys(false, false);
            SetActive(unlockedMainDoor, true);
            break;
        case 4:
            break;
        case 5:
            itemRow(false, true, false, false);
            keys(false, false);
            SetActive(simpleCage, true);
            SetActive(enemyGuardData, true);
            // enemyGuardData and enemyGuard are separate switches: the first goes on while the
            // second goes off. Levels 7, 8 and 9 use the same pairing.
            SetActive(enemyGuard, false);
            SetActive(unlockedMainDoor, true);
            break;
        // Unlike the other levels that switch enemyGuardData on, this one leaves enemyGuard as it
        // is.
        case 6:
            itemRow(false, false, true, false);
            keys(false, false);
            SetActive(enemyGuardData, true);
            SetActive(simpleCage, true);
            SetActive(unlockedMainDoor, true);
            break;
        case 7:
            SetActive(guardCutscene, true);
            // Of this call, the enabling of the main camera is what lasts, since the common rules
            // switch the map and its button back on.
            cutsceneStart();
            SetActive(unlockedMainDoor, true);
            itemRow(false, false, true, false);
            keys(false, false);
            SetActive(enemyGuardData, true);
            SetActive(simpleCage, true);
            // The two cages are set as opposites here, and level 9 swaps them.
            SetActive(openCloseCage, false);
            SetActive(enemyGuard, false);
            break;
        case 8:
            itemRow(false, false, false, true);
            keys(false, false);
            SetActive(enemyGuardData, true);
            SetActive(simpleCage, true);
            SetActive(enemyGuard, false);
            SetActive(jokerData, true);
            SetActive(unlockedMainDoor, true);
            break;
        case 9:
            itemRow(false, false, false, false);
            // The cage key is offered in this level alone, together with openCloseCage in place of
            // simpleCage.
            keys(false, true);
            SetActive(enemyGuardData, true);
            SetActive(openCloseCage, true);
            SetActive(simpleCage, false);
            SetActive(enemyGuard, false);
            SetActive(jokerData, true);
            SetActive(unlockedMainDoor, true);
            // The Joker is caught in his own trap a moment after the start.
            Invoke("ApplyJokerChanges", 0.2f);
            break;
        // A level outside 0 to 9 gets the common rules alone: map and button on, unlocked main
        // door on, and the unlocked inside door.
        default:
            break;
    }

    // The common rules come last and win over the level's block (level 7's
    // cutscene start is undone here: map and map button on, open door off).
    SetActive(miniMap, level != 0);
    SetMapButton(level != 0);
    // Off for 0, 1, 2 and 7, on for any other level. Level 2 gives false at the third test, while
    // level 3 passes all four and gets the open door.
    SetActive(unlockedMainDoor, level != 0 && level != 1 && level != 2 && level != 7);
    // This and the next line use opposite tests, so exactly one of the two inside doors is
    // switched on at any level.
    SetActive(insideDoorLocked, level == 3);
    SetActive(insideDoorUnLocked, level != 3);
}

// Called by name 0.2 after the start of level 9, so the Joker is looked up again here and may be
// gone by then. The two components are handled independently: a Joker without a follower still
// gets the animation flag.
void GameManager::ApplyJokerChanges() {
    if (!Joker) return;
    // Destroys the component and not the object, so the Joker stays in the scene but is no longer
    // led along waypoints.
    if (vk::WaypointFollower* follower = Joker->GetComponent<vk::WaypointFollower>())
        GetWorld().Destroy(*follower);
    // The string has to match the parameter name in the Joker's animator.
    if (vk::Animator* animator = Joker->GetComponent<vk::Animator>())
        animator->SetBool("IsJokerDie", true);
}

}  // namespace game
