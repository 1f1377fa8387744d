/*
 * Watches the camera rig and logs its changes of state. LateUpdate derives three conditions from
 * the rig's distances and its target's speed, compares each with the flag kept from the previous
 * look, and calls Say only when they differ. The flags start false, so a condition that holds at
 * the first look is logged at once.
 */
#include "game/camera/demo/camera_demo_log.h"

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"

namespace game {
namespace {

// Differences below this are rounding, not the rig at work.
constexpr float kSlack = 1e-3f;

std::string Format(const char* format, float a, float b = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

void Say(const std::string& text) {
    vk::Log::Info("game", "Vessik: camera demo: " + text);
}

}  // namespace

void CameraDemoLog::Reflect(vk::TypeBuilder<CameraDemoLog>& t) {
    t.Field("rig", &CameraDemoLog::rig);
}

void CameraDemoLog::LateUpdate() {
    const ThirdPersonCamera* camera = rig.Get();
    // Leaving here keeps the flags, so a shake that ends while the rig is off is logged once it is
    // on again.
    if (!camera || !camera->IsActiveAndEnabled()) return;
    const vk::GameObject* target = camera->follow.Get();
    const vk::Rigidbody* body = target ? target->GetComponent<vk::Rigidbody>() : nullptr;
    const float speed = body ? vk::Length(body->GetVelocity()) : 0.0f;

    const bool blocked = camera->avoidClipping &&
                         camera->GetNoClippingDistance() < camera->GetReferenceDistance() - kSlack;
    if (blocked != blocked_) {
        Say(blocked ? Format("the view is blocked, the camera comes in to %.2f of %.2f",
                             camera->GetNoClippingDistance(), camera->GetReferenceDistance())
                    : "the view is clear");
        blocked_ = blocked;
    }
    const bool zooming = camera->GetReferenceDistance() > camera->GetCameraRing().radius + kSlack;
    if (zooming != zooming_) {
        Say(zooming ? Format("zooming out at speed %.1f, distance %.2f", speed,
                             camera->GetReferenceDistance())
                    : "the zoom-out is over");
        zooming_ = zooming;
    }
    // Without a body the speed reads 0, which would pass a startSpeed of 0; the body test prevents
    // that.
    const bool shaking =
        camera->motionShake.enabled && body && speed >= camera->motionShake.startSpeed;
    if (shaking != shaking_) {
        Say(shaking ? Format("shaking at speed %.1f", speed) : "the shake is over");
        shaking_ = shaking;
    }
}

}  // namespace game
