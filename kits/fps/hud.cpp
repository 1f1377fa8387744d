/*
 * Shows what the reticle is on and, independently, a timed notice. SetTarget compares the new
 * target with active_, and only a change between nothing and something switches the form and may
 * raise a hook. ShowNotice stores the text and restarts its age; Update then ages, fades and
 * finally clears it, so GetNotice is empty again once the time is up.
 */
#include "kits/fps/hud.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "kits/fps/fps_hooks.h"
#include "kits/fps/interactable.h"

namespace vk {

void Hud::Reflect(TypeBuilder<Hud>& t) {
    t.Field("reticleInactive", &Hud::reticleInactive)
        .Field("reticleActive", &Hud::reticleActive)
        .Field("interactionText", &Hud::interactionText)
        .Field("noticeText", &Hud::noticeText)
        .Field("noticeSeconds", &Hud::noticeSeconds)
        .Required("reticleInactive")
        .Required("reticleActive")
        .Required("interactionText")
        .Property("reticleIsActive", &Hud::IsReticleActive)
        .Property("label", &Hud::GetLabel);
}

void Hud::Awake() {
    // Drops any text set in the scene, so that label and form both match the initial inactive
    // state.
    if (Text* text = interactionText.Get()) text->text.clear();
    ShowForm(false);
    if (Text* notice = noticeText.Get()) notice->GetGameObject().SetActive(false);
}

bool Hud::IsInteractionTextEnabled() const {
    Text* text = interactionText.Get();
    return text && text->IsActiveAndEnabled();
}

std::string Hud::GetLabel() const {
    Text* text = interactionText.Get();
    return text ? text->text : std::string();
}

void Hud::ShowForm(bool active) {
    if (GameObject* dot = reticleInactive.Get()) dot->SetActive(!active);
    if (GameObject* ring = reticleActive.Get()) ring->SetActive(active);
}

void Hud::SetTarget(const Interactable* target) {
    Text* text = interactionText.Get();
    const bool active = target != nullptr;
    // Moving straight from one interactable to another counts as the same form: the label changes
    // and no hook is raised.
    if (active == active_) {
        // Same form: only a label that changed under the reticle is updated.
        if (active && text) text->text = target->GetLabel();
        return;
    }
    active_ = active;
    // The hooks come after the label and the form, and only while the text shows.
    const bool raise = IsInteractionTextEnabled();
    if (text) text->text = active ? target->GetLabel() : std::string();
    ShowForm(active);
    // The state above has changed even when the hooks are skipped, so switching the text back on
    // raises nothing until the next change of form.
    if (!raise) return;
    if (FpsHooks* hooks = GetFpsHooks(GetWorld())) {
        if (active)
            hooks->OnReticleActivated();
        else
            hooks->OnReticleDeactivated();
    }
}

void Hud::ShowNotice(const std::string& text) {
    // Kept even without a notice text, so GetNotice works and the notice expires in the same way.
    notice_ = text;
    noticeAge_ = 0;
    Log::Info("fps", "notice: " + text);
    if (Text* notice = noticeText.Get()) {
        notice->text = text;
        // Undoes a fade that was under way when this notice replaced the last one.
        notice->color.a = 1;
        notice->GetGameObject().SetActive(true);
    }
}

void Hud::Update() {
    Text* notice = noticeText.Get();
    if (notice_.empty()) return;
    // Unscaled time lets a notice run out even while game time is slowed or stopped.
    noticeAge_ += GetWorld().GetClock().GetUnscaledDeltaTime();
    // Full for all but the last half second, then a linear fade.
    constexpr float kFade = 0.5f;
    // With noticeSeconds at 2, an age of 1.75 leaves 0.25 and an alpha of 0.25 / 0.5 = 0.5; at an
    // age of 2 the notice is cleared.
    const float left = noticeSeconds - noticeAge_;
    if (left <= 0) {
        notice_.clear();
        if (notice) notice->GetGameObject().SetActive(false);
        return;
    }
    if (notice) notice->color.a = left < kFade ? left / kFade : 1.0f;
}

}  // namespace vk
