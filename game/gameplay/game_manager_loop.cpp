#include <charconv>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_won.h"
#include "game/gameplay/my_player.h"
#include "game/gameplay/ui_manager.h"
#include "game/progress/data.h"
#include "game/screens/screen_flow.h"
#include "kits/fps/hud.h"
#include "kits/fps/mouse_look.h"
#include "kits/fps/pickup.h"
#include "kits/fps/player_controller.h"
#include "kits/minimap/minimap.h"

namespace game {
namespace {

// World units, straight-line distances in three dimensions.
constexpr float kCatchDistance = 1.0f;
constexpr float kGuardChaseLimit = 2.0f;
constexpr float kJokerChaseLimit = 3.0f;
constexpr float kAxeHitDistance = 0.1f;
constexpr float kThrowLogDistance = 1.5f;
constexpr float kGunLogDistance = 2.2f;
// The flying axe: units a second of game time, and degrees a frame (so it
// spins faster at a higher frame rate, and also while the game is paused).
constexpr float kAxeFlightSpeed = 5.0f;
constexpr float kAxeSpinPerFrame = -35.0f;

// "1.5", "0.05": a distance as the log lines show it, in the fewest digits
// that read back as the same number.
std::string Text(float value) {
    char digits[32];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    return error == std::errc() ? std::string(digits, end) : std::string();
}

float GetDistance(const vk::GameObject& a, const vk::GameObject& b) {
    return vk::Distance(a.GetTransform().GetPosition(), b.GetTransform().GetPosition());
}

}  // namespace

void GameManager::Update() {
    vk::World& world = GetWorld();

    // The player's references: a lookup only while a field is empty.
    if (!myPlayerScript) {
        myPlayerScript = world.FindObjectOfType<MyPlayer>();
    } else {
        if (!axe_Item) axe_Item = myPlayerScript->playerAxeItem;
        if (!gun_Item) gun_Item = myPlayerScript->playerGunItem;
    }
    if (!myPlayer) myPlayer = world.FindObjectOfType<vk::PlayerController>();
    vk::PlayerController* player = myPlayer.Get();
    if (player && miniMap)
        if (auto* map = miniMap->GetComponent<vk::Minimap>())
            map->target = &player->GetGameObject();
    if (!myMainCamera) myMainCamera = world.FindWithTag("MainCamera");
    if (!defaultHudScript) {
        defaultHudScript = world.FindObjectOfType<vk::Hud>();
    } else if (!oneTimeAssignHudScript) {
        HideReticle();
        oneTimeAssignHudScript = true;
    }
    if (player && minimapTargetPosition)
        minimapTargetPosition->GetTransform().SetPosition(player->GetTransform().GetPosition());

    // The level's start pose, once, in the first frame the player is known.
    // A level without a pose keeps the scene's.
    const int level = Data::GetCurrentLevel();
    for (size_t i = 0; i < palyerStartPosition.size() && player && !oneTimeAssignPosition; ++i) {
        vk::GameObject* start = palyerStartPosition[i].Get();
        if (static_cast<int>(i) != level || !start) continue;
        const vk::Transform& pose = start->GetTransform();
        player->Teleport(pose.GetPosition());
        player->GetTransform().SetRotation(pose.GetRotation());
        // The look pad turns on from the new heading, not the old one.
        if (auto* look = player->GetGameObject().GetComponent<vk::MouseLook>())
            look->SetLook(pose.GetEulerAngles().y, look->GetPitch());
        oneTimeAssignPosition = true;
    }

    // The chase and the catch. The chase goes on after a win or a fail; a
    // win suppresses the fail, and a fail is reported once.
    UIManager* ui = UIManager::instance.Get();
    const bool guardLevel = level == 4 || level == 6;
    vk::GameObject* chaser = nullptr;
    float chaseLimit = 0;
    if (guardLevel && enemyGuard) {
        chaser = enemyGuard.Get();
        chaseLimit = kGuardChaseLimit;
    } else if (level == 8 && Joker) {
        chaser = Joker.Get();
        chaseLimit = kJokerChaseLimit;
    }
    if (chaser && player) {
        const float d = GetDistance(*chaser, player->GetGameObject());
        if (d <= kCatchDistance && ui && !ui->isLevelWin && !isLevelFail) {
            isLevelFail = true;
            ui->LevelFail();
        }
        if (guardLevel) vk::Log::Info("game", "Vessik: distance" + Text(d));
        if (d > kCatchDistance && d < chaseLimit)
            SetGuardRun();
        else
            SetGuardWalk();
    }

    // The thrown axe flies to the guard's centre and spins on the way.
    if (axe_Item && enemyGuardCenter) axeDistance = GetDistance(*enemyGuardCenter, *axe_Item);
    if (isThrown && axe_Item) {
        vk::GameObject& axe = *axe_Item;
        if (vk::GameObject* centre = enemyGuardCenter.Get()) {
            if (MyPlayer* hands = myPlayerScript.Get())
                if (vk::GameObject* held = hands->playerAxeItem.Get())
                    if (auto* pickup = held->GetComponent<vk::Pickup>()) world.Destroy(*pickup);
            const float step = kAxeFlightSpeed * world.GetClock().GetDeltaTime();
            vk::Transform& t = axe.GetTransform();
            t.SetPosition(
                vk::MoveTowards(t.GetPosition(), centre->GetTransform().GetPosition(), step));
            if (auto* body = axe.GetComponent<vk::Rigidbody>()) body->SetIsKinematic(true);
        }
        // The distance measured before this frame's move decides the hit.
        if (axeDistance <= kAxeHitDistance) {
            world.Destroy(axe);
            if (vk::GameObject* guard = enemyGuard.Get()) {
                if (auto* animator = guard->GetComponentInChildren<vk::Animator>(true))
                    animator->SetBool("IsDie", true);
                if (auto* agent = guard->GetComponent<vk::NavMeshAgent>()) agent->SetEnabled(false);
            }
            ReportLevelWon();
            vk::Log::Info("game", "axeDistance = " + Text(axeDistance) + " Level win");
        } else {
            axe.GetTransform().Rotate({0, kAxeSpinPerFrame, 0});
        }
    }
    if (level == 6 && ui) {
        SetActive(ui->throwButton, true);
        if (axeDistance <= kThrowLogDistance)
            vk::Log::Info("game", "Vessik: Thorw button displaying");
    }

    if (gun_Item && Joker) gunDistance = GetDistance(*Joker, *gun_Item);
    if (level == 8 && ui) {
        SetActive(ui->shotButton, true);
        if (gunDistance <= kGunLogDistance) vk::Log::Info("game", "Vessik: Gun button displaying");
    }
}

}  // namespace game
