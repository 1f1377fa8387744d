#pragma once
// The first-person HUD on a canvas: the reticle in an inactive form (a dot)
// and an active one (a ring), switched on and off; the interaction text with
// the label of what the reticle is on; and short notices that fade.
//
// The Interactor tells it what the reticle is on every frame. A change of
// form runs, in order (only the interaction text's steps are skipped while
// the text is switched off):
//
//   on an interactable: label set -> active form on -> OnReticleActivated
//   off it:             label cleared -> inactive form on -> OnReticleDeactivated
//
// and the hooks are raised only while the interaction text is enabled (its
// object active and its Text component on). A label that changes while the
// reticle stays active (a door that opened) is updated without a hook.

#include <string>

#include "engine/core/reflection.h"
#include "engine/ui/graphic.h"

namespace vk {

class Interactable;

class Hud : public Component {
public:
    ObjectRef reticleInactive;  // required
    ObjectRef reticleActive;    // required
    Ref<Text> interactionText;  // required
    Ref<Text> noticeText;       // optional: notices go only to the log without it
    // A notice shows fully, then fades out over its last half second.
    float noticeSeconds = 2;

    static void Reflect(TypeBuilder<Hud>& t);
    void Awake() override;
    void Update() override;

    // What the reticle is on (nullptr: nothing), from the Interactor.
    void SetTarget(const Interactable* target);
    bool IsReticleActive() const { return active_; }
    // The label shown ("" when none).
    std::string GetLabel() const;
    bool IsInteractionTextEnabled() const;
    // A short line that fades ("Picked up Key").
    void ShowNotice(const std::string& text);
    const std::string& GetNotice() const { return notice_; }

private:
    void ShowForm(bool active);

    bool active_ = false;
    std::string notice_;
    float noticeAge_ = 0;
};

}  // namespace vk
