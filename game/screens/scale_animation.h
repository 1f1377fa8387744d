#pragma once
// Makes a UI element pulse: each frame its x and y scale cover a fraction of
// the way to the bound it is heading for, and turn round within 0.01 of it.
// The step is per frame, not per second, so the pulse is quicker at higher
// frame rates. It runs while the component is enabled on an active object.

#include "engine/core/reflection.h"
#include "engine/core/routine.h"

namespace game {

class ScaleAnimation : public vk::Component {
public:
    // The fraction of the remaining way covered each frame, used clamped to 0..1.
    float scaleChangeSpeed = 0.1f;
    float minScale = 0.9f;
    float maxScale = 1.0f;

    static void Reflect(vk::TypeBuilder<ScaleAnimation>& t);

    void OnEnable() override;
    void OnDisable() override;

private:
    vk::Routine ScaleLoop();

    // Heading for maxScale; kept across disabling, so the pulse goes on where it was.
    bool increasing = true;
    vk::RoutineId loop_;
};

}  // namespace game
