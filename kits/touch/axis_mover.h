#pragma once
// The touch demo's walker: moves its object on the ground plane by
// "Horizontal" / "Vertical" (sideways, forwards) and turns it by "Mouse X" /
// "Mouse Y" (yaw, and pitch within +-80 degrees). No physics: the demo's
// camera sits on it, so what the controls feed shows at once.

#include "engine/core/reflection.h"

namespace vk {

class AxisMover : public Component {
public:
    float speed = 4;           // metres a second at full deflection
    float degreesPerUnit = 2;  // of turn per unit of "Mouse X" / "Mouse Y"

    static void Reflect(TypeBuilder<AxisMover>& t);

    float GetYaw() const { return yaw_; }
    float GetPitch() const { return pitch_; }
    // Metres walked since Start, along the ground.
    float GetTravelled() const { return travelled_; }
    // The demo's action buttons: a log line each ("touch demo: jump").
    void Jump();
    void Use();

    void Start() override;
    void Update() override;

private:
    float yaw_ = 0, pitch_ = 0;
    float travelled_ = 0;
};

}  // namespace vk
