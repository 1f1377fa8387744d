#pragma once
// The player's settings for the touch controls, kept in the preference store
// under the kit's own keys: the look pad's sensitivity and the left-handed
// layout (joystick right, look pad left). Read at Start and applied to the
// controls it names; each change is applied at once and written to the store
// (committed with the store's own timing). Without a running app (a test's
// world) the values live only in the component.

#include <string_view>

#include "engine/core/ref.h"
#include "engine/core/reflection.h"
#include "engine/store/pref_store.h"
#include "kits/touch/touch_controls.h"
#include "kits/touch/touch_look_pad.h"

namespace vk {

class TouchSettings : public Component {
public:
    static constexpr std::string_view kLookSensitivityKey = "vessik.touch.lookSensitivity";
    static constexpr std::string_view kLeftHandedKey = "vessik.touch.leftHanded";
    static constexpr float kMinSensitivity = 0.25f;
    static constexpr float kMaxSensitivity = 4;
    static constexpr float kSensitivityStep = 0.25f;

    Ref<TouchControls> controls;
    Ref<TouchLookPad> lookPad;

    static void Reflect(TypeBuilder<TouchSettings>& t);

    float GetLookSensitivity() const { return sensitivity_; }
    // Clamped to kMinSensitivity..kMaxSensitivity.
    void SetLookSensitivity(float sensitivity);
    bool IsLeftHanded() const { return leftHanded_; }
    void SetLeftHanded(bool leftHanded);
    void ToggleLeftHanded() { SetLeftHanded(!leftHanded_); }
    void RaiseSensitivity() { SetLookSensitivity(sensitivity_ + kSensitivityStep); }
    void LowerSensitivity() { SetLookSensitivity(sensitivity_ - kSensitivityStep); }

    // The stored values (absent keys: the look pad's own sensitivity, right-handed).
    void Load(const PrefStore& prefs);
    void Save(PrefStore& prefs) const;

    void Start() override;

private:
    void Apply();
    void Store() const;

    float sensitivity_ = 1;
    bool leftHanded_ = false;
};

}  // namespace vk
