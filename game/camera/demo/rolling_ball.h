#pragma once
// The ball of the camera demo: pushes its object's rigid body over the ground
// from the "Horizontal" and "Vertical" axes, forward being where `view` looks
// (flattened onto the ground), so the keys push away from the camera.

#include <string>

#include "engine/core/reflection.h"

namespace game {

class RollingBall : public vk::Component {
public:
    vk::ObjectRef view;
    float acceleration = 12;  // metres a second squared at full input
    float maxSpeed = 20;      // no push beyond this speed
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";

    static void Reflect(vk::TypeBuilder<RollingBall>& t);
    // Metres a second; 0 without a rigid body.
    float GetSpeed() const;

    void FixedUpdate() override;
};

}  // namespace game
