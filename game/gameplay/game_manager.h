#pragma once
// GameManager: the gameplay scene's level director. When the scene starts it
// switches on the root of the level to play (Data CurrentLevel) and sets the
// shared objects (doors, items, guards, cages, cutscenes) to what that level
// needs; every frame it keeps its references and markers up to date and runs
// the chase, the catch and the thrown axe; its public actions are the HUD's
// map, throw and shot buttons and the cutscene steps; and it is the game's
// side of the first-person and minimap kits' hooks (the mission rules of
// pickups, doors, the reticle, the inventory and the map's size).
//
// The work is split by concern:
//   game_manager.cpp          data, instance, scene start, per-level set-up
//   game_manager_loop.cpp     the every-frame step (chase, catch, axe flight)
//   game_manager_actions.cpp  HUD actions, chase commands, cutscene steps
//   game_manager_hooks.cpp    the kits' hooks
//
// Per-level behaviour is written as comparisons with Data CurrentLevel in
// each operation, read afresh where used: there is no level data file.

#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/core/reflection.h"
#include "kits/fps/fps_hooks.h"

namespace vk {
class Hud;
class PlayerController;
}  // namespace vk

namespace game {

class MyPlayer;

class GameManager : public vk::Component, public vk::FpsHooks {
public:
    // The GameManager of the current gameplay scene: set in the creation
    // step, before any start step of the scene runs; never cleared.
    static vk::Ref<GameManager> instance;

    // Scene references, set in the scene file. Those marked "looked up" are
    // found at run time while empty; axe_Item and gun_Item may stay empty
    // (the player's held axe and gun stand in).
    vk::Ref<vk::PlayerController> myPlayer;  // looked up
    vk::Ref<MyPlayer> myPlayerScript;        // looked up
    // Animator bools "IsJokerRunning", "IsJokerDie"; a navigation agent; a
    // waypoint follower; on the layer "Joker".
    vk::ObjectRef Joker;
    vk::ObjectRef miniMap;  // carries the minimap kit's Minimap
    // Moved onto the player every frame; the chasers run at it.
    vk::ObjectRef minimapTargetPosition;
    // Animator bools "IsRunning", "IsDie"; a navigation agent; layer "Joker".
    vk::ObjectRef enemyGuard;
    vk::ObjectRef enemyGuardCenter;  // the thrown axe flies to it
    vk::ObjectRef lockedMainDoor;
    vk::ObjectRef unlockedMainDoor;
    vk::ObjectRef enemyGuardData;
    vk::ObjectRef KidCageRoomDoor;
    vk::ObjectRef jokerData;
    vk::ObjectRef mainKid;  // animator bool "Look"
    vk::ObjectRef openCloseCage;
    vk::ObjectRef simpleCage;
    // Its first child is the leaf that swings open.
    vk::ObjectRef insideDoorLocked;
    vk::ObjectRef insideDoorUnLocked;
    vk::ObjectRef map_Item;
    vk::ObjectRef mainDoorKey_Item;
    vk::ObjectRef torch_Item;
    vk::ObjectRef axe_Item;  // optional
    vk::ObjectRef gun_Item;  // optional
    vk::ObjectRef key_Item;
    vk::ObjectRef cage_LockKey_Item;
    // Glows: looping particle effects, each on its own object, marking an item.
    vk::Ref<vk::ParticleSystem> map_GLow;
    vk::Ref<vk::ParticleSystem> mainDoorKey_Glow;
    vk::Ref<vk::ParticleSystem> axe_Glow;
    vk::Ref<vk::ParticleSystem> gun_Glow;
    vk::Ref<vk::ParticleSystem> AxeDoorKey_Glow;
    // Shown on the Joker while a gun ray hits it.
    vk::Ref<vk::ParticleSystem> JokerElectricParticle;
    bool isThrown = false;               // run time: the axe is in flight
    vk::Ref<vk::Hud> defaultHudScript;   // looked up
    vk::ObjectRef myMainCamera;          // looked up by the tag "MainCamera"
    vk::ObjectRef pickKeyTrigger;        // the level-1 key-pick volume
    vk::ObjectRef toInventoryDirection;  // level-1 guides
    vk::ObjectRef inventoryToHouseDirection;
    // Indexed by level: the player's start pose, the level's root.
    std::vector<vk::ObjectRef> palyerStartPosition;
    std::vector<vk::ObjectRef> allLevels;
    vk::ObjectRef kidKidnapCutscene;
    vk::ObjectRef guardCutscene;
    vk::ObjectRef leavingHomeCutscene;
    vk::ObjectRef pickKeyCutscene;

    // Run time.
    bool oneTimeAssignPosition = false;
    bool oneTimeAssignHudScript = false;
    float axeDistance = 0;  // world units, axe_Item to enemyGuardCenter
    float gunDistance = 0;  // world units, gun_Item to Joker
    bool GenrateRaycastForAxe = false;
    bool GenrateRaycastForGun = false;
    // The catch has been reported: the catch keeps holding after a fail (the
    // player frozen, the chaser standing), and the fail is reported once.
    bool isLevelFail = false;

    static void Reflect(vk::TypeBuilder<GameManager>& t);

    void Awake() override;
    void Start() override;
    void Update() override;

    // The chaser of the level (guard in 4 to 6, Joker in 8) runs at the
    // player or stops; other levels have none.
    void SetGuardRun();
    void SetGuardWalk();
    // HUD buttons.
    void OnPressMapUse();
    void OnPressThrowAxe();
    void OnPressShot();
    // Cutscene steps.
    void GuardCutscenOff();
    void StartKeyPickCutscene();
    void StartTheEscapingCutscene();

    // The first-person kit's hooks.
    void OnItemPickedUp(vk::GameObject& item) override;
    void OnInventoryItemDropped(vk::GameObject& item) override;
    void OnKeyDoorUnlocked(vk::KeyDoor& door) override;
    void OnKeyDoorRefused(vk::KeyDoor& door) override;
    vk::LockedDoorAnswer OnLockedDoorActivated(vk::SwingingDoor& door) override;
    void OnDoorOpening(vk::SwingingDoor& door) override;
    void OnReticleActivated() override;
    void OnReticleDeactivated() override;
    void OnInventoryUse() override;
    // The minimap kit's hook: the map flipped to full screen (true) or back.
    void OnMinimapSizeToggled(bool fullScreen);

private:
    void EveryLevelProperties();
    // Called by name.
    void ApplyJokerChanges();
    void OffRaycastForAxe();
    void OffParticles();
    void DoEndWork();
    // Attaches the hooks above to the kits.
    void AttachHooks();
    // Switches the kit HUD's reticle off, both its forms (once the HUD is known).
    void HideReticle();
};

}  // namespace game
