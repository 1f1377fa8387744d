/*
 * Carries out the HUD buttons and cutscene steps, and starts or halts the character that chases
 * the player in the current level. The axe and shot buttons raise a flag and schedule, by method
 * name, a second method that lowers it, so each press opens a short ray window. The escape ending
 * is delayed by the same means. Both it and the key-pick ending switch the chasers off before
 * their cutscene shows.
 */
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/my_player.h"
#include "game/gameplay/ui_manager.h"
#include "game/progress/data.h"
#include "game/screens/screen_flow.h"
#include "kits/fps/hud.h"

namespace game {
namespace {

// The ray windows of the throw and shot buttons, and the wait before the
// escape cutscene, in seconds of game time.
constexpr float kAxeRayWindow = 0.2f;
constexpr float kGunRayWindow = 0.2f;
constexpr float kEscapeDelay = 3.0f;

// The one who chases the player in this level: the guard in 4 to 6, the
// Joker in 8, nobody elsewhere.
struct Chaser {
    // Null means the level has no chaser, and both chase commands then return without doing
    // anything.
    vk::GameObject* object = nullptr;
    const char* runningBool = "";
    const char* runLine = "";
};

Chaser GetChaser(const GameManager& gm) {
    const int level = Data::GetCurrentLevel();
    if (level >= 4 && level <= 6)
        return {gm.enemyGuard.Get(), "IsRunning", "Vessik: Guard running"};
    if (level == 8) return {gm.Joker.Get(), "IsJokerRunning", "Vessik: Joker running"};
    return {};
}

}  // namespace

// Update calls this in each frame the chase holds, so the destination keeps following the player.
// The marker it reads was moved onto the player earlier in that same frame.
void GameManager::SetGuardRun() {
    const Chaser chaser = GetChaser(*this);
    if (!chaser.object) return;
    vk::GameObject* target = minimapTargetPosition.Get();
    if (!target) return;
    const vk::Vec3 at = target->GetTransform().GetPosition();
    vk::NavMeshAgent* agent = chaser.object->GetComponent<vk::NavMeshAgent>();
    if (agent) agent->SetDestination(at);
    chaser.object->GetTransform().LookAt(at);
    if (vk::Animator* animator = chaser.object->GetComponentInChildren<vk::Animator>(true))
        animator->SetBool(chaser.runningBool, true);
    // Lifts the stop left by SetGuardWalk; a new destination alone does not clear that flag.
    if (agent) agent->SetIsStopped(false);
    vk::Log::Info("game", chaser.runLine);
}

void GameManager::SetGuardWalk() {
    const Chaser chaser = GetChaser(*this);
    if (!chaser.object) return;
    if (vk::Animator* animator = chaser.object->GetComponentInChildren<vk::Animator>(true))
        animator->SetBool(chaser.runningBool, false);
    // Stopped, the agent halts where it is and keeps its path.
    if (auto* agent = chaser.object->GetComponent<vk::NavMeshAgent>()) agent->SetIsStopped(true);
}

void GameManager::OnPressMapUse() {
    if (UIManager* ui = UIManager::instance.Get()) {
        SetActive(ui->mapButton, true);
        SetActive(ui->useButton, false);
    }
    SetActive(miniMap, true);
    if (vk::GameObject* map = map_Item.Get()) GetWorld().Destroy(*map);
    // OnKeyDoorRefused tests this value in level 1 before it shows the main door key.
    Data::isUserFindMap = 1;
}

void GameManager::OnPressThrowAxe() {
    GenrateRaycastForAxe = true;
    // The string must match the method's name, so rename the two together.
    Invoke("OffRaycastForAxe", kAxeRayWindow);
}

void GameManager::OffRaycastForAxe() {
    GenrateRaycastForAxe = false;
}

void GameManager::OnPressShot() {
    GenrateRaycastForGun = true;
    if (MyPlayer* player = myPlayerScript.Get())
        if (vk::GameObject* shot = player->shotParticles.Get())
            if (auto* effect = shot->GetComponent<vk::ParticleSystem>()) effect->Play();
    Invoke("OffParticles", kGunRayWindow);
}

void GameManager::OffParticles() {
    if (vk::ParticleSystem* electric = JokerElectricParticle.Get())
        electric->GetGameObject().SetActive(false);
    GenrateRaycastForGun = false;
}

void GameManager::GuardCutscenOff() {
    SetActive(guardCutscene, false);
    // Absolute, so a second call leaves the door where the first put it.
    if (vk::GameObject* door = KidCageRoomDoor.Get())
        door->GetTransform().SetRotation(vk::Euler(0, 180, 0));
}

void GameManager::StartKeyPickCutscene() {
    SetActive(enemyGuardData, false);
    SetActive(jokerData, false);
    SetActive(Joker, false);
    SetActive(pickKeyCutscene, true);
    HideReticle();
}

// OnDoorOpening calls this when the cage opens; the chasers are switched off only when DoEndWork
// runs.
void GameManager::StartTheEscapingCutscene() {
    Invoke("DoEndWork", kEscapeDelay);
}

void GameManager::DoEndWork() {
    SetActive(enemyGuardData, false);
    SetActive(jokerData, false);
    SetActive(Joker, false);
    SetActive(leavingHomeCutscene, true);
    HideReticle();
}

// Does nothing until Update has found the HUD; Update then calls it once itself.
void GameManager::HideReticle() {
    vk::Hud* hud = defaultHudScript.Get();
    if (!hud) return;
    SetActive(hud->reticleInactive, false);
    SetActive(hud->reticleActive, false);
}

}  // namespace game
