#include "game/gameplay/raycast_manager.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_won.h"
#include "kits/waypoints/waypoint_follower.h"

namespace game {
namespace {

// The gun's hit: whatever object of the layer the ray met, it is the Joker
// who dies, and for good (his path and his agent gone).
void KillJoker(GameManager& gm) {
    if (vk::GameObject* joker = gm.Joker.Get()) {
        if (auto* animator = joker->GetComponentInChildren<vk::Animator>(true))
            animator->SetBool("IsJokerDie", true);
        if (auto* path = joker->GetComponent<vk::WaypointFollower>()) gm.GetWorld().Destroy(*path);
        if (auto* agent = joker->GetComponent<vk::NavMeshAgent>()) agent->SetEnabled(false);
    }
    if (vk::ParticleSystem* electric = gm.JokerElectricParticle.Get())
        electric->GetGameObject().SetActive(true);
    ReportLevelWon();
}

void LogOtherLayer(const vk::RaycastHit& hit) {
    vk::Log::Info("game", "Raycast hit Layer = " + std::to_string(hit.object->GetLayer()));
}

}  // namespace

void RaycastManager::Reflect(vk::TypeBuilder<RaycastManager>& t) {
    t.Field("maxDistanceForGun", &RaycastManager::maxDistanceForGun)
        .Field("maxDistanceForAxe", &RaycastManager::maxDistanceForAxe);
}

// One ray a frame at most, the gun's first. The engine has no debug view to
// draw rays into, so the rays are not drawn.
void RaycastManager::Update() {
    GameManager* gm = GameManager::instance.Get();
    if (!gm || !(gm->GenrateRaycastForGun || gm->GenrateRaycastForAxe)) return;
    const bool gun = gm->GenrateRaycastForGun;
    const vk::Transform& aim = GetTransform();
    vk::RaycastHit hit;
    if (!vk::Physics::Raycast(GetWorld(), aim.GetPosition(), aim.GetForward(), hit,
                              gun ? maxDistanceForGun : maxDistanceForAxe))
        return;
    if (hit.object->GetLayer() != vk::Layers::NameToLayer("Joker")) {
        LogOtherLayer(hit);
        return;
    }
    if (gun) {
        KillJoker(*gm);
        return;
    }
    // The axe leaves the player's hand where it is; the GameManager flies it.
    if (vk::GameObject* axe = gm->axe_Item.Get()) axe->GetTransform().SetParent(nullptr, true);
    gm->isThrown = true;
}

}  // namespace game
