/*
 * Holds two touch preferences and keeps the component, the touch controls and the store in step.
 * The setters change the member first, then push it to the controls through Apply and to the store
 * through Store. Start goes the other way, from store to member to controls.
 */
#include "kits/touch/touch_settings.h"

#include <algorithm>

#include "engine/platform/app.h"

namespace vk {

void TouchSettings::Reflect(TypeBuilder<TouchSettings>& t) {
    t.Field("controls", &TouchSettings::controls)
        .Field("lookPad", &TouchSettings::lookPad)
        .Property("lookSensitivity", &TouchSettings::GetLookSensitivity,
                  &TouchSettings::SetLookSensitivity)
        .Property("leftHanded", &TouchSettings::IsLeftHanded, &TouchSettings::SetLeftHanded)
        .Method("ToggleLeftHanded", &TouchSettings::ToggleLeftHanded)
        .Method("RaiseSensitivity", &TouchSettings::RaiseSensitivity)
        .Method("LowerSensitivity", &TouchSettings::LowerSensitivity);
}

void TouchSettings::SetLookSensitivity(float sensitivity) {
    // Steps past an end stay there: raising 4 gives 4.25, clamped back to 4.
    sensitivity_ = std::clamp(sensitivity, kMinSensitivity, kMaxSensitivity);
    Apply();
    Store();
}

void TouchSettings::SetLeftHanded(bool leftHanded) {
    leftHanded_ = leftHanded;
    Apply();
    Store();
}

void TouchSettings::Load(const PrefStore& prefs) {
    // Read before Apply below overwrites the pad's own value.
    const float fallback = lookPad ? lookPad->sensitivity : sensitivity_;
    // A stored value outside the range is brought into it as well.
    sensitivity_ =
        std::clamp(prefs.GetFloat(kLookSensitivityKey, fallback), kMinSensitivity, kMaxSensitivity);
    leftHanded_ = prefs.GetInt(kLeftHandedKey, 0) != 0;
    Apply();
}

void TouchSettings::Save(PrefStore& prefs) const {
    prefs.SetFloat(kLookSensitivityKey, sensitivity_);
    prefs.SetInt(kLeftHandedKey, leftHanded_ ? 1 : 0);
}

void TouchSettings::Start() {
    if (App* app = App::GetCurrent())
        Load(app->GetPrefs());
    else
        Apply();
}

void TouchSettings::Apply() {
    // Either reference may be empty; the other control still gets its setting.
    if (TouchLookPad* pad = lookPad.Get()) pad->sensitivity = sensitivity_;
    if (TouchControls* c = controls.Get()) c->SetLeftHanded(leftHanded_);
}

void TouchSettings::Store() const {
    if (App* app = App::GetCurrent()) Save(app->GetPrefs());
}

}  // namespace vk
