#pragma once
// The motion of an animated UI element (the level list): while the Animator
// on the same object runs, the element eases in from `from` (an offset from
// its place, in reference pixels) over `duration` seconds of the animator's
// time in its state. With the animator switched off, or none there, the
// element rests in its place.

#include "engine/core/reflection.h"
#include "engine/core/vector.h"

namespace game {

class SlideIn : public vk::Component {
public:
    vk::Vec2 from{0, -120};
    float duration = 0.6f;

    static void Reflect(vk::TypeBuilder<SlideIn>& t);

    void Awake() override;
    void LateUpdate() override;

private:
    vk::Vec2 place_{};
};

}  // namespace game
