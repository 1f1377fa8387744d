#include "game/gameplay/game_manager.h"

#include "engine/core/world.h"
#include "game/gameplay/my_player.h"
#include "kits/fps/hud.h"
#include "kits/fps/player_controller.h"

namespace game {

vk::Ref<GameManager> GameManager::instance;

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
    instance = this;
    AttachHooks();
}

// Scene start and per-level set-up: game_manager.cpp (level set-up branch).
void GameManager::Start() {}
void GameManager::EveryLevelProperties() {}
void GameManager::ApplyJokerChanges() {}

}  // namespace game
